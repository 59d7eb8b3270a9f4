// Page view: pages in a row inside the inner container, page turning by drag distance.
#include "engine/ui/PageView.h"

#include "engine/Error.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Lays pages side by side, each as large as the view, and shows page i by moving the inner
// container to x = -i * width. current_ is -1 while there are no pages and a valid index
// otherwise. Adding, removing or resizing ends in placePages(), which also stops a running scroll.
// A released drag picks the target page by distance and scrolls there; turning_ marks such a
// scroll, so that its end is reported as a page turn.
PageViewPtr PageView::create() { return createNode<PageView>(); }

void PageView::addPage(const LayoutPtr& page) { insertPage(page, pages_.size()); }

void PageView::insertPage(const LayoutPtr& page, size_t index) {
    if (!page) throw EngineError("PageView: no page given");
    // A page already in the row keeps its place; adding it twice has no effect.
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + long(index), page);
    inner_->addChild(page);
    if (current_ < 0) {
        current_ = 0;
    } else if (long(index) <= current_ && pages_.size() > 1) {
        ++current_; // the page in view stays in view
    }
    placePages();
}

void PageView::removePage(const LayoutPtr& page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    removePageAtIndex(size_t(it - pages_.begin()));
}

void PageView::removePageAtIndex(size_t index) {
    if (index >= pages_.size()) return;
    // This copy keeps the page alive after erase() drops the entry, as removeChild() still needs
    // it.
    LayoutPtr page = pages_[index];
    pages_.erase(pages_.begin() + long(index));
    inner_->removeChild(page);
    if (pages_.empty()) {
        current_ = -1;
    } else if (long(index) < current_ || current_ >= int(pages_.size())) {
        // Removing page 0 while page 2 is current gives 1, the same page as before. Removing the
        // last page while it is current steps back to its neighbour. If a current page in the
        // middle goes, the index stays and the next page moves into view.
        --current_;
    }
    placePages();
}

void PageView::removeAllPages() {
    for (auto& p : pages_) inner_->removeChild(p);
    pages_.clear();
    current_ = -1;
    placePages();
}

Vec2 PageView::positionOfPage(size_t index) const { return Vec2(-float(index) * contentSize_.width, 0.f); }

void PageView::placePages() {
    const Size view = contentSize_;
    for (size_t i = 0; i < pages_.size(); ++i) {
        auto& page = pages_[i];
        page->setContentSize(view);
        Vec2 a = page->isIgnoreAnchorPointForPosition() ? Vec2() : page->getAnchorPoint();
        page->setPosition(float(i) * view.width + a.x * view.width, a.y * view.height);
    }
    // At least one page wide, so an empty view still has an inner container of its own size.
    inner_->setContentSize(Size(view.width * float(std::max<size_t>(1, pages_.size())), view.height));
    stopAutoScroll();
    turning_ = false;
    moveInnerContainer(positionOfPage(size_t(std::max(0, current_))));
}

void PageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (inner_) placePages();
}

void PageView::scrollToPage(size_t index) { scrollToPage(index, kPageScrollSeconds); }

void PageView::scrollToPage(size_t index, float seconds) {
    if (pages_.empty()) return;
    // Set when the scroll starts, so current_ names the target while the container is still
    // moving. An index past the end means the last page.
    current_ = int(std::min(index, pages_.size() - 1));
    turning_ = true;
    startAutoScroll(positionOfPage(size_t(current_)), seconds, true);
}

void PageView::setCurrentPageIndex(size_t index) {
    if (pages_.empty()) return;
    int before = current_;
    current_ = int(std::min(index, pages_.size() - 1));
    stopAutoScroll();
    turning_ = false;
    moveInnerContainer(positionOfPage(size_t(current_)));
    // A direct jump reports a turn at once, and only if the index changed. A scroll reports at its
    // end, even when it returns to the same page.
    if (before != current_) fireTurning();
}

void PageView::setCustomScrollThreshold(float threshold) {
    customThreshold_ = threshold;
    useCustomThreshold_ = true;
}

float PageView::getEffectiveScrollThreshold() const {
    return useCustomThreshold_ ? customThreshold_ : contentSize_.width / 2;
}

bool PageView::exceedsDragThreshold(const Vec2& offset) const {
    float dx = std::fabs(offset.x);
    // The smaller limit decides: with a custom threshold of 3 and a cancel offset of 7, a drag
    // starts at 3.
    return dx > cancelOffset_ || dx >= getEffectiveScrollThreshold();
}

void PageView::onDragMoved(const Vec2& delta) {
    if (pages_.empty()) return;
    // The row may be pulled at most one page width past either end.
    const float w = contentSize_.width;
    // Three pages 100 wide rest between 0 and -200, so the row may travel from 100 down to -300.
    float lo = -float(pages_.size()) * w, hi = w;
    Vec2 pos = inner_->getPosition();
    moveInnerContainer(Vec2(std::clamp(pos.x + delta.x, lo, hi), pos.y));
}

void PageView::onDragReleased(bool dragged, const Vec2& offset) {
    if (!dragged || pages_.empty()) return;
    // In a view 320 wide the default threshold is 160: an offset of -170 goes to the next page,
    // while -150 scrolls back to the current one. At either end of the row the target stays put.
    const float threshold = getEffectiveScrollThreshold();
    size_t target = size_t(current_);
    if (offset.x <= -threshold && target + 1 < pages_.size()) {
        ++target;
    } else if (offset.x >= threshold && target > 0) {
        --target;
    }
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    // A scroll not started by scrollToPage() ends without a page event.
    if (!turning_) return;
    turning_ = false;
    fireTurning();
}

void PageView::fireTurning() {
    if (pageListeners_.empty()) return;
    // Keeps the view alive if a listener releases it.
    NodePtr hold = shared_from_this();
    pageListeners_.fire(this, EventType::TURNING);
}

} // namespace engine::ui

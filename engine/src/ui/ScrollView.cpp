// Scroll view: drag, bounds, bounce-back and timed scrolls of the inner container.
#include "engine/ui/ScrollView.h"

#include "engine/Error.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Moves an inner container behind a view by drags, jumps and timed scrolls, and reports the
// movement as events. On each axis the position runs from a minimum of zero or less, which shows
// the top or right end, up to 0, which shows the bottom or left end. Jumps and scrolls work out a
// target position, and onInnerContainerMoved() turns movement into end events. A drag released out
// of bounds starts a scroll back, marked by bouncingBack_. Children added to the view go into the
// inner container.
ScrollViewPtr ScrollView::create() { return createNode<ScrollView>(); }

bool ScrollView::init() {
    if (!DragContainer::init()) return false;
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (!inner_) return;
    // Passing the same inner size again makes the container grow to a larger view and brings its
    // position back within the new bounds.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = contentSize_;
    Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    // Size and position are taken before the resize to find the shift. Growing from 300 to 500 at
    // y = -100 gives y = -300, so the top edge stays at 200 in the view.
    Size old = inner_->getContentSize();
    Vec2 pos = inner_->getPosition();
    inner_->setContentSize(inner);
    // Keep the top edge of the content in place.
    pos.y += old.height - inner.height;
    moveInnerContainer(clampToBounds(pos));
}

Vec2 ScrollView::getMinContainerPosition() const {
    const Size& inner = inner_->getContentSize();
    // A view of 200 over content of 500 gives -300. Content that fits gives 0, which leaves no
    // range to scroll.
    return Vec2(std::min(0.f, contentSize_.width - inner.width), std::min(0.f, contentSize_.height - inner.height));
}

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
    Vec2 lo = getMinContainerPosition();
    // The minimum is never above 0, which std::clamp needs for its limits to be in order.
    return Vec2(std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f));
}

void ScrollView::jumpTo(const Vec2& position) {
    stopAutoScroll();
    // A bounce cut short by a jump must not be reported as a bounce when a later scroll ends.
    bouncingBack_ = false;
    moveInnerContainer(position);
}

void ScrollView::jumpToTop() { jumpTo(Vec2(inner_->getPositionX(), getMinContainerPosition().y)); }
void ScrollView::jumpToBottom() { jumpTo(Vec2(inner_->getPositionX(), 0.f)); }
void ScrollView::jumpToLeft() { jumpTo(Vec2(0.f, inner_->getPositionY())); }
void ScrollView::jumpToRight() { jumpTo(Vec2(getMinContainerPosition().x, inner_->getPositionY())); }

void ScrollView::jumpToPercentVertical(float percent) {
    float minY = getMinContainerPosition().y;
    // 0 percent is the top and 100 the bottom: with minY = -300, 25 percent gives -300 + 75 =
    // -225. A percentage outside 0 to 100 is not clamped here.
    jumpTo(Vec2(inner_->getPositionX(), minY - minY * percent / 100.f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    // Left is position 0, so the percentage scales the minimum directly: a minimum of -400 at 25
    // percent gives -100.
    jumpTo(Vec2(getMinContainerPosition().x * percent / 100.f, inner_->getPositionY()));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), getMinContainerPosition().y), seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), 0.f), seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    startAutoScroll(Vec2(0.f, inner_->getPositionY()), seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    startAutoScroll(Vec2(getMinContainerPosition().x, inner_->getPositionY()), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float minY = getMinContainerPosition().y;
    startAutoScroll(Vec2(inner_->getPositionX(), minY - minY * percent / 100.f), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    float minX = getMinContainerPosition().x;
    startAutoScroll(Vec2(minX * percent / 100.f, inner_->getPositionY()), seconds, attenuated);
}

bool ScrollView::exceedsDragThreshold(const Vec2& offset) const {
    switch (direction_) {
    case Direction::VERTICAL: return std::fabs(offset.y) > cancelOffset_;
    case Direction::HORIZONTAL: return std::fabs(offset.x) > cancelOffset_;
    // Uses the straight-line distance, so a move of (6, 8) counts as 10.
    case Direction::BOTH: return offset.length() > cancelOffset_;
    case Direction::NONE: return false;
    }
    return false;
}

void ScrollView::onDragStarted() {
    // The finger takes over from a bounce still running, so that bounce is no longer to be
    // reported.
    bouncingBack_ = false;
    fireEvent(EventType::SCROLLING_BEGAN);
}

void ScrollView::onDragMoved(const Vec2& delta) {
    // Movement along an axis the direction doesn't allow is dropped.
    Vec2 d(movesX() ? delta.x : 0.f, movesY() ? delta.y : 0.f);
    Vec2 pos = inner_->getPosition() + d;
    // With bounce on, the container may be pulled past its ends; onDragReleased() then brings it
    // back.
    moveInnerContainer(bounce_ ? pos : clampToBounds(pos));
}

void ScrollView::onDragReleased(bool dragged, const Vec2&) {
    if (!dragged) return;
    fireEvent(EventType::SCROLLING_ENDED);
    Vec2 pos = inner_->getPosition();
    Vec2 inBounds = clampToBounds(pos);
    // The exact comparison works because clamping returns a position within the bounds unchanged.
    if (inBounds == pos) return;
    bouncingBack_ = true;
    startAutoScroll(inBounds, kBounceBackSeconds, true);
}

void ScrollView::onInnerContainerMoved(const Vec2& from, const Vec2& to) {
    fireEvent(EventType::SCROLLING);
    Vec2 lo = getMinContainerPosition();
    // Reaching an end (from inside the bounds) reports it once.
    if (movesY()) {
        // With lo.y = -300, a move from -290 to -305 reports the top, but going on from -305 to
        // -310 does not.
        if (from.y > lo.y && to.y <= lo.y) fireEvent(EventType::SCROLL_TO_TOP);
        if (from.y < 0.f && to.y >= 0.f) fireEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (movesX()) {
        if (from.x < 0.f && to.x >= 0.f) fireEvent(EventType::SCROLL_TO_LEFT);
        if (from.x > lo.x && to.x <= lo.x) fireEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::onAutoScrollEnded() {
    if (bouncingBack_) {
        bouncingBack_ = false;
        Vec2 pos = inner_->getPosition();
        Vec2 lo = getMinContainerPosition();
        // Each side is tested by itself, so a bounce into a corner reports two events. Where the
        // content just fits an axis that moves, both of its ends are at 0 and both are reported.
        if (movesY() && pos.y == lo.y) fireEvent(EventType::BOUNCE_TOP);
        if (movesY() && pos.y == 0.f) fireEvent(EventType::BOUNCE_BOTTOM);
        if (movesX() && pos.x == 0.f) fireEvent(EventType::BOUNCE_LEFT);
        if (movesX() && pos.x == lo.x) fireEvent(EventType::BOUNCE_RIGHT);
    }
    fireEvent(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::fireEvent(EventType type) {
    if (scrollListeners_.empty()) return;
    // Listeners may release the view; this reference holds it until they have all run.
    NodePtr hold = shared_from_this();
    scrollListeners_.fire(this, type);
}

// Children belong to the inner container, so they move along with it when it scrolls.
void ScrollView::addChild(const NodePtr& child) { inner_->addChild(child); }
void ScrollView::addChild(const NodePtr& child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(const NodePtr& child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(const NodePtr& child, int z, const std::string& name) { inner_->addChild(child, z, name); }

void ScrollView::removeChild(const NodePtr& child, bool cleanup) {
    // A node that isn't in the inner container is passed to the base, which handles the view's own
    // children.
    if (child && child->getParent() == inner_.get()) {
        inner_->removeChild(child, cleanup);
    } else {
        DragContainer::removeChild(child, cleanup);
    }
}

// Empties the inner container but leaves the container itself in place.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

} // namespace engine::ui

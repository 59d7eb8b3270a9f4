// Page bar.
#include "ui/PageBar.h"

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/ui/LayoutParameter.h"

#include <algorithm>
#include <cstdio>

using engine::ui::CheckBox;

// Keeps a row of check boxes in step with a page view. Page events lead to _onPageTurn, which
// first adds dots for new pages and then selects by tag, while a dot's own event leads to
// _onDotEvent, which scrolls the view. The link between the two is the tag: it counts pages from
// 1, whereas the view counts from 0.
PageBarPtr PageBar::create(const engine::NodePtr& pageView) { return createNode<PageBar>(pageView); }

bool PageBar::init(const engine::NodePtr& pageView) {
    if (!Node::init()) return false;
    view_ = std::dynamic_pointer_cast<engine::ui::PageView>(pageView);
    if (!view_) throw engine::TracedError("assertion failed: PageBar.create needs a PageView");
    std::weak_ptr<engine::Node> self = shared_from_this();
    // The bar owns the view and the view keeps this listener, so a strong capture would close a
    // cycle and the destructor that removes the listener would never run.
    listener_ = view_->addEventListener([self](engine::ui::Widget*, engine::ui::PageView::EventType) {
        if (auto node = self.lock()) std::static_pointer_cast<PageBar>(node)->_onPageTurn();
    });
    _onPageTurn();
    _ensureDots();
    return true;
}

// init can throw before the view or the listener is set, so both are checked; a listener id of 0
// means nothing was registered.
PageBar::~PageBar() {
    if (view_ && listener_) view_->removeEventListener(listener_);
}

engine::ui::CheckBoxPtr PageBar::getDot(int page) const {
    if (!row_) return nullptr;
    return std::dynamic_pointer_cast<CheckBox>(row_->getChildByTag(page));
}

size_t PageBar::getDotCount() const { return row_ ? row_->getChildrenCount() : 0; }

void PageBar::_ensureDots() {
    if (!row_) {
        row_ = engine::ui::HBox::create();
        addChild(row_);
    }
    const int pages = int(view_->getPageCount());
    std::weak_ptr<engine::Node> self = shared_from_this();
    // Starts after the dots already present, so repeated calls add just the new ones: with 3 dots
    // and 5 pages it makes dots 4 and 5.
    for (int page = int(row_->getChildrenCount()) + 1; page <= pages; ++page) {
        auto dot = CheckBox::create(DOT_FRAME, DOT_SELECTED_FRAME, engine::ui::TextureResType::PLIST);
        dot->setTag(page);
        dot->addEventListener([self](engine::ui::Widget* sender, CheckBox::EventType type) {
            if (auto node = self.lock())
                std::static_pointer_cast<PageBar>(node)->_onDotEvent(static_cast<CheckBox*>(sender), type);
        });
        auto param = engine::ui::LinearLayoutParameter::create();
        param->setMargin(engine::ui::Margin(DOT_MARGIN, 0, DOT_MARGIN, 0));
        dot->setLayoutParameter(param);
        row_->addChild(dot);
    }
    // Both side margins count for each dot: three dots 20 wide give 3 * (20 + 10) = 90, and the
    // row then starts at x = -45.
    float width = 0, height = 0;
    for (const auto& dot : row_->getChildren()) {
        width += dot->getContentSize().width + 2 * DOT_MARGIN;
        height = std::max(height, dot->getContentSize().height);
    }
    row_->setContentSize(engine::Size(width, height));
    row_->doLayout();
    // Centred on the bar's origin.
    row_->setPosition(-width / 2, -height / 2);
}

void PageBar::_onPageTurn() {
    const int pages = int(view_->getPageCount());
    const int current = view_->getCurrentPageIndex() + 1;
    char line[64];
    std::snprintf(line, sizeof line, "page %d / %d ", current, pages);
    engine::Log::info(line);
    _ensureDots();
    for (const auto& child : row_->getChildren())
        if (auto dot = std::dynamic_pointer_cast<CheckBox>(child)) dot->setSelected(dot->getTag() == current);
}

void PageBar::_onDotEvent(CheckBox* dot, CheckBox::EventType type) {
    // The tapped dot has already switched itself off when this event arrives; it is switched on
    // again and the view is left where it is.
    if (type == CheckBox::EventType::UNSELECTED) {
        dot->setSelected(true);
        return;
    }
    for (const auto& child : row_->getChildren())
        if (auto other = std::dynamic_pointer_cast<CheckBox>(child); other && other.get() != dot)
            other->setSelected(false);
    view_->scrollToPage(size_t(dot->getTag() - 1));
}

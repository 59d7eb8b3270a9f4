// Tab items and tabs.
#include "ui/Tabs.h"

using engine::ui::TextureResType;

// Ties a row of buttons to a set of panels by a shared number, which is both an item's tag and the
// key in panels_. A click sends the item's tag through its callback to Tabs::onTabSelect, where
// selectTab also enters, and that updates the items' looks, calls the handler and switches the
// panels. Tabs owns its items, and their callbacks refer back to it weakly.
TabItemPtr TabItem::create(const std::string& title, const std::string& normalFrame, const std::string& pressedFrame,
                           const std::string& disabledFrame, std::function<void(int)> callback) {
    return createNode<TabItem>(title, normalFrame, pressedFrame, disabledFrame, std::move(callback));
}

bool TabItem::init(const std::string& title, const std::string& normalFrame, const std::string& pressedFrame,
                   const std::string& disabledFrame, std::function<void(int)> callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    button_ = engine::ui::Button::create(normalFrame, pressedFrame, disabledFrame, TextureResType::PLIST);
    button_->setTouchEnabled(true);
    // With content adaptation left on, the button would take its size from its texture and not
    // keep the fixed WIDTH.
    button_->ignoreContentAdaptWithSize(false);
    button_->setContentSize(engine::Size(WIDTH, button_->getNormalTextureSize().height));
    button_->setAnchorPoint(engine::Vec2(0, 0));
    button_->setPosition(0, 0);
    addChild(button_);
    const engine::Size size = button_->getContentSize();
    title_ = engine::Label::createWithSystemFont(title, "", FONT_SIZE);
    title_->setPosition(size.width / 2, size.height / 2);
    addChild(title_);
    // The node takes over the button's size because Tabs::init reads it to place the next item.
    setContentSize(size);
    setSelected(false);
    engine::Node* self = this;
    button_->addClickEventListener([self](engine::ui::Widget*) {
        auto* item = static_cast<TabItem*>(self);
        if (item->callback_) {
            auto cb = item->callback_; // the callback may replace the tabs and with them this item
            // The tag is read at click time, since Tabs::init sets it only after the item has been
            // created.
            cb(item->getTag());
        }
    });
    return true;
}

void TabItem::setSelected(bool selected) {
    selected_ = selected;
    const engine::Color3B c = selected ? SELECTED_COLOR : UNSELECTED_COLOR;
    title_->setTextColor(engine::Color4B{c.r, c.g, c.b, 255});
    // Disabling the button both shows its disabled frame and stops further taps, so tapping a
    // selected tab does not call the handler again.
    button_->setEnabled(!selected);
}

TabsPtr Tabs::create(const std::string& normalFrame, const std::string& selectedFrame,
                     const std::vector<std::string>& titles, SelectHandler handler) {
    return createNode<Tabs>(normalFrame, selectedFrame, titles, std::move(handler));
}

bool Tabs::init(const std::string& normalFrame, const std::string& selectedFrame,
                const std::vector<std::string>& titles, SelectHandler handler) {
    if (!Node::init()) return false;
    handler_ = std::move(handler);
    std::weak_ptr<engine::Node> self = shared_from_this();
    float x = 0;
    for (size_t k = 0; k < titles.size(); ++k) {
        // The selected frame is passed as both the pressed and the disabled frame, because a
        // selected item is drawn as a disabled button.
        auto item = TabItem::create(titles[k], normalFrame, selectedFrame, selectedFrame, [self](int tag) {
            if (auto node = self.lock()) std::static_pointer_cast<Tabs>(node)->onTabSelect(tag);
        });
        item->setTag(int(k) + 1);
        item->setPosition(x, 0);
        x += item->getContentSize().width;
        addChild(item);
        items_.push_back(item);
    }
    return true;
}

// Works through the items in order: with three tabs and index 2, tab 1 is unselected, the handler
// runs, tab 2 is selected, the panels switch, and tab 3 is unselected last. An index that matches
// no tag unselects every tab, calls no handler and leaves the panels alone.
void Tabs::onTabSelect(int index) {
    // A copy: the handler may change the tabs.
    std::vector<TabItemPtr> items = items_;
    for (const auto& item : items) {
        if (item->getTag() != index) {
            item->setSelected(false);
            continue;
        }
        // Runs before panels_ is read, so a panel that the handler associates now is already
        // switched in this pass.
        if (handler_) handler_(item->getTag());
        item->setSelected(true);
        // Panels must be numbered without gaps from 1: with panels at 1, 2 and 4, the walk ends at
        // 3 and panel 4 keeps its visibility.
        for (int pos = 1;; ++pos) {
            auto it = panels_.find(pos);
            if (it == panels_.end()) break;
            it->second->setVisible(pos == index);
        }
    }
}

// A null panel removes the entry for that position. Visibility is not touched here, only at the
// next selection.
void Tabs::associateToTab(const engine::NodePtr& panel, int index) {
    if (panel) panels_[index] = panel;
    else panels_.erase(index);
}

engine::NodePtr Tabs::getPanel(int index) const {
    auto it = panels_.find(index);
    return it == panels_.end() ? nullptr : it->second;
}

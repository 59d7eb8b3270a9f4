// A scroll view whose items stand in one column (VERTICAL) or row (HORIZONTAL), in order, with a fixed
// spacing between neighbours. The inner container is sized to the items (at least the view) and the items
// are placed again whenever the list changes. A tap on an item reports ON_SELECTED_ITEM_START/END.
#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

namespace engine::ui {

class ListView;
using ListViewPtr = std::shared_ptr<ListView>;

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    // How items sit across the list: LEFT/RIGHT/CENTER_HORIZONTAL in a column, TOP/BOTTOM/CENTER_VERTICAL
    // in a row. The default is LEFT for a column and TOP for a row.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    using ListViewCallback = std::function<void(Widget* sender, EventType type)>;

    static ListViewPtr create();
    bool init() override;

    // VERTICAL or HORIZONTAL; anything else raises an EngineError.
    void setDirection(Direction direction) override;

    void pushBackCustomItem(const NodePtr& item);
    // Appends the items in order and places the list once (a list filled row by row is placed per row).
    void pushBackCustomItems(const std::vector<NodePtr>& items);
    void insertCustomItem(const NodePtr& item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    NodePtr getItem(size_t index) const;
    std::vector<NodePtr> getItems() const;
    // Position of the item in the list, or -1.
    long getIndex(const NodePtr& item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);

    // Sizes the inner container to the items and places them now.
    void refreshView();
    void doLayout() override { refreshView(); }

    // Index of the item a tap last began on, or -1.
    long getCurSelectedIndex() const { return selected_; }

    // The list's own item events; the scroll events keep ScrollView::addEventListener.
    using ScrollView::addEventListener;
    ListenerId addEventListener(ListViewCallback callback) { return listListeners_.add(std::move(callback)); }
    // Removes a listener of either kind.
    void removeEventListener(ListenerId id) {
        listListeners_.remove(id);
        ScrollView::removeEventListener(id);
    }

    void setContentSize(const Size& size) override;
    using Widget::setContentSize;
    // Children added to the list are items, after the present ones.
    void addChild(const NodePtr& child) override;
    void addChild(const NodePtr& child, int localZOrder) override;
    void addChild(const NodePtr& child, int localZOrder, int tag) override;
    void addChild(const NodePtr& child, int localZOrder, const std::string& name) override;
    void removeChild(const NodePtr& child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    std::string getDescription() const override { return "ListView"; }

protected:
    ListView() = default;
    friend class Node;
    void fireListEvent(EventType type);
    void addItem(const NodePtr& item, size_t index);
    // Items still in the list (an item removed from its parent directly drops out).
    void pruneItems();

    std::vector<NodePtr> items_;

    float margin_ = 0.f;
    Gravity gravity_ = Gravity::LEFT;
    bool gravitySet_ = false;
    long selected_ = -1;
    CallbackList<Widget*, EventType> listListeners_;
};

} // namespace engine::ui

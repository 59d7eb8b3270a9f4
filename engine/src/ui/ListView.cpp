// List view: ordered items, their placement and the item tap events.
#include "engine/ui/ListView.h"

#include "engine/Error.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Keeps an ordered list of items in the scroll view's inner container and stacks them along the
// scroll direction. Changes to the items, margin, gravity or size end in refreshView(), which
// sizes the inner container to the items' total and then places each one. items_ may still name
// nodes that have left the container, so pruneItems() drops them before an index is used. Touch
// events select the item at BEGAN and report it again at ENDED if no drag was under way.
Size scaledSize(const Node& n) {
    const Size& cs = n.getContentSize();
    return Size(cs.width * std::fabs(n.getScaleX()), cs.height * std::fabs(n.getScaleY()));
}

Vec2 anchorOf(const Node& n) { return n.isIgnoreAnchorPointForPosition() ? Vec2() : n.getAnchorPoint(); }

} // namespace

ListViewPtr ListView::create() { return createNode<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    direction_ = Direction::VERTICAL;
    return true;
}

void ListView::setDirection(Direction direction) {
    if (direction != Direction::VERTICAL && direction != Direction::HORIZONTAL)
        throw EngineError("ListView: direction must be VERTICAL or HORIZONTAL");
    ScrollView::setDirection(direction);
    // Until setGravity() is called, the gravity follows the direction.
    if (!gravitySet_) gravity_ = direction == Direction::VERTICAL ? Gravity::LEFT : Gravity::TOP;
    refreshView();
}

void ListView::addItem(const NodePtr& item, size_t index) {
    if (!item) throw EngineError("ListView: no item given");
    // Pruning comes first so that index counts only items still in the container. The new item
    // must already be a child of the inner container, or the refresh below drops it again.
    pruneItems();
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + long(index), item);
    refreshView();
}

void ListView::addChild(const NodePtr& child) {
    ScrollView::addChild(child);
    // Stale entries can make this index too large; addItem() prunes and then cuts it to the end of
    // the list.
    addItem(child, items_.size());
}

void ListView::addChild(const NodePtr& child, int z) {
    ScrollView::addChild(child, z);
    addItem(child, items_.size());
}

void ListView::addChild(const NodePtr& child, int z, int tag) {
    ScrollView::addChild(child, z, tag);
    addItem(child, items_.size());
}

void ListView::addChild(const NodePtr& child, int z, const std::string& name) {
    ScrollView::addChild(child, z, name);
    addItem(child, items_.size());
}

void ListView::pushBackCustomItem(const NodePtr& item) { addChild(item); }

void ListView::pushBackCustomItems(const std::vector<NodePtr>& items) {
    // The whole batch is checked before anything is added, so a null entry leaves the list as it
    // was.
    for (const auto& item : items)
        if (!item) throw EngineError("ListView: no item given");
    pruneItems();
    items_.reserve(items_.size() + items.size());
    try {
        for (const auto& item : items) {
            // Goes round this class's addChild(), which would place all items again after each
            // one; a single refresh follows the loop.
            ScrollView::addChild(item);
            items_.push_back(item);
        }
    } catch (...) {
        refreshView(); // the items added before the failure stay placed
        throw;
    }
    refreshView();
}

void ListView::insertCustomItem(const NodePtr& item, size_t index) {
    ScrollView::addChild(item);
    addItem(item, index);
}

void ListView::removeChild(const NodePtr& child, bool cleanup) {
    ScrollView::removeChild(child, cleanup);
    // The removed child no longer has the inner container as its parent, and that is how its entry
    // is found and dropped.
    pruneItems();
    refreshView();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    items_.clear();
    // The selection is an index into the items, so it means nothing once they are gone.
    selected_ = -1;
    refreshView();
}

void ListView::removeItem(size_t index) {
    // After pruning, index means the same item as in getItem(), which passes over stale entries.
    pruneItems();
    if (index >= items_.size()) return;
    removeChild(items_[index]);
}

void ListView::removeLastItem() {
    pruneItems();
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() { removeAllChildrenWithCleanup(true); }

void ListView::pruneItems() {
    Node* inner = inner_.get();
    std::erase_if(items_, [inner](const NodePtr& n) { return n->getParent() != inner; });
}

NodePtr ListView::getItem(size_t index) const {
    std::vector<NodePtr> items = getItems();
    return index < items.size() ? items[index] : nullptr;
}

std::vector<NodePtr> ListView::getItems() const {
    // A const method can't prune, so it filters into a copy and leaves items_ alone.
    std::vector<NodePtr> out;
    for (const auto& n : items_)
        if (n->getParent() == inner_.get()) out.push_back(n);
    return out;
}

long ListView::getIndex(const NodePtr& item) const {
    std::vector<NodePtr> items = getItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : long(it - items.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    gravitySet_ = true;
    refreshView();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // Without an inner container there is nothing to place yet.
    if (inner_) refreshView();
}

void ListView::refreshView() {
    // The items are placed right here, so a pending layout pass is marked as done.
    markLayoutDone();
    pruneItems();
    const Size view = contentSize_;
    float total = 0.f;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size s = scaledSize(*items_[i]);
        // The margin goes between items only: three items of 20 with margin 5 make 20 + 25 + 25 =
        // 70.
        total += (direction_ == Direction::HORIZONTAL ? s.width : s.height) + (i ? margin_ : 0.f);
    }
    if (direction_ == Direction::HORIZONTAL) {
        setInnerContainerSize(Size(total, view.height));
        // Read back after the call, because the inner container is never made smaller than the
        // view.
        const float h = inner_->getContentSize().height;
        float left = 0.f;
        for (const auto& item : items_) {
            Size s = scaledSize(*item);
            Vec2 a = anchorOf(*item);
            float y;
            switch (gravity_) {
            case Gravity::BOTTOM: y = a.y * s.height; break;
            case Gravity::CENTER_VERTICAL: y = h / 2 - (0.5f - a.y) * s.height; break;
            default: y = h - (1.f - a.y) * s.height; break;
            }
            item->setPosition(left + a.x * s.width, y);
            left += s.width + margin_;
        }
    } else {
        setInnerContainerSize(Size(view.width, total));
        // The real size can exceed the total: items adding up to 60 in a view 100 high start from
        // top = 100, so a short list hangs from the top edge.
        const Size inner = inner_->getContentSize();
        float top = inner.height;
        for (const auto& item : items_) {
            Size s = scaledSize(*item);
            Vec2 a = anchorOf(*item);
            float x;
            switch (gravity_) {
            case Gravity::RIGHT: x = inner.width - (1.f - a.x) * s.width; break;
            case Gravity::CENTER_HORIZONTAL: x = inner.width / 2 - (0.5f - a.x) * s.width; break;
            default: x = a.x * s.width; break;
            }
            // Turns the item's top edge into its anchor position. With top = 100, height 30,
            // anchor 0.5 and margin 5, y is 85 and the next item starts at 65.
            item->setPosition(x, top - (1.f - a.y) * s.height);
            top -= s.height + margin_;
        }
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Read before the base handles the event, since that may end the drag and the ENDED branch
    // needs the earlier state.
    bool wasDragging = isDragging();
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (type == TouchEventType::BEGAN) {
        // The item is the ancestor of the sender (or the sender) that sits in the inner container.
        Node* n = sender;
        while (n && n->getParent() != inner_.get()) n = n->getParent();
        // Cleared on each new touch, so one that begins outside the items can't report the item of
        // an earlier touch.
        selected_ = -1;
        if (n) {
            auto items = getItems();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].get() == n) selected_ = long(i);
        }
        if (selected_ >= 0) fireListEvent(EventType::ON_SELECTED_ITEM_START);
    } else if (type == TouchEventType::ENDED && !wasDragging && selected_ >= 0) {
        fireListEvent(EventType::ON_SELECTED_ITEM_END);
    }
}

void ListView::fireListEvent(EventType type) {
    if (listListeners_.empty()) return;
    // A listener may drop the last other reference to this list; this one keeps it alive until
    // fire() returns.
    NodePtr hold = shared_from_this();
    listListeners_.fire(this, type);
}

} // namespace engine::ui

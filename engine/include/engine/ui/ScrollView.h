// A clipped view (its content size) onto a larger inner container that a finger drags vertically,
// horizontally or both; optionally it bounces past its ends and springs back. Children added to the scroll
// view go into the inner container. Every move of the inner container fires SCROLLING.
#pragma once

#include "engine/ui/CallbackList.h"
#include "engine/ui/DragContainer.h"

namespace engine::ui {

class ScrollView;
using ScrollViewPtr = std::shared_ptr<ScrollView>;

class ScrollView : public DragContainer {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ScrollViewCallback = std::function<void(Widget* sender, EventType type)>;

    // Time a bounce takes to spring back into bounds.
    static constexpr float kBounceBackSeconds = 0.3f;

    static ScrollViewPtr create();
    bool init() override;

    virtual void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }

    // The view's size is the content size. The inner container is at least as large as the view.
    void setContentSize(const Size& size) override;
    using Widget::setContentSize;
    // Keeps the content's top edge where it was (a new scroll view shows the top of its content).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    // Placed as given, also out of bounds.
    void setInnerContainerPosition(const Vec2& position) { moveInnerContainer(position); }

    // Bounds of the inner container's position: from (view - inner) up to (0, 0).
    Vec2 getMinContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0: the top (left) of the content in view; 100: the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);

    // Several listeners may hear the scroll events (the owner and a scroll bar).
    ListenerId addEventListener(ScrollViewCallback callback) { return scrollListeners_.add(std::move(callback)); }
    void removeEventListener(ListenerId id) { scrollListeners_.remove(id); }

    // Content goes into the inner container.
    void addChild(const NodePtr& child) override;
    void addChild(const NodePtr& child, int localZOrder) override;
    void addChild(const NodePtr& child, int localZOrder, int tag) override;
    void addChild(const NodePtr& child, int localZOrder, const std::string& name) override;
    void removeChild(const NodePtr& child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    std::string getDescription() const override { return "ScrollView"; }

protected:
    ScrollView() = default;
    friend class Node;

    bool exceedsDragThreshold(const Vec2& offset) const override;
    void onDragStarted() override;
    void onDragMoved(const Vec2& delta) override;
    void onDragReleased(bool dragged, const Vec2& offset) override;
    void onInnerContainerMoved(const Vec2& from, const Vec2& to) override;
    void onAutoScrollEnded() override;

    void fireEvent(EventType type);
    void jumpTo(const Vec2& position);
    Vec2 clampToBounds(const Vec2& position) const;
    bool movesX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
    bool movesY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }

    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool bouncingBack_ = false;
    CallbackList<Widget*, EventType> scrollListeners_;
};

} // namespace engine::ui

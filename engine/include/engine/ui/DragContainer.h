// Common ground of the scrolling widgets (ScrollView, ListView, PageView): a clipping layout with an inner
// container that a finger drags. A drag is followed whether it starts on the container itself or on a widget
// inside it; once it passes the child-focus offset the container takes it over and the widget under the
// finger gets CANCELED (so a drag is never a tap). The inner container can also be moved over time.
#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui {

class DragContainer : public Layout {
public:
    bool init() override;

    const LayoutPtr& getInnerContainer() const { return inner_; }
    const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }

    // Distance (in points) a finger must move before the container takes a touch over from a child.
    void setChildFocusCancelOffset(float offset) { cancelOffset_ = offset; }
    float getChildFocusCancelOffset() const { return cancelOffset_; }

    // True while a finger drags the content (past the child-focus offset).
    bool isDragging() const { return dragging_; }
    bool isAutoScrolling() const { return autoScroll_.active; }
    void stopAutoScroll();

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onExit() override;

protected:
    DragContainer() = default;
    friend class Node;

    // Hooks of the concrete containers.
    virtual bool exceedsDragThreshold(const Vec2& offsetFromStart) const = 0;
    virtual void onDragPressed() {}
    virtual void onDragStarted() {}
    virtual void onDragMoved(const Vec2& delta) = 0;
    // dragged: the finger passed the threshold; offset: from the touch's start to its end.
    virtual void onDragReleased(bool dragged, const Vec2& offset) = 0;
    // Every change of the inner container's position goes through here.
    void moveInnerContainer(const Vec2& position);
    virtual void onInnerContainerMoved(const Vec2& /*from*/, const Vec2& /*to*/) {}
    // Moves the inner container to `target` over `seconds` (at once when 0 or less), easing out when
    // attenuated; then calls onAutoScrollEnded().
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    virtual void onAutoScrollEnded() {}
    // Adds a part of the container itself (not content).
    void addProtectedChild(const NodePtr& child, int localZOrder = 0) { Layout::addChild(child, localZOrder); }

    LayoutPtr inner_;
    float cancelOffset_ = 10.f;

private:
    enum class Source { OWN, CHILD };
    void beginTracking(Touch* touch, Source source, Widget* sender);
    void moveTracking(Touch* touch);
    void endTracking(const Vec2& at);
    void stepAutoScroll(float dt);

    int trackId_ = -1;
    Source source_ = Source::OWN;
    std::weak_ptr<Node> sender_;
    Vec2 start_, last_;
    bool dragging_ = false;

    struct AutoScroll {
        bool active = false;
        Vec2 from, to;
        float duration = 0.f, elapsed = 0.f;
        bool attenuated = true;
        ScheduleId timer = 0;
    } autoScroll_;
};

} // namespace engine::ui

// Drag tracking shared by the scrolling widgets, and the timed movement of their inner container.
//
// A touch reaches a container by two roads: its own listener (when the touch starts on the container, or on
// a child that does not swallow it) and the reports of the widgets inside it. The first road to deliver a
// touch's start owns that touch; the other road's reports of the same touch are ignored.
#include "engine/ui/DragContainer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

bool DragContainer::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    addProtectedChild(inner_);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

bool DragContainer::onTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    if (!canTakeTouchAt(p)) return false;
    if (trackId_ == touch->getId() && source_ == Source::CHILD && start_ == touch->getStartLocation()) {
        // Already followed through the child it began on; claim it only so that it goes no further down.
        return true;
    }
    if (trackId_ >= 0 && trackId_ != touch->getId()) return false; // another finger drags already
    NodePtr hold = shared_from_this();
    beginTracking(touch, Source::OWN, nullptr);
    return true;
}

void DragContainer::onTouchMoved(Touch* touch) {
    if (touch->getId() != trackId_ || source_ != Source::OWN) return;
    NodePtr hold = shared_from_this();
    moveTracking(touch);
}

void DragContainer::onTouchEnded(Touch* touch) {
    // Also ends a touch followed through a child that went away before the touch ended.
    if (touch->getId() != trackId_) return;
    NodePtr hold = shared_from_this();
    endTracking(touch->getLocation());
}

void DragContainer::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void DragContainer::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    NodePtr hold = shared_from_this();
    switch (type) {
    case TouchEventType::BEGAN:
        if (!touch || !touchEnabled_ || !enabled_) return;
        if (trackId_ >= 0 && trackId_ != touch->getId()) return;
        beginTracking(touch, Source::CHILD, sender);
        break;
    case TouchEventType::MOVED:
        if (touch && source_ == Source::CHILD && touch->getId() == trackId_) moveTracking(touch);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (trackId_ < 0 || source_ != Source::CHILD) return;
        if (touch) {
            if (touch->getId() == trackId_) endTracking(touch->getLocation());
        } else if (sender_.lock().get() == sender) {
            endTracking(last_); // the child left the scene in the middle of its touch
        }
        break;
    }
}

void DragContainer::beginTracking(Touch* touch, Source source, Widget* sender) {
    trackId_ = touch->getId();
    source_ = source;
    sender_ = sender ? sender->weak_from_this() : std::weak_ptr<Node>();
    start_ = last_ = touch->getLocation();
    dragging_ = false;
    stopAutoScroll();
    onDragPressed();
}

void DragContainer::moveTracking(Touch* touch) {
    Vec2 p = touch->getLocation();
    if (!dragging_) {
        if (!exceedsDragThreshold(p - start_)) return;
        dragging_ = true;
        if (NodePtr s = sender_.lock()) {
            if (auto* w = dynamic_cast<Widget*>(s.get())) w->cancelTouch();
        }
        onDragStarted();
    }
    Vec2 delta = p - last_;
    last_ = p;
    onDragMoved(delta);
}

void DragContainer::endTracking(const Vec2& at) {
    bool dragged = dragging_;
    Vec2 offset = at - start_;
    trackId_ = -1;
    sender_.reset();
    dragging_ = false;
    onDragReleased(dragged, offset);
}

void DragContainer::onExit() {
    trackId_ = -1;
    sender_.reset();
    dragging_ = false;
    Layout::onExit();
}

void DragContainer::moveInnerContainer(const Vec2& position) {
    Vec2 from = inner_->getPosition();
    if (from == position) return;
    inner_->setPosition(position);
    onInnerContainerMoved(from, position);
}

void DragContainer::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    stopAutoScroll();
    if (!(seconds > 0.f)) {
        moveInnerContainer(target);
        onAutoScrollEnded();
        return;
    }
    autoScroll_.active = true;
    autoScroll_.from = inner_->getPosition();
    autoScroll_.to = target;
    autoScroll_.duration = seconds;
    autoScroll_.elapsed = 0.f;
    autoScroll_.attenuated = attenuated;
    autoScroll_.timer = schedule([this](float dt) { stepAutoScroll(dt); }, 0.f);
}

void DragContainer::stopAutoScroll() {
    if (!autoScroll_.active) return;
    autoScroll_.active = false;
    unschedule(autoScroll_.timer);
}

void DragContainer::stepAutoScroll(float dt) {
    if (!autoScroll_.active) return;
    NodePtr hold = shared_from_this();
    autoScroll_.elapsed += dt;
    float t = std::min(1.f, autoScroll_.elapsed / autoScroll_.duration);
    float f = autoScroll_.attenuated ? 1.f - (1.f - t) * (1.f - t) * (1.f - t) : t;
    Vec2 pos = t >= 1.f ? autoScroll_.to : autoScroll_.from + (autoScroll_.to - autoScroll_.from) * f;
    moveInnerContainer(pos);
    if (t >= 1.f) {
        stopAutoScroll();
        onAutoScrollEnded();
    }
}

} // namespace engine::ui

// Widget base: touch state machine, hit tests and the hand-over of touches to enclosing containers.
#include "engine/ui/Widget.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

// Turns one touch at a time into highlight changes, touch events and clicks. The listener's calls
// enter at onTouchBegan, onTouchMoved, onTouchEnded and onTouchCancelled, which tell the enclosing
// widgets first and the widget's own callback after. Those widgets can change the touch meanwhile,
// so touchId_ (-1 when no touch is held) and touchCancelled_ are read again afterwards. The size
// methods choose between a set size and the measured content.
WidgetPtr Widget::create() { return createNode<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() = default;

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Enabling also brightens, so setEnabled(true) undoes an earlier setBright(false).
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    updatePressLook();
}

void Widget::setHighlighted(bool highlighted) {
    // onTouchMoved calls this for each move; without the early return the look hooks would run
    // every time.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updatePressLook();
}

void Widget::updatePressLook() {
    // The disabled look wins over the pressed one. highlighted_ is kept, so brightening during a
    // press brings the pressed look back.
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
        listener_->setEnabled(true);
    } else {
        // The listener is switched off but stays registered, ready for the next enabling.
        if (listener_) listener_->setEnabled(false);
        abandonTouch(); // its end may never come now
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::registerListener() {
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // The dispatcher holds the node for the length of each call; the node drops its listeners when it
        // goes, so a plain pointer is safe here.
        listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
        listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
        listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
        listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    }
    listener_->setSwallowTouches(swallow_);
    // onTouchBegan claims only where canTakeTouchAt holds, which includes hitTest.
    listener_->setClaimsOnlyInside(isHitAreaInsideContent());
    // The flag keeps repeated calls from adding the same listener twice.
    if (!listenerRegistered_) {
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
        listenerRegistered_ = true;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // A clean-up drops the listener; a widget added again takes touches again.
    if (touchEnabled_ && !listenerRegistered_) registerListener();
}

void Widget::abandonTouch() {
    // Lets go of the touch without firing the widget's own CANCELED event; the containers alone
    // are told, with a null Touch. A second call returns here.
    if (touchId_ < 0) return;
    // Tell the containers above that this touch is over, so none keeps waiting for its end.
    touchId_ = -1;
    touchCancelled_ = false;
    setHighlighted(false);
    if (propagate_)
        if (Widget* p = getWidgetParent()) p->interceptTouchEvent(TouchEventType::CANCELED, this, nullptr);
}

void Widget::onExit() {
    abandonTouch();
    Node::onExit();
}

void Widget::onCleanup() {
    Node::onCleanup();
    // The listener object is kept and just its registration is forgotten, so onEnter can register
    // the same one again.
    listenerRegistered_ = false;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space lets its scale and rotation count.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        // One clipping layout anywhere above that misses the point is enough to refuse it, as for
        // a button scrolled out of a clipped list.
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    // The walk starts at the widget itself, so its own visibility counts too.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    // A dimmed widget refuses touches even while enabled_ is true. The cheap flags are tested
    // before the walks up the tree.
    return touchEnabled_ && enabled_ && bright_ && isRunning() && isAncestorsVisible() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
    // Plain nodes in between are skipped, so a widget need not be a direct child of its container.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagate_) return;
    // Passes on the original sender, whereas propagateTouchEvent starts the chain with this widget
    // as sender. A widget with propagate_ off ends the chain.
    if (Widget* p = getWidgetParent()) p->interceptTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* p = getWidgetParent()) p->interceptTouchEvent(type, this, touch);
}

void Widget::cancelTouch() {
    if (touchId_ < 0 || touchCancelled_) return;
    // touchId_ stays set: later moves and the end still reach the containers, while the widget's
    // own callback stays silent after this CANCELED.
    touchCancelled_ = true;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    NodePtr hold = shared_from_this();
    TouchCallback cb = touchCallback_; // the callback may replace itself
    guardCall([&] { cb(this, type); });
}

void Widget::releaseUpEvent() {
    // ENDED fires before the click.
    fireTouchEvent(TouchEventType::ENDED);
    fireClick();
}

void Widget::fireClick() {
    if (!clickCallback_) return;
    NodePtr hold = shared_from_this();
    ClickCallback cb = clickCallback_;
    guardCall([&] { cb(this); });
}

bool Widget::onTouchBegan(Touch* touch) {
    // One touch at a time; a new touch with the id of the one held means that one's end was lost.
    if (touchId_ >= 0 && touchId_ != touch->getId()) return false;
    Vec2 p = touch->getLocation();
    if (!canTakeTouchAt(p)) return false;
    NodePtr hold = shared_from_this();
    touchId_ = touch->getId();
    touchCancelled_ = false;
    touchBegan_ = touchMove_ = p;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    // A container may have called cancelTouch while hearing of BEGAN. The touch is still claimed,
    // so that its moves and end keep arriving for the containers.
    if (!touchCancelled_) fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) return;
    NodePtr hold = shared_from_this();
    touchMove_ = touch->getLocation();
    // The pressed look follows the finger: it goes when the finger slides off and returns when it
    // slides back.
    if (!touchCancelled_) setHighlighted(hitTest(touchMove_));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    // Both tests are needed, because abandonTouch sets touchId_ to -1 but also clears
    // touchCancelled_.
    if (!touchCancelled_ && touchId_ >= 0) fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    NodePtr hold = shared_from_this();
    touchEnd_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read after the containers were told, since they may cancel at the last moment, and before
    // the resets below wipe the answer.
    bool cancelled = touchCancelled_ || touchId_ < 0;
    // Cleared before the callbacks, so one that disables or removes the widget finds no touch to
    // abandon.
    touchId_ = -1;
    touchCancelled_ = false;
    if (cancelled) return;
    bool onWidget = hitTest(touchEnd_);
    setHighlighted(false);
    if (onWidget) {
        releaseUpEvent();
    } else {
        // A finger lifted off the widget gives CANCELED, with no ENDED and no click.
        fireTouchEvent(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    NodePtr hold = shared_from_this();
    touchEnd_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    bool cancelled = touchCancelled_ || touchId_ < 0;
    touchId_ = -1;
    touchCancelled_ = false;
    // A touch cancelled earlier has already had its CANCELED event and lost its highlight.
    if (cancelled) return;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // The size is remembered even while ignoreSize_ hides it. Setting 200x50 over content of 80x20
    // gives 80x20 now, and 200x50 if adapting is turned off before
    // updateContentSizeWithTextureSize replaces it.
    customSize_ = size;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    // While adapting, the measured size replaces customSize_, so turning adapting off keeps the
    // last measured size. Otherwise the argument is ignored and the set size stands.
    if (ignoreSize_) customSize_ = size;
    Node::setContentSize(ignoreSize_ ? size : customSize_);
    onSizeChanged();
}

} // namespace engine::ui

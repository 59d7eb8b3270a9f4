// Base of the UI widget kit: enabled/bright/touch state, hit test inside the widget's rectangle (edges inside,
// clipped by clipping ancestors), touch and click callbacks, and the hand-over of a touch to an enclosing
// scroll container, which may take it over (the widget then sees CANCELED and no click).
#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"
#include "engine/ui/LayoutParameter.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {

// Where an image named by a widget comes from: an image file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class Widget;
using WidgetPtr = std::shared_ptr<Widget>;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // The sender stays alive for the length of the call.
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static WidgetPtr create();
    bool init() override;
    ~Widget() override;

    // A disabled widget takes no touches and shows its disabled look (setEnabled also sets bright).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: the disabled look; such a widget takes no touches either.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Registers (or disables) the widget's own one-by-one touch listener at scene-graph priority.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A claimed touch of a swallowing widget reaches no listener beneath it. Widgets swallow by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // When on (the default), the widget reports its touches to the nearest enclosing widget, so that a
    // scroll container can take a drag over from it.
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // True when the world point lies inside the widget's rectangle (0, 0)-(w, h), edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether the widget's touch test takes no point outside its content rectangle, so that its listener
    // promises the dispatcher to claim only inside (see EventListenerTouchOneByOne::setClaimsOnlyInside). A
    // kind whose hitTest reaches further, or whose onTouchBegan claims where canTakeTouchAt fails, returns
    // false.
    virtual bool isHitAreaInsideContent() const { return true; }
    // True when every clipping ancestor contains the point (content scrolled out of view is not hit).
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // True when this widget and all its ancestors are visible.
    bool isAncestorsVisible() const;

    // A later call replaces the callback.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Called after ENDED when a touch that began on the widget ends on it.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Size. With "ignore" on (the default of image widgets) the content size follows the widget's image;
    // off, it is the size last given to setContentSize.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    using Node::setContentSize;
    void setContentSize(float width, float height) { setContentSize(Size(width, height)); }
    // The size the widget's image (or text) has by itself.
    virtual Size getVirtualRendererSize() const { return contentSize_; }
    const Size& getCustomSize() const { return customSize_; }

    // Margins and gravity used when the widget sits in a linear layout.
    void setLayoutParameter(std::shared_ptr<LinearLayoutParameter> parameter) {
        layoutParameter_ = std::move(parameter);
    }
    const std::shared_ptr<LinearLayoutParameter>& getLayoutParameter() const { return layoutParameter_; }

    // World positions of the current (or last) touch.
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMove_; }
    Vec2 getTouchEndPosition() const { return touchEnd_; }

    // Nearest ancestor that is a widget (plain nodes in between are skipped), or nullptr.
    Widget* getWidgetParent() const;
    // Called by a descendant widget for each phase of its touch. The default passes it on upwards.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // An enclosing container took the current touch over: the widget loses its highlight, reports
    // CANCELED and gives no click for this touch. Its later moves are still reported upwards.
    void cancelTouch();
    bool isTouchActive() const { return touchId_ >= 0; }

    // The widget's kind, e.g. "Button", "ScrollView"; never the widget's content.
    virtual std::string getDescription() const { return "Widget"; }

    // The handlers of the widget's own listener; containers call them on their parts as well.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void onEnter() override;
    void onExit() override;
    void onCleanup() override;

protected:
    Widget() = default;
    friend class Node; // Node::createNode

    // Look changes; subclasses show the matching image.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content size changed; subclasses resize their images.
    virtual void onSizeChanged() {}
    // The image's natural size changed: with "ignore" on the widget takes it.
    void updateContentSizeWithTextureSize(const Size& size);
    // Whether a touch at this world point may begin on the widget (state, visibility, hit test).
    bool canTakeTouchAt(const Vec2& worldPoint) const;
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void fireTouchEvent(TouchEventType type);
    // A touch that began on the widget ended on it: ENDED, then the click. Subclasses add their own
    // reaction (a check box toggles).
    virtual void releaseUpEvent();
    void fireClick();
    void updatePressLook();
    void registerListener();
    // Drops the touch being handled without events of its own, telling the containers above.
    void abandonTouch();

    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = false;
    Size customSize_;
    int touchId_ = -1;            // touch being handled, -1 when none
    bool touchCancelled_ = false; // taken over by a container
    Vec2 touchBegan_, touchMove_, touchEnd_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    TouchListenerPtr listener_;
    bool listenerRegistered_ = false;
    std::shared_ptr<LinearLayoutParameter> layoutParameter_;
};

} // namespace engine::ui

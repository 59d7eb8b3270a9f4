// Slider: bar, progress, thumb and the percentage from touches.
#include "engine/ui/Slider.h"

#include "engine/Error.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Draws a bar, a progress image and a thumb, and turns touches along the bar into a whole number
// from 0 to maxPercent_. setPercent() clamps the value and calls placeThumb(), which moves the
// thumb images and the progress together, while updateThumbLook() chooses the thumb image to show.
// Touch handlers let the base track the touch, then update the value and tell the callback. A
// direct call of setPercent() does not reach the callback.
SliderPtr Slider::create() { return createNode<Slider>(); }

SliderPtr Slider::create(const std::string& bar, const std::string& thumb, TextureResType type) {
    auto s = create();
    s->loadBarTexture(bar, type);
    s->loadSlidBallTextures(thumb, "", "", type);
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    // The z-orders stack the bar at the back, the progress above it and the thumbs in front.
    bar_.attach(*this, -3);
    progress_ = ProgressTimer::create(Sprite::create());
    progress_->setAnchorPoint(Vec2(0.5f, 0.5f));
    Node::addChild(progress_, -2);
    thumb_.attach(*this, -1);
    thumbPressed_.attach(*this, -1);
    thumbDisabled_.attach(*this, -1);
    setTouchEnabled(true);
    updateThumbLook();
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    try {
        bar_.load(name, type);
    } catch (...) {
        // The failed load has emptied the bar, so the widget is given a zero size before the error
        // goes on.
        updateContentSizeWithTextureSize(bar_.getNaturalSize());
        throw;
    }
    updateContentSizeWithTextureSize(bar_.getNaturalSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    // It is never attached, so load() creates no nodes and only finds the frame.
    ImagePart probe; // resolves the name the same way as the other images
    probe.load(name, type);
    progress_->setSprite(Sprite::createWithSpriteFrame(probe.getFrame()));
    onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    thumb_.load(normal, type);
    thumbPressed_.load(pressed, type);
    thumbDisabled_.load(disabled, type);
    placeThumb();
    // The choice depends on which images are loaded, so it is made again after all three loads.
    updateThumbLook();
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    placeThumb();
}

void Slider::setMaxPercent(int max) {
    // The maximum is a divisor in placeThumb() and getThumbPosition(), so it stays at 1 or more.
    // The current value is then clamped again: 80 becomes 50 when the maximum drops to 50.
    maxPercent_ = std::max(1, max);
    setPercent(percent_);
}

void Slider::setScale9Enabled(bool enabled) {
    if (enabled == bar_.isScale9Enabled()) return;
    bar_.setScale9Enabled(enabled);
    if (enabled) {
        // Remembers the flag for switching off. An unchanged setting has returned above, so the
        // saved value isn't overwritten.
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
}

void Slider::setCapInsets(const Rect& capInsets) {
    bar_.setCapInsets(capInsets);
    onSizeChanged();
}

void Slider::onSizeChanged() {
    bar_.layout(contentSize_, !bar_.isScale9Enabled() && ignoreSize_);
    if (progress_) {
        progress_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
        const Size ps = progress_->getContentSize();
        // Stretches the progress image over the whole bar; an image without width keeps scale 1.
        progress_->setScaleX(ps.width > 0 ? contentSize_.width / ps.width : 1.f);
        progress_->setScaleY(ps.height > 0 ? contentSize_.height / ps.height : 1.f);
    }
    placeThumb();
}

Vec2 Slider::getThumbPosition() const {
    // With a width of 200 and a value of 30 out of 120, the thumb stands at x = 50.
    return Vec2(contentSize_.width * float(percent_) / float(maxPercent_), contentSize_.height / 2);
}

void Slider::placeThumb() {
    Vec2 p = getThumbPosition();
    for (ImagePart* part : {&thumb_, &thumbPressed_, &thumbDisabled_}) {
        // layout() with an empty size restores the natural scale but also moves the part to (0,
        // 0), so the position has to be set afterwards.
        part->layout(Size(), true);
        if (part->getSprite()) part->getSprite()->setPosition(p);
        if (part->getScale9Sprite()) part->getScale9Sprite()->setPosition(p);
    }
    // The timer takes a share of 100 whatever the maximum is: 30 out of 120 becomes 25.
    if (progress_) progress_->setPercentage(100.f * float(percent_) / float(maxPercent_));
}

void Slider::updateThumbLook() {
    // The normal thumb is the fallback when the image for the disabled or pressed state isn't
    // loaded.
    const ImagePart* shown = &thumb_;
    if (!bright_ && thumbDisabled_.isLoaded()) {
        shown = &thumbDisabled_;
    } else if (bright_ && highlighted_ && thumbPressed_.isLoaded()) {
        shown = &thumbPressed_;
    }
    for (ImagePart* p : {&thumb_, &thumbPressed_, &thumbDisabled_}) p->setShown(p == shown);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The thumb may stand out of the bar.
    const SpritePtr& s = thumb_.getSprite();
    if (!s || !thumb_.isLoaded()) return false;
    // In the thumb's own space its position and scale are already accounted for, so the box starts
    // at (0, 0). The normal thumb is the one tested, whichever image is showing.
    Vec2 p = s->convertToNodeSpace(worldPoint);
    const Size& cs = s->getContentSize();
    return Rect(0, 0, cs.width, cs.height).containsPoint(p);
}

void Slider::setPercentFromTouch(const Vec2& worldPoint) {
    Vec2 p = convertToNodeSpace(worldPoint);
    const float w = contentSize_.width;
    // Rounds to the nearest step: x = 50 on a bar 200 wide with maximum 10 gives 2.5, so 3.
    // Touches beyond the ends are clamped on the next line, and a bar without width gives 0.
    int percent = w > 0 ? int(std::lround(p.x / w * float(maxPercent_))) : 0;
    percent = std::clamp(percent, 0, maxPercent_);
    // No event is sent while the finger moves within the same step.
    if (percent == percent_) return;
    setPercent(percent);
    fireSliderEvent(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    // The press is reported before any change of percentage it causes.
    fireSliderEvent(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    // Ownership is noted before the base runs, since that may change touchId_. The check after it
    // also stops a touch that was cancelled meanwhile from moving the thumb.
    bool mine = touch->getId() == touchId_;
    Widget::onTouchMoved(touch);
    if (mine && !touchCancelled_ && touchId_ >= 0) {
        setHighlighted(true); // the thumb stays pressed while the finger drags it off the bar
        setPercentFromTouch(touch->getLocation());
    }
}

void Slider::onTouchEnded(Touch* touch) {
    // Taken before the base call, which may reset the touch state; a touch already cancelled sends
    // no UP event.
    bool mine = touch->getId() == touchId_ && !touchCancelled_;
    Widget::onTouchEnded(touch);
    if (mine) fireSliderEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch) {
    bool mine = touch->getId() == touchId_ && !touchCancelled_;
    Widget::onTouchCancelled(touch);
    if (mine) fireSliderEvent(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::fireSliderEvent(EventType type) {
    if (!sliderCallback_) return;
    NodePtr hold = shared_from_this();
    // The callback may replace sliderCallback_ or release the slider, so a copy is called and hold
    // keeps the object alive meanwhile.
    SliderCallback cb = sliderCallback_;
    guardCall([&] { cb(this, type); });
}

} // namespace engine::ui

// A slider: a bar, the progress drawn over it from its left edge, and a thumb at the percentage. A touch on
// it sets the percentage from the finger's x and follows the finger.
#pragma once

#include "engine/ProgressTimer.h"
#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Declares a widget that keeps a whole-number percentage and draws it with image parts for the bar
// and thumb plus a progress timer. Touch input comes through the overridden widget handlers, while
// code sets the value through setPercent. Listeners hear slider events through a callback of their
// own, separate from the base widget's touch and click callbacks.
class Slider;
using SliderPtr = std::shared_ptr<Slider>;

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Widget* sender, EventType type)>;

    static SliderPtr create();
    static SliderPtr create(const std::string& bar, const std::string& thumb,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    // Clamped to 0..max.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }

    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& capInsets);

    // Holds one listener: a second call replaces the first, unlike ScrollView, which keeps a list.
    void addEventListener(SliderCallback callback) { sliderCallback_ = std::move(callback); }

    // A reference to the slider's own pointer; copy it to keep the renderer beyond the slider's
    // life.
    const ProgressTimerPtr& getProgressRenderer() const { return progress_; }
    Vec2 getThumbPosition() const;

    bool hitTest(const Vec2& worldPoint) const override;
    // The thumb may stand out of the bar.
    bool isHitAreaInsideContent() const override { return false; }
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The bar alone gives the natural size; thumb and progress images don't count towards it.
    Size getVirtualRendererSize() const override { return bar_.getNaturalSize(); }
    std::string getDescription() const override { return "Slider"; }

protected:
    Slider() = default;
    friend class Node;
    // All three look changes share one function that takes no argument, so the state it depends on
    // must already be in the slider's fields when a hook runs.
    void onPressStateChangedToNormal() override { updateThumbLook(); }
    void onPressStateChangedToPressed() override { updateThumbLook(); }
    void onPressStateChangedToDisabled() override { updateThumbLook(); }
    void onSizeChanged() override;
    void updateThumbLook();
    void placeThumb();
    void setPercentFromTouch(const Vec2& worldPoint);
    void fireSliderEvent(EventType type);

    ImagePart bar_, thumb_, thumbPressed_, thumbDisabled_;
    ProgressTimerPtr progress_;
    // Whole steps only: with the default maximum of 100 there are 101 settings, 0 and 100
    // included.
    int percent_ = 0;
    int maxPercent_ = 100;
    bool prevIgnoreSize_ = true;
    SliderCallback sliderCallback_;
};

} // namespace engine::ui

// The common frame of the forced-step guides drawn step by step (formation, campaign select, skill upgrade):
// the guide's listener (a touch while a step waits is its advancing tap, passed through to the control under
// the highlight rectangle; every other touch that reaches the guide is claimed), the step marks, the step
// delays bound to the guide and to their step, and the native message queue it holds.
#pragma once

#include "ui/novice/ForcedSteps.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "engine/Touch.h"

#include <functional>
#include <string>

class ForcedGuide : public WeakNoviceBase {
public:
    static constexpr float STEP_DELAY = 0.5f;
    static constexpr int RAISED_Z = 999;

    // The advancing tap: the marks go and the next step is drawn after its delay.
    virtual void nextStep() = 0;
    void clean();
    void onCleanup() override;

    int currStep = 1;
    bool touchEnable = false;
    engine::TouchListenerPtr listener;
    HighLightMaskPtr mask;
    NoviceArrowPtr arrow;
    NoviceCirclePtr circle;
    NoviceGuiderPtr guider;

protected:
    ForcedGuide() = default;
    friend class engine::Node;
    bool init() override;
    // Marks at a target: the rectangle, then arrow, ring and bubble (each when given).
    struct MarkSpec {
        engine::Rect rect;
        std::optional<NoviceArrow::DIRECTION> arrow;
        engine::Vec2 arrowAt;
        std::optional<NoviceCircle::CircleType> ring;
        engine::Size ringSize;
        engine::Vec2 ringAt;
        std::optional<NoviceGuider::DIRECTION> bubble;
        const char* key = "";
    };
    void _mark(const MarkSpec& spec, const std::string& who, const std::string& what);
    void _raise() { setLocalZOrder(RAISED_Z); }
    // Draws a step. An error raised while drawing it reaches the error handler once and ends the guide, as a
    // missing target does: no guide is left up with nothing drawn, claiming every touch.
    void _drawStep(const std::function<void()>& draw);

    forced::StepClock clock;
    forced::QueueHold queue;
    std::string bubbleFrame; // the portrait frame of every bubble of the guide, or "" for the default
};

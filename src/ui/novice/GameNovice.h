// The battle runner: holds a tutorial or story battle paused while it shows the skill to use (the first and
// third battles), plays the rescue dialogue and the new-skill popup (the rescue battle), or introduces the
// auto-fight button with its function-open card. Until its check (0.8 s) it swallows every touch; after it,
// the first touch that reaches it resumes the battle, removes the runner and goes on to the control beneath.
// It never completes a forced step.
#pragma once

#include "ui/drama/DramaLayer.h"
#include "ui/novice/ForcedSteps.h"

#include "engine/Node.h"
#include "engine/Touch.h"

#include <memory>

class GameNovice;
using GameNovicePtr = std::shared_ptr<GameNovice>;

class GameNovice : public engine::Node {
public:
    static constexpr float FIRST_CHECK = 0.8f;
    static constexpr float SKILL_SQUARE = 78;
    static constexpr float SKILL_ARROW_UP = 100;
    static constexpr float AUTO_ARROW_LEFT = 70;

    static GameNovicePtr create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void checkNovice();
    void noviceAutoFight();
    void noviceAutoFightEnd();

    HighLightMaskPtr mask;
    NoviceArrowPtr arrow;
    NoviceCirclePtr circle;
    bool startFlag = false;

protected:
    GameNovice() = default;
    friend class engine::Node;

private:
    engine::NodePtr _battle() const;
    engine::TouchListenerPtr listener_;
    DramaLayerPtr drama_;
};

#include "driver/TutorialRoad.h"

#include "sim/NativeGame.h"

#include "dal/Novice.h"
#include "ui/drama/DramaLayer.h"
#include "ui/novice/ForcedSteps.h"
#include "ui/novice/HighLightMask.h"
#include "ui/weaknovice/FunctionOpen.h"

#include "engine/Director.h"
#include "engine/Scene.h"

namespace driver {
namespace {

using Step = protocol::ForceNoviceType;
constexpr double kPause = 0.3; // a player's pause before each tap

template <class T> std::shared_ptr<T> findOnScreen(const engine::NodePtr& node) {
    if (!node || !node->isRunning() || !node->isVisible()) return nullptr;
    for (auto it = node->getChildren().rbegin(); it != node->getChildren().rend(); ++it)
        if (auto found = findOnScreen<T>(*it)) return found;
    return std::dynamic_pointer_cast<T>(node);
}

} // namespace

bool tutorialMove(Driver& d, sim::NativeGame& game, const BeforeTap& before) {
    auto note = [&](const std::string& what) {
        if (before) before(what);
    };
    engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (game.questNotice() && game.findNoviceNode("SIM_QUEST_NOTICE_OK")) {
        note("SIM_QUEST_NOTICE_OK");
        d.tap("SIM_QUEST_NOTICE_OK");
        return true;
    }
    if (game.nicknameDialogOpen() && game.findNoviceNode("SIM_NICKNAME_OK")) {
        note("SIM_NICKNAME_OK");
        d.tap("SIM_NICKNAME_OK");
        return true;
    }
    if (auto drama = findOnScreen<DramaLayer>(scene); drama && drama->takesTouches()) {
        note("the dialogue line " + std::to_string(drama->currIndex()));
        d.tapAt({win.width / 2, win.height / 2});
        return true;
    }
    if (findOnScreen<FunctionOpen>(scene) || findOnScreen<HighLightMask>(scene)) {
        note("the highlighted target");
        d.tapHighlightedTarget();
        return true;
    }
    if (forced::at(Step::FIRST_BATTLE) && game.screen() == sim::Screen::MAP && game.mapClickEnabled()) {
        if (engine::NodePtr m = game.monster(4000)) {
            note("the ring on monster 4000");
            d.tapAt(m->convertToWorldSpace(engine::Vec2(0, 0))); // drawn around its origin
            return true;
        }
    }
    if (forced::at(Step::THIRD_BATTLE_COMMIT_TASK) && game.screen() == sim::Screen::MAP &&
        game.findNoviceNode("SIM_TRAVEL_CITY")) {
        note("SIM_TRAVEL_CITY");
        d.tap("SIM_TRAVEL_CITY");
        return true;
    }
    return false;
}

void playTutorial(Driver& d, sim::NativeGame& game, const std::function<bool()>& stop, const BeforeTap& before,
                  const std::function<void()>& afterMove, double boundSeconds) {
    double waited = 0;
    while (!(Novice::currStep && *Novice::currStep == Step::END)) {
        if (stop && stop()) return;
        d.advance(kPause);
        if (afterMove) afterMove();
        if (tutorialMove(d, game, before)) {
            waited = 0;
            d.advance(0.2);
            if (afterMove) afterMove();
            continue;
        }
        waited += kPause;
        if (waited > boundSeconds)
            throw DriverError("the forced tutorial stalled at step " +
                              std::to_string(Novice::currStep ? static_cast<int>(*Novice::currStep) : 0));
    }
}

} // namespace driver

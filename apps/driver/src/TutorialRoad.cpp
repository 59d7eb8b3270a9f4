#include "driver/TutorialRoad.h"

#include "sim/NativeGame.h"

#include "dal/Novice.h"

namespace driver {
namespace {

using Step = protocol::ForceNoviceType;
constexpr double kPause = 0.3; // a player's pause before each tap

} // namespace

const char* forcedStepName(int step) {
    static const char* names[] = {"",
                                  "FIRST_CAMPAIGN",
                                  "FIRST_BATTLE",
                                  "FIRST_FIGHT_TASK_COMMIT",
                                  "RESCUE",
                                  "RESCUE_BATTLE",
                                  "RESCUE_BATTLE_TASK_COMMIT",
                                  "WOUNDED_DRAMA",
                                  "SET_NICKNAME",
                                  "PICKUP_WEAPON_DRAMA",
                                  "PICKUP_WEAPON",
                                  "EQUIP_WEAPON",
                                  "THIRD_BATTLE",
                                  "THIRD_BATTLE_COMMIT_TASK",
                                  "BECOME_THANE",
                                  "UPGRADE_EXCHEQUER",
                                  "UPGRADE_EXCHEQUER_COMMIT_TASK",
                                  "UPGRADE_BARRACK",
                                  "UPGRADE_BARRACK_COMMIT_TASK",
                                  "FORMATION",
                                  "CAMPAIGN_SELECT",
                                  "CAMPAIGN_SELECT_COMMIT_TASK",
                                  "UPGRADE_SKILL",
                                  "END"};
    return step >= 1 && step <= 23 ? names[step] : "?";
}

bool tutorialMove(Driver& d, sim::NativeGame&, const BeforeTap& before) {
    auto found = d.highlightedTarget();
    if (!found) return false;
    if (before) before(found->second.what);
    d.tapHighlightedTarget();
    return true;
}

void playTutorial(Driver& d, sim::NativeGame& game, const std::function<bool()>& stop, const BeforeTap& before,
                  const std::function<void()>& afterMove, double boundSeconds) {
    double waited = 0;
    while (!(Novice::currStep && *Novice::currStep == Step::END)) {
        if (stop && stop()) return;
        d.advance(kPause);
        if (afterMove) afterMove();
        // A step can begin within the pause, and the tap below would end it (a quest notice, the nickname).
        if (stop && stop()) return;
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

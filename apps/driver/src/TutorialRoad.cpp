#include "driver/TutorialRoad.h"

#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "dal/Novice.h"

#include "engine/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace driver {
namespace {

using Step = protocol::ForceNoviceType;
constexpr double kPause = 0.3; // a player's pause before each tap
// Wall time a frame waits for the server's answer to a request the game waits on.
constexpr auto kAnswerWait = std::chrono::milliseconds(25);

// The frames of `seconds` of the driven clock. While the game waits on the server's answer (the nickname), each
// frame first waits for it on network input, up to kAnswerWait: frames drawn or not, a server in another
// process then answers by the frame it answers by in this one, and the player taps the dialog once.
void advanceHearingServer(Driver& d, sim::NativeGame& game, double seconds) {
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    const long frames = std::max(1L, interval > 0 ? std::lround(seconds / interval) : 1L);
    for (long i = 0; i < frames; ++i) {
        const auto until = std::chrono::steady_clock::now() + kAnswerWait;
        for (auto now = std::chrono::steady_clock::now(); game.nicknameAwaitingAnswer() && now < until;
             now = std::chrono::steady_clock::now())
            sim::net::NetService::instance().runOne(std::chrono::duration_cast<std::chrono::microseconds>(until - now));
        d.step();
    }
}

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
        advanceHearingServer(d, game, kPause);
        if (afterMove) afterMove();
        // A step can begin within the pause, and the tap below would end it (a quest notice, the nickname).
        if (stop && stop()) return;
        // A name sent and not yet answered: the dialog is still up, and another tap would send it again.
        if (!game.nicknameAwaitingAnswer() && tutorialMove(d, game, before)) {
            waited = 0;
            advanceHearingServer(d, game, 0.2);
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

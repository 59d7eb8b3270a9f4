#include "driver/TutorialRoad.h"

#include "sim/NativeGame.h"

#include "dal/Novice.h"

namespace driver {
namespace {

using Step = protocol::ForceNoviceType;
constexpr double kPause = 0.3; // a player's pause before each tap

} // namespace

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

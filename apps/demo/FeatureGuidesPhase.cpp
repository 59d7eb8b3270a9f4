// Phase: the feature guides. After the forced tutorial (the player stands at its end) the server levels the
// player up; at each level the game posts the guide requests of its unlock table, and the driver plays each
// through, tapping every highlight rectangle. One snapshot per drawn step, one log line per step and per
// finish report; then every request again, which the guides skip; last the done flags the server holds. The
// workshop, army, mercenary, quest and campaign guides of the higher levels have a phase of their own.
#include "GuideStepLog.h"

namespace demo {

namespace {
// The building-open, follow-up and workshop-making guides come with the levels up to this one.
constexpr int kTopLevel = 32;
bool firstFamilies(const sim::UnlockRow& row) { return row.level <= kTopLevel; }
} // namespace

void playFeatureGuides(Demo& demo) {
    sim::NativeGame& game = demo.game;
    if (game.screen() != sim::Screen::MAIN_CITY) game.enterMainCity();
    // The friend window shows at 0.8: its add-all step is placed at that scale.
    game.setWindowScale(WindowsType::WINDOWS_FRIEND, 0.8f);
    demo.driver.step(2);

    GuideStepLog log(demo, "10");
    playUnlockRows(demo, log, firstFamilies);
    requestUnlockRowsAgain(demo, log, firstFamilies);
    logServerFlags(demo, log);
}

} // namespace demo

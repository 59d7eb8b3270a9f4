// Phase: the workshop, army, mercenary, quest and campaign guides. The server levels the player up past the
// first families' levels and the game posts each level's guide request (army upgrade, swordsman, strengthen,
// inlay, wash, the three mercenary guides, quest icon, campaign activity); then the VIP gift posts the barracks
// and swordsman guide, whose swordsman loop reaches the trait level with the army window open, so that the trait
// change follows over that window; last two stages are cleared, each posting the sweep guide, which runs both
// times. One snapshot and log line per drawn step as in the feature-guide phase, every level request again,
// and the done flags the server holds.
#include "GuideStepLog.h"

#include "driver/GuideWalk.h"

#include "engine/Director.h"

namespace demo {

namespace {

constexpr int kFirstLevel = 33;
bool laterFamilies(const sim::UnlockRow& row) { return row.level >= kFirstLevel; }

// A guide that nothing waits for (the trait change) stays after the walk: its advancing tap, once.
void endUnwaitedGuide(Demo& demo, GuideStepLog& log) {
    if (*driver::highlightedTargetKind(demo.driver) == '\0') return;
    log.line("a guide no request waits for is up: one tap");
    demo.driver.tapHighlightedTarget();
    demo.driver.step(2);
    log.flush();
}

// Clears the campaign window's first stage: its attack button starts the story battle, won by the skills.
void clearStage(Demo& demo, GuideStepLog& log, int n) {
    sim::NativeGame& game = demo.game;
    driver::Driver& d = demo.driver;
    log.line("stage clear " + std::to_string(n));
    d.tap(game.mainMenuLayer()->getChildByName("menu_campaign_entry"));
    d.step(2);
    d.tap(game.windowControl(WindowsType::WINDOWS_STORY, "firstNormalStory"));
    d.step(2);
    d.tap(game.windowControl(WindowsType::WINDOWS_STORY, "attack"));
    d.waitUntil("the story battle", [&] { return game.screen() == sim::Screen::BATTLE; });
    d.waitUntil("the stage won", [&] {
        if (game.screen() == sim::Screen::BATTLE) game.useSkill(0);
        return game.screen() == sim::Screen::MAIN_CITY;
    });
    d.step(2);
}

} // namespace

void playArmyAndCampaignGuides(Demo& demo) {
    sim::NativeGame& game = demo.game;
    if (game.screen() != sim::Screen::MAIN_CITY) game.enterMainCity();
    // The helper panel, which closing the native windows leaves open, would lie over the barracks.
    game.closeWindow(WindowsType::WINDOWS_FUNCTION);
    demo.driver.step(2);

    GuideStepLog log(demo, "11");
    playUnlockRows(demo, log, laterFamilies);

    log.line("the VIP gift");
    game.receiveVipGift();
    // Up to the army tab; the drag demonstration the tab's tap starts is pictured as it begins.
    driver::walkGuideRequest(
        demo.driver, [&] { log.flush(); }, [&] { return log.lastPendingStep() == 11; });
    log.flush();
    demo.driver.tapHighlightedTarget();
    demo.driver.waitUntil("the drag demonstration", [&] { return log.lastPendingStep() == 12; });
    log.flush();
    while (driver::guideRequestOpen(game)) {
        driver::walkGuideRequest(demo.driver, [&] { log.flush(); });
        log.flush();
    }
    endUnwaitedGuide(demo, log);
    game.closeAllWindows();
    demo.driver.step(2);

    for (int n = 1; n <= 2; ++n) {
        clearStage(demo, log, n);
        while (driver::guideRequestOpen(game)) log.playOpenRequests();
    }
    log.line("sweeps started " + std::to_string(game.sweepsStarted()) + ", sped up " +
             std::to_string(game.sweepsSpedUp()));

    requestUnlockRowsAgain(demo, log, [](const sim::UnlockRow& row) {
        return laterFamilies(row) && row.moment == sim::UnlockMoment::LEVEL;
    });
    logServerFlags(demo, log);
}

} // namespace demo

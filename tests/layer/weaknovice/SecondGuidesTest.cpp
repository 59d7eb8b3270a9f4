// Single behaviours of the workshop, army, mercenary and campaign guides through the simulated game: the trait
// change over an open window, the army upgrade's native questions, the swordsman's tap anywhere at the army tab,
// the mercenary help before the report, an empty extension text, a strengthen button gone, the inlay tab at
// half scale, arrows and bubbles clear of what they do not point at, the barracks loop answered no when due and
// in its delay, two sweeps after two cleared stages, and the red-equipment type that starts nothing.
#include "StepGuideFixture.h"

#include "ui/weaknovice/ArmyCharacterchange.h"
#include "ui/weaknovice/NoviceInlay.h"
#include "ui/weaknovice/StepGuide.h"
#include "ui/weaknovice/WeakNoviceBase.h"

namespace {

using F = ScriptFunType;
using W = WindowsType;
using guidetest::findShown;
using native::BridgeArgs;
using native::BridgeValue;

class SecondGuidesTest : public guidetest::StepGuideFixture {};

TEST_F(SecondGuidesTest, TraitChangeOverTheOpenArmyWindowEndsAtTheFirstTapWithOneFlagAndNoReport) {
    game.openWindow(W::WINDOWS_ARMY);
    game.requestGuide(13, "trait");
    d->step();
    auto guide = findShown<ArmyCharacterchange>(director->getRunningScene());
    ASSERT_TRUE(guide && guide->mask);
    engine::Size win = director->getWinSize();
    EXPECT_EQ(guide->mask->getRect(), engine::Rect(470, 220, win.width / 2 - 155, win.height / 2 - 155));
    EXPECT_EQ(guide->getLocalZOrder(), 99999);
    EXPECT_EQ(guide->getGlobalZOrder(), 99999);
    EXPECT_TRUE(game.calls().end() == std::find_if(game.calls().begin(), game.calls().end(), [](const auto& c) {
                    return c.id == F::MAIN_CLOSE_ALL_BASE_WINDOW || c.id == F::MAIN_CLOSE_ALL_TIP_INFO;
                }));
    EXPECT_EQ(flags(13), 0u);
    EXPECT_FALSE(game.messageQueue().isHeld()) << "nothing waits for the trait change";
    // A tap outside the rectangle, on the army window's upgrade button: ends it and reaches the button.
    size_t taps = game.tappedControls().size();
    d->tap(game.findNoviceNode("NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN"));
    EXPECT_EQ(game.tappedControls().size(), taps + 1);
    EXPECT_TRUE(guide->isFinished());
    EXPECT_EQ(flags(13), 1u);
    EXPECT_EQ(reports(), 0u);
    EXPECT_TRUE(game.isWindowOpen(W::WINDOWS_ARMY)) << "the open window stays";
}

TEST_F(SecondGuidesTest, ArmyUpgradeAsksBothQuestionsAndEndsWhenNothingCanBeUpgraded) {
    // Nothing to upgrade at start: report at once, nothing closed.
    game.setFlag(sim::NativeFlag::ARMY_CAN_UPGRADE, false);
    game.requestGuide(0, "none");
    d->step();
    EXPECT_EQ(reports(), 1u);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(game.callsOf(F::MAIN_CLOSE_ALL_BASE_WINDOW).empty());
    ASSERT_EQ(game.callsOf(F::CHECK_FINISH_NOVICE).size(), 1u);
    EXPECT_EQ(game.callsOf(F::UPGRADEARMY_CHECK_CAN_UPGRADE).size(), 1u);
    // Test mode: both asked, answers ignored; the second upgrade no longer possible ends it 0.3 s after step 3.
    g_isTestMode = true;
    game.requestGuide(0, "second");
    d->step();
    EXPECT_EQ(game.callsOf(F::UPGRADEARMY_CHECK_CAN_UPGRADE).size(), 2u);
    driver::walkGuideRequest(*d, {}, [&] { return lastStep() == 3; });
    ASSERT_EQ(lastStep(), 3);
    d->tapHighlightedTarget();
    d->advance(0.25);
    EXPECT_EQ(reports(), 1u);
    d->advance(0.1);
    EXPECT_EQ(reports(), 2u);
    EXPECT_EQ(lastStep(), 4);
    EXPECT_NE(records.back().target.find("says no: ends"), std::string::npos);
}

TEST_F(SecondGuidesTest, SwordsmanTappedOutsideTheTabAdvancesAndReportsAsTheDragStarts) {
    playUntilStep(27, "sword", 4);
    size_t taps = game.tappedControls().size();
    d->tap(game.findNoviceNode("NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN")); // not the tab
    ASSERT_EQ(game.tappedControls().size(), taps + 1);
    EXPECT_EQ(game.tappedControls().back(), "WINDOWS_ARMY_barrackUpgrade");
    d->advance(0.15);
    EXPECT_TRUE(game.callsOf(F::ARMY_PLAY_NOVICE_DRAG).empty());
    std::optional<size_t> reportsAtDrag;
    game.overrideAnswer(F::WEAKNOVICE_MESSAGE_FINISH, [&](const BridgeArgs& a) {
        reportsAtDrag = game.callsOf(F::ARMY_PLAY_NOVICE_DRAG).size();
        return game.nativeAnswer(F::WEAKNOVICE_MESSAGE_FINISH, a);
    });
    d->advance(0.1);
    ASSERT_TRUE(reportsAtDrag);
    EXPECT_EQ(*reportsAtDrag, 1u) << "the report goes out in the drag's moment";
    auto drag = game.callsOf(F::ARMY_PLAY_NOVICE_DRAG)[0].args;
    engine::Size win = director->getWinSize();
    EXPECT_EQ(BridgeArgs(drag.begin() + 3, drag.end()), (BridgeArgs{win.width / 2 + 200, win.height / 2 - 65, true,
                                                                    static_cast<int>(protocol::ArmyType::SWORDSMAN)}));
    EXPECT_TRUE(director->getRunningScene()->getChildByName("noviceDrag")) << "left on the running scene";
}

TEST_F(SecondGuidesTest, MercenaryHelpBeforeTheReportNeverInTheExtensions) {
    g_isTestMode = true;
    struct Row {
        int type;
        size_t helps;
    };
    for (Row row : {Row{23, 1}, Row{35, 0}, Row{36, 0}}) {
        SCOPED_TRACE(row.type);
        game.closeAllWindows();
        size_t before = game.callsOf(F::MAIN_SHOW_MERCENARY_HELP).size();
        std::optional<size_t> helpsAtReport;
        game.overrideAnswer(F::WEAKNOVICE_MESSAGE_FINISH, [&](const BridgeArgs& a) {
            helpsAtReport = game.callsOf(F::MAIN_SHOW_MERCENARY_HELP).size() - before;
            return game.nativeAnswer(F::WEAKNOVICE_MESSAGE_FINISH, a);
        });
        game.requestGuide(row.type, "merc");
        driver::walkGuideRequest(*d);
        ASSERT_TRUE(helpsAtReport);
        EXPECT_EQ(*helpsAtReport, row.helps);
        game.clearOverride(F::WEAKNOVICE_MESSAGE_FINISH);
    }
}

TEST_F(SecondGuidesTest, ExtensionTextWithoutAnAnswerIsEmpty) {
    g_isTestMode = true;
    game.overrideAnswer(F::COMM_GET_FORMAT_STRING, BridgeValue());
    game.requestGuide(35, "empty");
    driver::walkGuideRequest(*d);
    EXPECT_EQ(reports(), 1u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SecondGuidesTest, StrengthenButtonGoneBeforeItsSecondStepEnds) {
    g_isTestMode = true;
    playUntilStep(3, "gone", 5);
    d->tapHighlightedTarget();
    game.closeAllWindows();
    d->advance(0.6);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(lastStep(), 6);
    EXPECT_NE(records.back().target.find("missing: ends"), std::string::npos);
}

TEST_F(SecondGuidesTest, InlayTabAtHalfScale) {
    game.setWindowScale(W::WINDOWS_WORKSHOP, 0.5f);
    playUntilStep(7, "inlay", 2);
    engine::NodePtr tab = game.findNoviceNode("NOVICE_WORKSHOP_TABS_ITEM_INLAY");
    engine::Vec2 o = tab->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Size s = tab->getContentSize();
    auto guide = findShown<NoviceInlay>(director->getRunningScene());
    ASSERT_TRUE(guide && guide->mask && guide->circle && guide->arrow);
    EXPECT_EQ(guide->mask->getRect(), engine::Rect(o.x, o.y, s.width / 2, s.height / 2));
    EXPECT_EQ(guide->circle->getPosition(), o + engine::Vec2(s.width / 4, s.height / 4));
    const engine::Size frame = guide->circle->getContentSize();
    EXPECT_NEAR(frame.width * guide->circle->getScaleX(), s.width, 0.5);
    EXPECT_NEAR(frame.height * guide->circle->getScaleY(), s.height, 0.5);
    EXPECT_EQ(guide->arrow->getPosition(), o + engine::Vec2(s.width / 4, -s.height / 2 - 80));
    // Pixels: clear inside the scaled rectangle, dimmed on the rest of the tab.
    auto [inWith, inWithout] = withAndWithout(guide->mask, o + engine::Vec2(s.width / 4, s.height / 4));
    auto [outWith, outWithout] = withAndWithout(guide->mask, o + engine::Vec2(s.width * 0.75f, s.height * 0.75f));
    EXPECT_EQ(inWith.r, inWithout.r);
    EXPECT_EQ(inWith.g, inWithout.g);
    EXPECT_LT(outWith.r, outWithout.r);
}

// Where the marks stand as a player sees them: the arrow over no control but its target (an arrow on a tab above
// an item reads as pointing at the tab), and the bubble clear of the highlight rectangle. The trait change has
// no arrow; it frames the army window's trait panel, which the game opens with it.
TEST_F(SecondGuidesTest, ArrowsPointAtTheirTargetAndBubblesLeaveItClear) {
    struct Row {
        const char* name;
        int type;
        int step;
        W window;
        std::vector<const char*> clear; // controls of the window the arrow must not cover
        const char* under = nullptr;    // a control the highlight rectangle lies on, where it is not the target
    };
    const std::vector<const char*> tabs = {"tabMake", "tabInlay", "tabWash"};
    const std::vector<Row> rows = {
        {"inlay item", 7, 3, W::WINDOWS_WORKSHOP, tabs},
        {"inlay gem", 7, 5, W::WINDOWS_WORKSHOP, tabs},
        {"strengthen item", 3, 3, W::WINDOWS_WORKSHOP, tabs},
        {"wash item", 12, 3, W::WINDOWS_WORKSHOP, tabs},
        {"barracks guide's swordsman", 39, 9, W::WINDOWS_ARMY, {"barrackUpgrade", "tabArmy", "tabMercenary"}},
        {"swordsman's description", 27, 2, W::WINDOWS_ARMY, {"barrackUpgrade", "swordsman"}, "swordsmanInfo"},
        {"trait change", 13, 1, W::WINDOWS_ARMY, {}, "swordsmanTraits"},
    };
    auto worldBox = [](const engine::NodePtr& n) {
        engine::Vec2 lo = n->convertToWorldSpace(engine::Vec2(0, 0));
        engine::Vec2 hi = n->convertToWorldSpace(engine::Vec2(n->getContentSize().width, n->getContentSize().height));
        return engine::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
    };
    g_isTestMode = true; // the inlay runs twice
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.closeAllWindows();
        if (row.type == 13) game.openWindow(W::WINDOWS_ARMY);
        if (row.type == 39) game.receiveVipGift();
        else game.requestGuide(row.type, row.name);
        driver::walkGuideRequest(*d, {}, [&] { return lastStep() == row.step; });
        ASSERT_EQ(lastStep(), row.step);
        auto guide = findShown<StepGuide>(director->getRunningScene());
        ASSERT_TRUE(guide && guide->mask && (guide->arrow || row.clear.empty()));
        for (const char* key : row.clear) {
            const engine::Rect arrow = worldBox(guide->arrow);
            engine::NodePtr control = game.windowControl(row.window, key);
            ASSERT_TRUE(control) << key;
            EXPECT_FALSE(arrow.intersectsRect(worldBox(control))) << key;
        }
        if (row.under) {
            engine::NodePtr card = game.windowControl(row.window, row.under);
            ASSERT_TRUE(card && card->isRunning()) << row.under;
            EXPECT_EQ(guide->mask->getRect(), worldBox(card)) << "the rectangle frames the card";
        }
        if (guide->guider) {
            for (const auto& part : guide->guider->getChildren())
                EXPECT_FALSE(worldBox(part).intersectsRect(guide->mask->getRect()));
        }
        guide->finish();
        driver::walkGuideRequest(*d);
    }
}

// The barracks guide after the step-5 tap (the upgrade window opens) with no further upgrade due (no VIP gift:
// the native game answers no): step 6 draws nothing and step 7 comes 0.7 s after the tap. A tap during step 6's
// delay gets the same answer and moves on at once: step 6's method, still scheduled, then does nothing, and one
// step stands on the screen.
TEST_F(SecondGuidesTest, BarracksLoopAnsweredNoWhenDueOrInItsDelay) {
    g_isTestMode = true;
    for (bool tapInDelay : {false, true}) {
        SCOPED_TRACE(tapInDelay ? "a tap in step 6's delay" : "no answer due");
        game.enterMainCity();
        d->step(2);
        records.clear();
        playUntilStep(39, "loop", 5);
        d->tapHighlightedTarget();
        ASSERT_TRUE(game.isWindowOpen(W::WINDOWS_UPGRADE));
        if (tapInDelay) {
            d->advance(0.1);
            d->tapAt(engine::Vec2(5, 5)); // anywhere: no mask filters during the delay
        }
        d->advance(tapInDelay ? 0.45 : 0.65);
        EXPECT_EQ(lastStep(), 5) << "nothing drawn for step 6";
        d->advance(0.1);
        ASSERT_EQ(lastStep(), 7);
        d->advance(1.0);
        EXPECT_EQ(lastStep(), 7) << "the stale step method moved nothing";
        EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.step >= 6; }), 1);
        auto guide = findShown<WeakNoviceBase>(director->getRunningScene());
        ASSERT_TRUE(guide);
        size_t masks = 0;
        for (const auto& c : guide->getChildren()) masks += std::dynamic_pointer_cast<HighLightMask>(c) != nullptr;
        EXPECT_EQ(masks, 1u);
        guide->finish();
        d->step();
    }
}

// Two cleared stages post two sweep requests; with the sweep's done flag set by the first, the second runs all
// the same: each walks quest entry, sweep button, star sweep and speed-up, sets its flag twice and reports once.
TEST_F(SecondGuidesTest, TwoClearedStagesRunTheSweepTwice) {
    // The requests of the levels up to the sweep's, played through first.
    game.setPlayerLevel(42);
    while (driver::guideRequestOpen(game)) {
        driver::walkGuideRequest(*d);
        game.closeAllWindows();
        d->step(2);
    }
    game.closeAllWindows();
    clearTrace();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        size_t before = reports();
        size_t taps = game.tappedControls().size();
        d->tap(game.mainMenuLayer()->getChildByName("menu_campaign_entry"));
        d->tap(game.windowControl(W::WINDOWS_STORY, "firstNormalStory"));
        d->tap(game.windowControl(W::WINDOWS_STORY, "attack"));
        d->waitUntil("the story battle", [&] { return game.screen() == sim::Screen::BATTLE; });
        game.winBattle();
        d->waitUntil("the sweep's request", [&] { return game.messageQueue().hasOpenRequest(); });
        driver::walkGuideRequest(*d);
        std::vector<std::string> all = game.tappedControls();
        std::vector<std::string> swept(all.begin() + static_cast<long>(taps) + 3, all.end());
        EXPECT_EQ(swept, (std::vector<std::string>{"main_quest_entry", "WINDOWS_STORY_sweep", "WINDOWS_SWEEP_starSweep",
                                                   "WINDOWS_SWEEP_speedUp"}));
        EXPECT_EQ(reports(), before + 1);
        EXPECT_EQ(game.messageQueue().finishReports().back(), BridgeValue("unlock:SWEEP"));
        EXPECT_EQ(flags(14), 2u * static_cast<size_t>(n));
        game.closeAllWindows();
    }
    EXPECT_EQ(game.sweepsStarted(), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SecondGuidesTest, RedEquipmentStartsNothingAndGetsNoReport) {
    game.requestGuide(31, "red");
    d->advance(1);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(reports(), 0u);
}

} // namespace

// The forced tutorial's mends, each through the simulated game: completions that count only while their step
// is held, one veil per bag-button draw, no second guide, card or dialogue while the first is up, the bag
// runner's missing controls, its first bag event only and its veils gone with it, the barracks guide's
// advance, the absent bag button, nobody to revive, battles without the auto-fight button or skill 1, the
// card without a menu layer, scenes entered before any step, the queue a guide leaves held, taps in a step
// delay, stale delays, a runner whose screen was left, stacked troop cards.
#include "ForcedFixture.h"

#include "driver/TutorialRoad.h"
#include "native/Hooks.h"

#include "ui/drama/DramaLayer.h"
#include "ui/novice/BagNovice.h"
#include "ui/novice/GainSkill.h"
#include "ui/novice/GameNovice.h"
#include "ui/novice/MainNovice.h"
#include "ui/novice/MapNovice.h"
#include "ui/novice/NoviceSpellUpgrade.h"
#include "ui/novice/NoviceStoryFight.h"
#include "ui/weaknovice/BuildingUpgradeGuides.h"
#include "ui/weaknovice/FunctionOpen.h"

namespace {

using namespace forcedtest;

class ForcedMends : public ForcedFixture {
public:
    using ForcedFixture::d;
    using ForcedFixture::extraCheck;
    using ForcedFixture::game;
    using ForcedFixture::holdStep;
    int resumes = 0, stepEvents = 0;

    void SetUp() override {
        ForcedFixture::SetUp();
        Novice::evtResume.attachRaw([this] { ++resumes; });
        Novice::evtStepUpdate.attachRaw([this] { ++stepEvents; });
    }
    void enterMapAt(Step s) {
        holdStep(s);
        game.enterMap();
        d->advance(0.2);
    }
    void enterCityAt(Step s) {
        holdStep(s);
        game.enterMainCity();
        d->advance(0.2);
    }
    // EQUIP_WEAPON on the map; the bag button's rectangle tapped: the bag opens and its runner points at slot 0.
    void openBag() {
        enterMapAt(Step::EQUIP_WEAPON);
        d->tapHighlightedTarget();
        d->advance(0.2);
    }
    // Plays as the player would until `stop` holds; fails when `seconds` of the driven clock pass first.
    void playUntil(const std::function<bool()>& stop, double seconds = 60) {
        try {
            driver::playTutorial(*d, game, stop, {}, {}, seconds);
        } catch (const driver::DriverError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // Waits for the dialogue's line to take its tap, then taps it.
    void tapDialogueLine() {
        d->waitUntil("a dialogue line", [] {
            auto drama = first<DramaLayer>();
            return !drama || drama->takesTouches();
        });
        if (first<DramaLayer>()) d->tapHighlightedTarget();
        d->step();
    }
    bool marked(const std::string& mark) const { return std::find(marks.begin(), marks.end(), mark) != marks.end(); }
    size_t marksOf(const std::string& mark) const {
        return static_cast<size_t>(std::count(marks.begin(), marks.end(), mark));
    }
};

// A completion that comes when its step is no longer held does nothing: no step is skipped. One row per
// process, each from a clean state.
struct LateRow {
    const char* name;
    std::function<void(ForcedMends&)> play;
    Step expected;
    size_t sent;
};
void PrintTo(const LateRow& r, std::ostream* os) { *os << r.name; }
class LateCompletion : public ForcedMends, public ::testing::WithParamInterface<LateRow> {};

TEST_P(LateCompletion, CountsOnlyWhileItsStepIsHeld) {
    GetParam().play(*this);
    EXPECT_EQ(held(), wire(GetParam().expected));
    EXPECT_EQ(stepsSent().size(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(ForcedMends, LateCompletion,
                         ::testing::Values(
                             // An extra check during the walk starts a second walk and a second pick-up timer.
                             LateRow{"SecondPickUpDoesNotSkipTheBag",
                                     [](ForcedMends& t) {
                                         t.enterMapAt(Step::PICKUP_WEAPON);
                                         t.extraCheck();
                                         t.d->advance(6);
                                     },
                                     Step::EQUIP_WEAPON, 1},
                             LateRow{"NicknameSetAfterTheServerMovedOn",
                                     [](ForcedMends& t) {
                                         t.enterMapAt(Step::SET_NICKNAME);
                                         Novice::currStep = Step::PICKUP_WEAPON_DRAMA; // a step packet
                                         t.game.setNickName("Ulf");
                                         t.d->step();
                                     },
                                     Step::PICKUP_WEAPON_DRAMA, 0},
                             // Leaving the map ends the dialogue, whose end would complete its step.
                             LateRow{"DialogueEndedAfterTheServerMovedOn",
                                     [](ForcedMends& t) {
                                         t.enterMapAt(Step::FIRST_CAMPAIGN);
                                         Novice::currStep = Step::RESCUE;
                                         t.game.enterBattle();
                                         t.d->step();
                                     },
                                     Step::RESCUE, 0}),
                         [](const ::testing::TestParamInfo<LateRow>& i) { return std::string(i.param.name); });

TEST_F(ForcedMends, ABagButtonStepDrawnAgainLeavesOneVeil) {
    enterMapAt(Step::EQUIP_WEAPON);
    extraCheck();
    extraCheck();
    EXPECT_EQ(marksOf("MapNovice noviceFun9: NOVICE_MENU_BAG"), 3u);
    EXPECT_EQ(running<HighLightMask>().size(), 1u);
    // The one veil's tap opens the bag; nothing is left to swallow touches.
    d->tapHighlightedTarget();
    EXPECT_TRUE(game.bagWindow());
    EXPECT_TRUE(running<HighLightMask>().empty() || first<BagNovice>());
}

// Two extra checks while the step's dialogue, guide or card is up start no second one.
struct BusyRow {
    const char* name;
    Step step;
    size_t (*shown)();
    bool onMap = false;
};
void PrintTo(const BusyRow& r, std::ostream* os) { *os << r.name; }
class BusyRunner : public ForcedMends, public ::testing::WithParamInterface<BusyRow> {};

TEST_P(BusyRunner, StartsNoSecondGuideCardOrDialogue) {
    if (GetParam().onMap) enterMapAt(GetParam().step);
    else enterCityAt(GetParam().step);
    extraCheck();
    extraCheck();
    EXPECT_EQ(GetParam().shown(), 1u);
    EXPECT_EQ(held(), wire(GetParam().step));
}

INSTANTIATE_TEST_SUITE_P(
    ForcedMends, BusyRunner,
    ::testing::Values(
        BusyRow{"MapDialogue1", Step::FIRST_CAMPAIGN, [] { return running<DramaLayer>().size(); }, true},
        BusyRow{"Dialogue7", Step::BECOME_THANE, [] { return running<DramaLayer>().size(); }},
        BusyRow{"CouncilGuide", Step::UPGRADE_EXCHEQUER, [] { return running<BuildingOpenCouncil>().size(); }},
        BusyRow{"BarracksGuide", Step::UPGRADE_BARRACK, [] { return running<BuildingOpenArmy>().size(); }},
        BusyRow{"TroopsCard", Step::FORMATION, [] { return running<FunctionOpen>().size(); }},
        BusyRow{"CampaignSelectGuide", Step::CAMPAIGN_SELECT, [] { return running<NoviceStoryFight>().size(); }},
        BusyRow{"SkillsCard", Step::UPGRADE_SKILL, [] { return running<FunctionOpen>().size(); }}),
    [](const ::testing::TestParamInfo<BusyRow>& i) { return std::string(i.param.name); });

// A hook called again on a node that holds its runner, after the runner's first check: no second runner, so
// the step's marks, guide or card are there once.
struct HookTwiceRow {
    const char* name;
    std::function<void(ForcedMends&)> enter;
    std::function<void(ForcedMends&)> hookAgain;
    size_t (*runners)();
    size_t (*shown)();
};
void PrintTo(const HookTwiceRow& r, std::ostream* os) { *os << r.name; }
class HookTwice : public ForcedMends, public ::testing::WithParamInterface<HookTwiceRow> {};

TEST_P(HookTwice, AddsNoSecondRunnerToItsNode) {
    GetParam().enter(*this);
    d->advance(1);
    GetParam().hookAgain(*this);
    d->advance(1);
    EXPECT_EQ(GetParam().runners(), 1u);
    EXPECT_EQ(GetParam().shown(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    ForcedMends, HookTwice,
    ::testing::Values(
        HookTwiceRow{"MapAtTheBagButton", [](ForcedMends& t) { t.enterMapAt(Step::EQUIP_WEAPON); },
                     [](ForcedMends& t) { native::layerHooks().onMapSceneEnter(t.game.scene()); },
                     [] { return running<MapNovice>().size(); }, [] { return running<HighLightMask>().size(); }},
        HookTwiceRow{"BagAtSlotZero", [](ForcedMends& t) { t.openBag(); },
                     [](ForcedMends& t) { native::layerHooks().onBagWindowEnter(t.game.bagWindow()); },
                     [] { return running<BagNovice>().size(); }, [] { return running<HighLightMask>().size(); }},
        HookTwiceRow{"CityAtTheSkillsCard", [](ForcedMends& t) { t.enterCityAt(Step::UPGRADE_SKILL); },
                     [](ForcedMends& t) { native::layerHooks().onMainSceneEnter(t.game.mainSceneLayer()); },
                     [] { return running<MainNovice>().size(); }, [] { return running<FunctionOpen>().size(); }},
        HookTwiceRow{"FirstBattleAtItsSkill",
                     [](ForcedMends& t) {
                         t.holdStep(Step::FIRST_BATTLE);
                         t.game.enterBattle();
                     },
                     [](ForcedMends& t) { native::layerHooks().onGameSceneEnter(t.game.scene()); },
                     [] { return running<GameNovice>().size(); }, [] { return running<HighLightMask>().size(); }}),
    [](const ::testing::TestParamInfo<HookTwiceRow>& i) { return std::string(i.param.name); });

// The map entered again during the walk to the weapon: its new runner walks again but picks the weapon up
// once, so a single pause and resume follow, and the bag button is veiled once, before the bag opens.
TEST_F(ForcedMends, AMapEnteredAgainDuringTheWalkPicksTheWeaponUpOnce) {
    enterMapAt(Step::PICKUP_WEAPON);
    d->advance(1);
    game.reloadScreen();
    d->advance(4.2); // the pick-up 2.5 s after the walk began, the resume 2.5 s after it
    ASSERT_EQ(marksOf("MapNovice noviceFun9: NOVICE_MENU_BAG"), 1u);
    d->tapHighlightedTarget();
    ASSERT_TRUE(first<BagNovice>());
    d->advance(3);
    EXPECT_EQ(callsOf(F::MAP_PICK_WEAPON_EFFECT), 1u);
    EXPECT_EQ(marksOf("MapNovice noviceFun9: NOVICE_MENU_BAG"), 1u);
    EXPECT_EQ(marksOf("MapNovice noviceFun8: the hero walks to the weapon (942, 462)"), 2u);
    EXPECT_EQ(held(), wire(Step::EQUIP_WEAPON));
    EXPECT_EQ(running<HighLightMask>().size(), 1u) << "the bag's slot only";
}

TEST_F(ForcedMends, AnExtraCheckWhileTheTroopsCardIsUpDoesNotStallFormation) {
    enterCityAt(Step::FORMATION);
    extraCheck();
    playUntil([] { return held() == wire(Step::CAMPAIGN_SELECT); });
    EXPECT_TRUE(running<FunctionOpen>().empty());
    EXPECT_EQ(stepsSent(), (std::vector<std::string>{"send CS_GUIDE_SET_STEP(20)"}));
}

TEST_F(ForcedMends, ABagWithoutSlotZeroClaimsNothingAndStillCompletes) {
    game.overrideAnswer(F::BAG_FIND_SLOT, BridgeValue());
    openBag();
    ASSERT_TRUE(first<BagNovice>());
    EXPECT_TRUE(running<HighLightMask>().empty());
    // The player finds the slot alone: the native slot opens its tip, the put-on wears the weapon.
    game.clearOverride(F::BAG_FIND_SLOT);
    d->tap(g_CppFun(F::BAG_FIND_SLOT, game.bagWindow(), 0).asNode());
    ASSERT_TRUE(game.itemTip()) << "the slot's tap reached the bag";
    d->tap("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN");
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE));
    EXPECT_TRUE(marked("BagNovice onBagUpdate: the bag's close button"));
}

TEST_F(ForcedMends, ABagWithoutItsCloseButtonCompletesResumesAndLeaves) {
    game.overrideAnswer(F::BAG_GET_CLOSE_BTN, BridgeValue());
    openBag();
    d->tapHighlightedTarget(); // slot 0
    d->advance(0.4);
    d->tapHighlightedTarget(); // put on
    d->step();
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE));
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(first<BagNovice>());
    EXPECT_TRUE(running<HighLightMask>().empty());
}

TEST_F(ForcedMends, ABagEventWithoutTheWeaponWornPointsAtTheSlotAgain) {
    game.overrideAnswer(F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION, BridgeValue(false));
    game.overrideAnswer(F::BAG_CHECK_ITEM_BY_GRID, BridgeValue(true));
    openBag();
    d->tapHighlightedTarget(); // slot 0
    d->advance(0.4);
    d->tapHighlightedTarget(); // put on: the bag event finds no weapon worn
    d->advance(1.2);
    EXPECT_EQ(marksOf("BagNovice novice: bag slot 0"), 2u);
    ASSERT_TRUE(first<BagNovice>());
    EXPECT_TRUE(first<BagNovice>()->touchEnable);
    EXPECT_EQ(held(), wire(Step::EQUIP_WEAPON));
}

TEST_F(ForcedMends, OnlyTheFirstFindingBagEventIsActedOn) {
    openBag();
    d->tapHighlightedTarget();
    d->advance(0.4);
    d->tapHighlightedTarget();
    d->step();
    ASSERT_EQ(held(), wire(Step::THIRD_BATTLE));
    clearTrace();
    game.fireBagUpdate();
    game.fireBagUpdate();
    d->step();
    EXPECT_EQ(trace(), std::vector<std::string>{}) << "no look at the bag, no packet";
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE));
    EXPECT_EQ(running<HighLightMask>().size(), 1u);
}

// The bag window closed another way (a feature guide closing every window) at the put-on or the close step.
class BagGoneAnotherWay : public ForcedMends, public ::testing::WithParamInterface<bool> {};

TEST_P(BagGoneAnotherWay, TakesTheRunnersVeilsWithIt) {
    openBag();
    d->tapHighlightedTarget();
    d->advance(0.4);
    if (GetParam()) d->tapHighlightedTarget();
    d->step();
    ASSERT_EQ(running<HighLightMask>().size(), 1u);
    g_CppFun(F::MAIN_CLOSE_ALL_BASE_WINDOW);
    game.closeBagWindow();
    d->step();
    EXPECT_FALSE(first<BagNovice>());
    EXPECT_TRUE(running<HighLightMask>().empty());
}

INSTANTIATE_TEST_SUITE_P(ForcedMends, BagGoneAnotherWay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "AtTheCloseStep" : "AtThePutOnStep");
                         });

TEST_F(ForcedMends, TheBarracksGuideAdvancesOnceSentWithoutEventWhenItsFourthTargetIsDue) {
    enterCityAt(Step::UPGRADE_BARRACK);
    const int before = stepEvents;
    playUntil([&] { return marked("BuildingOpenArmy 4: WINDOWS_UPGRADE_close"); });
    EXPECT_EQ(held(), wire(Step::UPGRADE_BARRACK_COMMIT_TASK));
    EXPECT_EQ(stepsSent(), (std::vector<std::string>{"send CS_GUIDE_SET_STEP(18)"}));
    EXPECT_EQ(stepEvents, before);
}

TEST_F(ForcedMends, WithoutTheBagButtonTheMapMenuStillOpens) {
    withoutNode("NOVICE_MENU_BAG");
    enterMapAt(Step::EQUIP_WEAPON);
    EXPECT_TRUE(running<HighLightMask>().empty());
    EXPECT_TRUE(running<NoviceCircle>().empty());
    EXPECT_TRUE(game.mapMenuEnabled());
    EXPECT_EQ(held(), wire(Step::EQUIP_WEAPON));
}

TEST_F(ForcedMends, WithNobodyToReviveTheWoundedDialogueGoesOn) {
    game.overrideAnswer(F::MAP_GET_HERO, BridgeValue());
    game.overrideAnswer(F::MAP_FIND_MONSTER, [this](const BridgeArgs& a) {
        return a[0].asInteger() == 1008 ? BridgeValue() : game.nativeAnswer(F::MAP_FIND_MONSTER, a);
    });
    enterMapAt(Step::WOUNDED_DRAMA);
    auto drama = first<DramaLayer>();
    ASSERT_TRUE(drama);
    tapDialogueLine(); // line 1 -> 2
    tapDialogueLine(); // leaves line 2
    d->advance(0.5);
    EXPECT_FALSE(drama->isPaused());
    EXPECT_EQ(drama->currIndex(), 3);
}

TEST_F(ForcedMends, AStoryBattleWithoutItsAutoFightButtonShowsNoCardAndGoesOn) {
    Novice::currStep = Step::END;
    game.overrideAnswer(F::GAME_GET_AUTO_FIGHT_BTN, BridgeValue());
    game.enterBattle(protocol::GameType::STORY, true);
    d->advance(1.0);
    EXPECT_TRUE(running<FunctionOpen>().empty());
    EXPECT_FALSE(game.battlePaused());
    EXPECT_TRUE(sent().empty()) << "the auto-fight flag stays unset";
}

TEST_F(ForcedMends, TheRescueBattleWithoutSkillOneGoesOnAfterItsDialogue) {
    game.overrideAnswer(F::GAME_SKILL_MENU_FIND_BY_INDEX, BridgeValue());
    holdStep(Step::RESCUE_BATTLE);
    game.enterBattle();
    d->advance(1.0);
    ASSERT_TRUE(first<DramaLayer>());
    while (first<DramaLayer>()) tapDialogueLine();
    EXPECT_FALSE(first<DramaLayer>());
    EXPECT_FALSE(first<GainSkill>());
    EXPECT_FALSE(game.battlePaused());
}

TEST_F(ForcedMends, WithoutAMainMenuLayerTheCardGoesOnTheRunningSceneAndTheStepGoesOn) {
    game.overrideAnswer(F::MAIN_GET_MENU_LAYER, BridgeValue());
    enterCityAt(Step::FORMATION);
    auto card = first<FunctionOpen>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->getParent(), engine::Director::getInstance()->getRunningScene().get());
    playUntil([] { return held() == wire(Step::CAMPAIGN_SELECT); });
}

TEST_F(ForcedMends, BeforeAnyStepOnlyTheStoryBattleGetsItsRunner) {
    Novice::currStep.reset(); // no step packet yet
    struct Row {
        const char* name;
        std::function<void()> enter;
        std::function<bool()> attached;
    };
    const Row rows[] = {
        {"map", [&] { game.enterMap(); }, [] { return !!first<MapNovice>(); }},
        {"city", [&] { game.enterMainCity(); }, [] { return !!first<MainNovice>(); }},
        {"bag", [&] { game.openBagWindow(); }, [] { return !!first<BagNovice>(); }},
        {"tutorial battle", [&] { game.enterBattle(); }, [] { return !!first<GameNovice>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.enter();
        d->step();
        EXPECT_FALSE(row.attached());
        EXPECT_FALSE(Novice::currStep);
    }
    game.enterBattle(protocol::GameType::STORY, true);
    d->step();
    EXPECT_TRUE(first<GameNovice>());
}

// A guide that paused the queue and leaves with its scene unfinished releases the queue once.
struct LeaveRow {
    const char* name;
    Step step;
    const char* pausedAt; // the mark of the step that holds the queue
    size_t resumes;       // the guide's release, and the skills card's when its follow-up goes unfinished
};
void PrintTo(const LeaveRow& r, std::ostream* os) { *os << r.name; }
class LeftUnfinished : public ForcedMends, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(LeftUnfinished, FreesTheQueueOnce) {
    enterCityAt(GetParam().step);
    playUntil([&] { return marked(GetParam().pausedAt); });
    ASSERT_TRUE(game.messageQueue().isHeld());
    game.clearCalls();
    game.enterMap(); // the city goes with its guide
    d->step();
    EXPECT_FALSE(game.messageQueue().isHeld());
    EXPECT_EQ(callsOf(F::MAIN_MESSAGE_QUEUE_RESUME), GetParam().resumes);
    EXPECT_EQ(held(), wire(GetParam().step));
}

INSTANTIATE_TEST_SUITE_P(ForcedMends, LeftUnfinished,
                         ::testing::Values(LeaveRow{"CouncilGuide", Step::UPGRADE_EXCHEQUER,
                                                    "BuildingOpenCouncil 3: WINDOWS_UPGRADE_upgrade", 1},
                                           LeaveRow{"SkillUpgradeGuide", Step::UPGRADE_SKILL,
                                                    "NoviceSpellUpgrade 3: NOVICE_SPELLTIP_UPGRADEITEM_BUTTON", 2}),
                         [](const ::testing::TestParamInfo<LeaveRow>& i) { return std::string(i.param.name); });

TEST_F(ForcedMends, ATapInAStepDelayIsClaimedAndADelayOfAnEndedGuideDoesNothing) {
    enterCityAt(Step::UPGRADE_SKILL);
    playUntil([&] { return marked("NoviceSpellUpgrade 1: the spell button"); });
    auto guide = first<NoviceSpellUpgrade>();
    ASSERT_TRUE(guide);
    d->tapHighlightedTarget(); // step 1's tap: the spell window opens, step 2 is due in 0.5 s
    d->step();
    ASSERT_TRUE(game.isWindowOpen(WindowsType::WINDOWS_SPELL));
    const size_t taps = game.tappedControls().size();
    d->tap(game.windowControl(WindowsType::WINDOWS_SPELL, "close")); // in the delay
    EXPECT_EQ(game.tappedControls().size(), taps) << "claimed by the guide";
    EXPECT_EQ(guide->currStep, 2);
    EXPECT_TRUE(game.isWindowOpen(WindowsType::WINDOWS_SPELL));

    // Ended while its next step is due (kept alive, as by a handler of its end): the due step draws nothing.
    d->advance(0.5);
    ASSERT_TRUE(marked("NoviceSpellUpgrade 2: the first spell tab item"));
    d->tapHighlightedTarget();
    guide->finish();
    game.clearCalls();
    marks.clear();
    d->advance(1.0);
    EXPECT_EQ(callsOf(ScriptFunType::FIND_NODE_BY_NAME), 0u);
    EXPECT_TRUE(marks.empty());
}

TEST_F(ForcedMends, ARunnerWhoseScreenWasLeftChecksNothing) {
    enterMapAt(Step::FIRST_FIGHT_TASK_COMMIT); // quest 1001 still held: nothing
    auto mapScene = game.scene();              // the map kept, as the native game keeps it
    game.enterBattle();
    d->step();
    game.setQuestHeld(1001, false);
    clearTrace();
    extraCheck();
    EXPECT_EQ(held(), wire(Step::FIRST_FIGHT_TASK_COMMIT));
    EXPECT_TRUE(stepsSent().empty());
}

// A login reloads the map while the bag is open; the reloaded map shows on the next frame, and until then the
// old screen, its bag and item tip still take taps. A put-on tap in that frame completes EQUIP_WEAPON once: the
// bag runner, its window let go, resumes the guide state, and the map runner on the old screen checks
// THIRD_BATTLE while monster 4002 of the reloaded map is not yet on the screen. It lives, so the step stays.
TEST_F(ForcedMends, APutOnTappedWhileALoginsReloadOfTheMapWaitsAdvancesOnce) {
    openBag();
    d->tapHighlightedTarget(); // slot 0
    d->advance(0.4);
    ASSERT_TRUE(marked("BagNovice pointPutOnBtn: NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"));
    clearTrace();
    game.reloadScreen(); // as after a login: shown on the next frame
    d->tap("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN");
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE));
    EXPECT_EQ(stepsSent(), std::vector<std::string>{"send CS_GUIDE_SET_STEP(12)"});
    const auto monsters = game.mapMonsters();
    ASSERT_NE(std::find(monsters.begin(), monsters.end(), 4002), monsters.end());
    d->advance(0.5);
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE)) << "monster 4002 lives on the reloaded map";
    EXPECT_EQ(stepsSent().size(), 1u);
}

} // namespace

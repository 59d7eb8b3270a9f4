// The simulated game's flows of the forced tutorial: the world a held step implies and the first screen, the
// weapon pick-up into grid 20, the bag's slots and item tip, quest notices in the message queue, the city's
// pop-up and windows, the story battle, the battle's course, and the game's own session with the server
// (login, nickname request and answer, reconnect after a drop).
#include "sim/GameSession.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "server/FrontServerSim.h"

#include "native/Bridge.h"
#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using F = ScriptFunType;
using protocol::BuildingType;
using Step = protocol::ForceNoviceType;

// The bridge calls and the game take a step as a plain int, which a scoped enum does not convert
// to by itself.
int step(Step s) { return static_cast<int>(s); }

// Gives each test a game with drawing off, and turns the layer hooks into counters. Tests compare
// a counter before and after an action, or with a fixed total, to prove that an event came exactly
// as often as it should.
struct Flows : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<std::string> errors;
    int bagEvents = 0, nickEvents = 0, mapEntries = 0, cityEntries = 0;

    void SetUp() override {
        director->setRenderEnabled(false);
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        native::layerHooks().evtBagUpdate = [this] { ++bagEvents; };
        native::layerHooks().evtNickName = [this] { ++nickEvents; };
        native::layerHooks().onMapSceneEnter = [this](const engine::NodePtr&) { ++mapEntries; };
        native::layerHooks().onMainSceneEnter = [this](const engine::NodePtr&) { ++cityEntries; };
    }
    // The hooks and the error handler capture this fixture, so they must be cleared before it is
    // destroyed.
    void TearDown() override {
        native::resetLayerHooks();
        engine::setErrorHandler({});
    }

    // Taps a node where a player would: a control drawn around its origin at its origin, others at their centre.
    void tap(const engine::NodePtr& n) {
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed, but
        // its body goes on after the call.
        ASSERT_TRUE(n);
        const engine::Size& sz = n->getContentSize();
        // Drawn around its origin: its art, the first child, lies half its size down and left.
        bool aroundOrigin = !n->getChildren().empty() &&
                            n->getChildren().front()->getPosition() == engine::Vec2(-sz.width / 2, -sz.height / 2);
        // A 70 by 70 control whose first child lies at (-35, -35) is tapped at its own (0, 0); one
        // without such a child is tapped at (35, 35).
        director->tap(
            n->convertToWorldSpace(aroundOrigin ? engine::Vec2(0, 0) : engine::Vec2(sz.width / 2, sz.height / 2)));
        // The frame lets work put off by the tap take place. Tests that tap through the director
        // directly do without it, or step the frame themselves.
        director->stepFrame();
    }
    // Gives an empty pointer when no node has the name, which the tests use to check that a button
    // is gone or not there yet.
    engine::NodePtr named(const std::string& name) { return g_CppFun(F::FIND_NODE_BY_NAME, name).asNode(); }
};

TEST_F(Flows, TheHeldStepDecidesTheWorldAndTheFirstScreen) {
    struct Case {
        Step held;
        sim::Screen screen;
        // The columns follow the tutorial's course. At FIRST_FIGHT_TASK_COMMIT, for example, the
        // monster is already gone while quest 1001 is still held, as its reward has yet to be
        // handed in.
        bool monster4000, quest1001, prop, grid20, worn, skill1, councilUp, quest1006;
    } cases[] = {
        {Step::FIRST_CAMPAIGN, sim::Screen::MAP, true, true, true, false, false, false, false, true},
        {Step::FIRST_FIGHT_TASK_COMMIT, sim::Screen::MAP, false, true, true, false, false, false, false, true},
        {Step::RESCUE, sim::Screen::MAP, false, false, true, false, false, false, false, true},
        {Step::EQUIP_WEAPON, sim::Screen::MAP, false, false, false, true, false, true, false, true},
        {Step::THIRD_BATTLE, sim::Screen::MAP, false, false, false, false, true, true, false, true},
        {Step::THIRD_BATTLE_COMMIT_TASK, sim::Screen::MAIN_CITY, false, false, false, false, true, true, false, true},
        {Step::UPGRADE_EXCHEQUER_COMMIT_TASK, sim::Screen::MAIN_CITY, false, false, false, false, true, true, true,
         true},
        {Step::END, sim::Screen::MAIN_CITY, false, false, false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(step(c.held));
        // A new game for each row keeps the world of one step from leaking into the next. The step
        // is applied first and the screen entered after it.
        sim::NativeGame fresh;
        fresh.applyHeldStep(step(c.held));
        fresh.enterFirstScreen(step(c.held));
        EXPECT_EQ(fresh.screen(), c.screen);
        EXPECT_EQ(fresh.forcedStepMirror(), step(c.held));
        // The monster and the weapon prop are looked at on the map only; for rows that start in
        // the city these two columns are not checked.
        if (c.screen == sim::Screen::MAP) {
            EXPECT_EQ(fresh.monster(4000) != nullptr, c.monster4000);
            EXPECT_EQ(fresh.hasWeaponProp(), c.prop);
        }
        EXPECT_EQ(fresh.questHeld(1001), c.quest1001);
        EXPECT_EQ(fresh.questHeld(1006), c.quest1006);
        EXPECT_EQ(fresh.gridHasItem(20), c.grid20);
        EXPECT_EQ(fresh.weaponWorn(), c.worn);
        // A bar of size 1 has just its first skill, so more than one means that the tutorial's
        // skill has been added.
        EXPECT_EQ(fresh.skillBar().size() > 1, c.skill1);
        EXPECT_EQ(fresh.buildingLevel(BuildingType::COUNCIL) >= 2, c.councilUp);
    }
    // The games made in the loop are destroyed by now, so the bridge is pointed back at the
    // fixture's own game.
    native::setHost(&game);
}

TEST_F(Flows, PickUpFillsGridTwentyAndTheBagShowsItInSlotZero) {
    game.enterMap();
    EXPECT_FALSE(game.gridHasItem(20)) << "empty until the pick-up";
    g_CppFun(F::MAP_PICK_WEAPON_EFFECT, 11401);
    EXPECT_FALSE(game.hasWeaponProp());
    EXPECT_FALSE(g_CppFun(F::MAP_CHECK_HAS_PROP).asFlag());
    // The number handed to the pick-up call is the item that ends up in the grid.
    EXPECT_EQ(game.gridItem(20), 11401);
    EXPECT_EQ(bagEvents, 1);

    engine::NodePtr bag = game.openBagWindow();
    // Slots count on from grid 20: slot 0 shows grid 20 and slot 1 shows grid 21, which is filled
    // further down.
    engine::NodePtr slot = g_CppFun(F::BAG_FIND_SLOT, bag, 0).asNode();
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->getChildByName("item")) << "slot 0 shows grid 20";
    EXPECT_FALSE(g_CppFun(F::BAG_FIND_SLOT, bag, 1).asNode()->getChildByName("item"));
    // Drawn around its origin: the slot's face is centred on it.
    auto face = slot->getChildren().front();
    EXPECT_EQ(face->getPosition(), engine::Vec2(-35, -35));

    // The tip opens beside the slot, with a put-on button for the wearable weapon.
    tap(slot);
    engine::NodePtr putOn = named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN");
    ASSERT_TRUE(putOn);
    engine::Vec2 slotAt = slot->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Vec2 tipAt = putOn->getParent()->convertToWorldSpace(engine::Vec2(0, 0));
    // Together with the next check this puts the tip's origin to the right of the slot's, by less
    // than 120.
    EXPECT_GT(tipAt.x, slotAt.x);
    EXPECT_LT(tipAt.x - slotAt.x, 120.f);
    // A tap outside the tip removes it; the slot opens it again.
    director->tap(bag->convertToWorldSpace(engine::Vec2(580, 20)));
    // No frame is stepped after the tap outside, so the tip has to go within the tap itself.
    EXPECT_FALSE(named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"));
    tap(slot);
    tap(named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"));
    EXPECT_TRUE(game.weaponWorn());
    EXPECT_FALSE(game.gridHasItem(20));
    EXPECT_FALSE(named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN")) << "the tip closed";
    // One event came from the pick-up and one from putting the weapon on; opening and closing the
    // tip adds none.
    EXPECT_EQ(bagEvents, 2);

    // Not wearable: a tip without the put-on button.
    game.setGridItem(21, true);
    tap(g_CppFun(F::BAG_FIND_SLOT, bag, 1).asNode());
    EXPECT_FALSE(named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A notice needs three things: its quest's goal met, the step at which it is handed in, and a
// queue that is not held. The test adds them one at a time and checks that nothing shows until the
// last is there.
TEST_F(Flows, AQuestNoticeWaitsForItsHandInStepAndAFreeQueue) {
    game.enterMap();
    game.killMonster(4000);
    g_CppFun(F::NOVICE_SET_C_NVOICE_STEP, step(Step::FIRST_BATTLE));
    EXPECT_FALSE(game.questNotice()) << "not the hand-in step yet";
    game.messageQueue().hold();
    g_CppFun(F::NOVICE_SET_C_NVOICE_STEP, step(Step::FIRST_FIGHT_TASK_COMMIT));
    EXPECT_FALSE(game.questNotice()) << "the queue is held";
    game.messageQueue().release();
    // No frame lies between the release and this check, so releasing the queue shows the waiting
    // notice at once.
    ASSERT_TRUE(game.questNotice());
    // Setting the same step again must not queue a second notice for the same quest.
    g_CppFun(F::NOVICE_SET_C_NVOICE_STEP, step(Step::FIRST_FIGHT_TASK_COMMIT));
    EXPECT_EQ(game.messageQueue().shown().size(), 1u) << "one notice per quest";

    // The map has been entered before, so the hand-in is measured against the count at this point.
    int entries = mapEntries;
    tap(named("SIM_QUEST_NOTICE_OK"));
    director->stepFrame();
    EXPECT_FALSE(game.questHeld(1001));
    EXPECT_FALSE(game.questNotice());
    EXPECT_EQ(mapEntries, entries + 1) << "the screen is entered again";

    // The city quest: met by reaching the city at its hand-in step.
    g_CppFun(F::NOVICE_SET_C_NVOICE_STEP, step(Step::THIRD_BATTLE_COMMIT_TASK));
    // The step is right but the player is still on the map, and this quest is met only by arriving
    // in the city.
    EXPECT_FALSE(game.questNotice());
    tap(named("SIM_TRAVEL_CITY"));
    director->stepFrame();
    EXPECT_EQ(game.screen(), sim::Screen::MAIN_CITY);
    EXPECT_TRUE(game.questNotice());

    // The city rebuilt with the notice up, the new screen shown on the next frame: the notice is on it, and
    // its hand-in works there.
    game.reloadScreen();
    director->stepFrame();
    ASSERT_TRUE(game.questNotice());
    tap(named("SIM_QUEST_NOTICE_OK"));
    EXPECT_FALSE(game.questHeld(1003));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Two nodes with similar getters are involved: the button in the building's pop-up opens the
// upgrade window, and the button in that window raises the level. The pop-up goes away after its
// tap, while the window stays so that its close button can be pointed at next.
TEST_F(Flows, CityPopUpClosesAfterItsTapAndTheUpgradeWindowStays) {
    game.enterMainCity();
    engine::NodePtr council = game.building(BuildingType::COUNCIL);
    EXPECT_GT(game.building(BuildingType::BARRACK)->getContentSize().width, 250.f);
    game.tapBuilding(BuildingType::COUNCIL);
    engine::NodePtr upgrade = g_CppFun(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN, game.mainSceneLayer()).asNode();
    ASSERT_TRUE(upgrade);
    tap(upgrade);
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN, game.mainSceneLayer()).isNone()) << "pop-up closed";
    tap(g_CppFun(F::MAIN_GET_BUILDING_UPGRADE_BTN).asNode());
    EXPECT_EQ(game.buildingLevel(BuildingType::COUNCIL), 2);
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN).asNode()) << "the window stays open";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(Flows, ArmyStoryAndSpellWindowsAreLaidOutForTheirGuides) {
    game.enterMainCity();
    engine::Size win = director->getWinSize();
    game.openWindow(WindowsType::WINDOWS_ARMY);
    // The fixed areas lie inside the window, the drag source and the tab outside the formation area.
    engine::NodePtr army = game.window(WindowsType::WINDOWS_ARMY);
    engine::Vec2 lowerLeft = army->convertToWorldSpace(engine::Vec2(0, 0));
    // The limits are measured from the middle of the screen: the window has to reach at least 450
    // to the left of it and 298 below it.
    EXPECT_LE(lowerLeft.x, win.width / 2 - 450);
    EXPECT_LE(lowerLeft.y, win.height / 2 - 298);
    engine::NodePtr source = named("NOVICE_ARMY_FORMATION_0");
    ASSERT_TRUE(source);
    EXPECT_LT(source->convertToWorldSpace(engine::Vec2(0, 0)).x, win.width / 2 + 61);
    ASSERT_TRUE(named("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"));
    // The bridge and the game's own lookup must give the very same node, not just two that look
    // alike.
    EXPECT_EQ(g_CppFun(F::MAIN_FORMATION_GET_CLOSE_BTN).asNode(),
              game.windowControl(WindowsType::WINDOWS_ARMY, "close"));
    game.closeAllWindows();

    // The first stage at the story window's centre opens the stage window; attack starts a story battle.
    engine::NodePtr story = game.openWindow(WindowsType::WINDOWS_STORY);
    engine::NodePtr stage = g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, story).asNode();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->convertToWorldSpace(engine::Vec2(0, 0)), engine::Vec2(win.width / 2, win.height / 2));
    // The attack button belongs to the stage window, so it must not be found before the stage is
    // tapped.
    EXPECT_FALSE(named("NOVICE_STORY_DROP_ATTACK_BUTTON"));
    tap(stage);
    tap(named("NOVICE_STORY_DROP_ATTACK_BUTTON"));
    director->stepFrame();
    EXPECT_EQ(game.screen(), sim::Screen::BATTLE);
    // The bridge hands out the battle type as its wire number, so the enum is converted before
    // comparing.
    EXPECT_EQ(g_CppFun(F::GAME_GET_GAME_TYPE).asInteger(), protocol::toWire(protocol::GameType::STORY));
    EXPECT_TRUE(g_CppFun(F::GAME_CHECK_AUTO_FIGHT).asFlag());
    engine::NodePtr ground = game.scene()->getChildByName("battle");
    ASSERT_TRUE(ground);
    EXPECT_TRUE(ground->getChildByName("creature_2_1")) << "the hero stands on the story battle's ground";
    EXPECT_TRUE(ground->getChildByName("creature_1_6001")) << "facing the stage's foe";
    tap(g_CppFun(F::GAME_GET_AUTO_FIGHT_BTN, game.scene()).asNode());
    director->advance(4.0);
    EXPECT_EQ(game.screen(), sim::Screen::MAIN_CITY) << "the story battle returns to the city";

    // The spell window's first tab item opens the spell tip.
    game.openWindow(WindowsType::WINDOWS_SPELL);
    EXPECT_FALSE(named("NOVICE_SPELLTIP_UPGRADEITEM_BUTTON"));
    // This call gives a position as two numbers and not a node, so the tap goes straight to the
    // director instead of through the helper.
    auto pos = g_CppFun(F::MAIN_GET_SPELL_TABS_ITEM_POS, 0).asTwoNumbers();
    ASSERT_TRUE(pos);
    director->tap(engine::Vec2(static_cast<float>(pos->first), static_cast<float>(pos->second)));
    EXPECT_TRUE(named("NOVICE_SPELLTIP_UPGRADEITEM_BUTTON"));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(Flows, AnUnpausedBattleIsWonInBoundedTimeAndReturnsWhereItBegan) {
    game.enterMap();
    game.attackMonster(4000);
    director->stepFrame();
    ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
    // Slot 1 is empty until the skill is put on the bar.
    EXPECT_EQ(game.skillBar().size(), 1u);
    g_CppFun(F::GAME_PAUSE);
    // Ten seconds is twice what the monster lasts unaided, so a battle that ignored the pause
    // would be over by now.
    director->advance(10.0);
    EXPECT_EQ(game.screen(), sim::Screen::BATTLE) << "paused, nothing happens";
    g_CppFun(F::GAME_RESUME);
    // Unaided the monster falls in 5 s; a skill takes 30 of its 100 points at once.
    tap(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, game.scene(), 0).asNode());
    tap(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, game.scene(), 1).asNode()); // empty: nothing
    // The monster loses 100 points in 5 s, or 20 a second. After the skill 70 are left, which
    // takes 3.5 s, so 3.6 s is enough; unaided, about 28 points would still remain.
    director->advance(3.6);
    EXPECT_EQ(game.screen(), sim::Screen::MAP) << "won sooner than unaided";
    EXPECT_FALSE(game.monster(4000));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A reconnect (or any reload) during a battle starts that battle again against what it was fought against; it
// was replaced by a battle against nothing, which never ended, and the tutorial stalled there.
TEST_F(Flows, AReloadDuringABattleFightsItAgain) {
    struct Case {
        const char* what;
        std::function<void()> start;
        // The map monster being fought, or 0 for a stage, whose foe does not stand on the map.
        int monster;
        sim::Screen after;
    };
    const Case cases[] = {
        {"a map monster", [&] { game.enterMap(), game.attackMonster(4000); }, 4000, sim::Screen::MAP},
        {"a stage from the city",
         [&] {
             game.enterMainCity();
             game.openWindow(WindowsType::WINDOWS_STORY);
             tap(g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, game.window(WindowsType::WINDOWS_STORY)).asNode());
             tap(named("NOVICE_STORY_DROP_ATTACK_BUTTON"));
         },
         0, sim::Screen::MAIN_CITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        director->stepFrame();
        ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
        // Noted before the reload, so that the restarted battle can be compared with the one it
        // replaces.
        const protocol::GameType kind = game.battleType();
        // One second is well short of the five an unaided win takes, so the reload falls in the
        // middle of the fight.
        director->advance(1.0);
        game.reloadScreen();
        director->stepFrame();
        ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
        EXPECT_EQ(game.battleMonster(), c.monster);
        EXPECT_EQ(game.battleType(), kind);
        // A battle without creatures could never be won, and the return checked below would not
        // come.
        EXPECT_FALSE(game.battleCreatures().empty());
        // Long enough for a whole battle from its start, since the reload begins the fight anew.
        director->advance(10.0);
        EXPECT_EQ(game.screen(), c.after) << "won and back where it began";
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Gives the server a request log of 65536 bytes, from which the login test counts the nickname
// requests.
server::FrontServerSim::Options keepingRequests() {
    server::FrontServerSim::Options o;
    o.requestLogBytes = 1 << 16;
    return o;
}

// Adds a server to the fixture, polled from the director's frames, so each step of pump moves the
// server and the game along together. The base set-up runs first, and the base tear-down last.
struct Session : Flows {
    server::FrontServerSim server{keepingRequests()};
    void SetUp() override {
        Flows::SetUp();
        server.setLogSink([](const std::string&) {});
        // The server has to be started before options() asks it for its port.
        server.start();
        director->addFramePoller([this] { server.poll(); });
        sim::net::NetService::instance().install();
    }
    void TearDown() override {
        sim::net::NetService::instance().uninstall();
        Flows::TearDown();
    }
    // Bounded by 20 s of real time and not by a number of frames, because the packets travel over
    // real sockets while the frames run as fast as they can.
    bool pump(const std::function<bool()>& until) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!until()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            director->stepFrame();
        }
        return true;
    }
    sim::GameSession::Options options(const std::string& user) {
        sim::GameSession::Options o;
        o.port = std::to_string(server.port());
        o.user = user;
        o.token = "t";
        return o;
    }
};

TEST_F(Session, LoginShowsTheHeldStepsScreenNicknameWaitsForTheAnswerAndADropReconnects) {
    // The player's record is given its step before the session starts, so the very first login
    // already reports it.
    server.player("ana").forcedStep = static_cast<std::uint16_t>(step(Step::SET_NICKNAME));
    sim::GameSession session(game, options("ana"));
    session.start();
    ASSERT_TRUE(pump([&] { return session.ready() && game.screen() == sim::Screen::MAP; }));
    EXPECT_EQ(session.heldStep(), step(Step::SET_NICKNAME));
    EXPECT_FALSE(game.monster(4001)) << "the world of step 8";

    g_CppFun(F::NICK_NAME);
    engine::NodePtr ok = named("SIM_NICKNAME_OK");
    ASSERT_TRUE(ok);
    // Tapped through the director and not the helper, so no frame runs before the next check: an
    // event seen there could only have come from inside the tap.
    director->tap(ok->convertToWorldSpace(engine::Vec2(10, 10)));
    EXPECT_EQ(nickEvents, 0) << "the server answers first";
    ASSERT_TRUE(pump([&] { return nickEvents == 1; }));
    EXPECT_FALSE(game.nicknameDialogOpen());
    EXPECT_EQ(server.player("ana").character.nickname, "Hero");
    EXPECT_EQ(server.requestsOf(protocol::CS_SET_NICKNAME).size(), 1u);

    // Entries are counted from here, so the later wait can tell a map entered after the drop from
    // the one shown at login.
    int entries = mapEntries;
    server.dropPlayer("ana");
    ASSERT_TRUE(pump([&] { return session.drops() == 1; }));
    // Lets game time pass for the session to try again. The pump that follows waits for the second
    // login and for the map to be entered anew.
    director->advance(1.2);
    ASSERT_TRUE(pump([&] { return session.logins() == 2 && mapEntries > entries; }));
    EXPECT_EQ(game.screen(), sim::Screen::MAP);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(Session, TheServerKeepsEveryStepInItsHistory) {
    sim::GameSession session(game, options("bo"));
    session.start();
    ASSERT_TRUE(pump([&] { return session.ready(); }));
    // The steps are sent in rising order over the session's own connection, once it is ready. The
    // history must keep that order, and the held step must end as the last one sent, 4.
    for (int s : {2, 3, 4})
        sim::net::NetService::instance().gameConnection()->send(protocol::CS_GUIDE_SET_STEP,
                                                                {{protocol::WireType::USHORT, s}});
    ASSERT_TRUE(pump([&] { return server.player("bo").stepHistory.size() == 3; }));
    EXPECT_EQ(server.player("bo").stepHistory, (std::vector<std::uint16_t>{2, 3, 4}));
    EXPECT_EQ(server.player("bo").forcedStep, 4);
}

} // namespace

// The simulated campaign: what each map holds, which level script loads when, the held attack, the dialogue
// box, battles on the driven clock, wandering monsters and followers. The level script is played here by
// fake hooks, so these tests pin the native side alone.
#include "sim/NativeGame.h"

#include "native/Drama.h"
#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Plays the simulated game through taps, direct calls and the shared Director's clock, with hooks
// standing in for the level script. A test enters a map, provokes an attack or dialogue, then
// steps frames and compares the game's state with what the hooks recorded. Hooks and the error
// handler are global and capture the fixture or a test's locals, so teardown clears them before
// those go away. Teardown also fails a test during which the engine reported an error.
struct Campaign : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<std::string> errors, loads;

    void SetUp() override {
        // Frames still advance the clock and the game; they are just not drawn.
        director->setRenderEnabled(false);
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        native::layerHooks().loadLevelScript = [this](const std::string& name) { loads.push_back(name); };
    }
    void TearDown() override {
        native::resetLayerHooks();
        engine::setErrorHandler({});
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    void tapNode(const engine::NodePtr& n) {
        ASSERT_TRUE(n);
        const engine::Size& s = n->getContentSize();
        // Taps the middle of the node: for a size of 100 by 40 that is the local point (50, 20),
        // converted to the window's coordinates.
        director->tap(n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }
    // A monster is drawn around its origin; a tap on it walks the hero there, and reaching it attacks.
    void tapMonster(int id) {
        engine::NodePtr m = game.monster(id);
        ASSERT_TRUE(m);
        director->tap(m->convertToWorldSpace(engine::Vec2(0, 0)));
        // The walk takes an unknown number of frames, so it stops as soon as the monster is gone,
        // its attack is held or the map is left, and gives up after 600.
        for (int frame = 0; frame < 600 && game.monster(id) && !game.heldAttack() && game.screen() == sim::Screen::MAP;
             ++frame)
            director->stepFrame();
    }
    // The trigger of a level script: pause, play, resume at the end (as the scripts' attack triggers do).
    void attackTrigger(int monsterId, int dramaId, std::vector<int>* ends = nullptr) {
        // Captures by value because the hook outlives this call. The ends pointer is copied as a
        // pointer, so the caller's vector must live as long as the hook can run.
        native::layerHooks().map_onBeforeAttack = [=](int id, int) {
            if (id != monsterId) return false;
            native::map_pauseAllMonster();
            native::playDrama(dramaId, [ends](int no) {
                if (ends) ends->push_back(no);
                // Monsters resume on -1, the number a dialogue reports at its end.
                if (no == -1) native::map_resumeAllMonster();
            });
            return true;
        };
    }
};

TEST_F(Campaign, MapsHoldTheirNamedCreaturesAndOneUnnamedEach) {
    struct Case {
        int map;
        std::vector<int> monsters, npcs;
    } cases[] = {
        {sim::NativeGame::TUTORIAL_MAP, {1008, 4000, 4001, 4002}, {1001}},
        {96, {7096}, {3096}},
        {98, {5004, 7098}, {3098}},
        {104, {5011, 7104}, {3104}},
        {107, {5054, 7107}, {1002, 3107}},
        {108, {5020, 7108}, {1012, 3108}},
        {123, {5110, 7123}, {1002, 3123}},
        {131, {5303, 7131}, {1020, 3131}},
        {140, {7140}, {3140}},
        {3, {}, {}},
    };
    // For maps 96 to 140 the unnamed pair follows from the map number: 7000 + map for the monster
    // and 3000 + map for the NPC, so map 98 has 7098 and 3098. Map 3 has no creatures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        game.enterMap(c.map);
        EXPECT_EQ(game.mapMonsters(), c.monsters);
        EXPECT_EQ(game.mapNpcs(), c.npcs);
        // Campaign maps show their creatures in the window at the start, so a player can tap them.
        if (c.map >= 96 && c.map <= 140)
            for (int id : c.monsters) {
                // A point off the monster's origin, which has to fall inside the 960 by 640
                // window.
                engine::Vec2 p = game.monster(id)->convertToWorldSpace(engine::Vec2(25, 30));
                EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < 960 && p.y < 640) << id;
            }
    }
    // The loop ended on map 3, so the weapon still counts as present although this map has no node
    // for it.
    EXPECT_EQ(game.hasWeaponProp(), true);
    EXPECT_TRUE(game.scene()->getChildByName("map")->getChildByName("weapon_prop") == nullptr)
        << "the weapon lies on the tutorial map only";
}

TEST_F(Campaign, ScriptsLoadOnEnteringMapsAndBattles) {
    // Short steps let a battle finish by itself within the 200 frames allowed below.
    game.setBattleStepSeconds(0.1f);
    auto fightTo = [&](int monsterId) {
        game.attackMonster(monsterId);
        director->stepFrame();
        ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
        for (int i = 0; i < 200 && game.screen() == sim::Screen::BATTLE; ++i) director->stepFrame();
        ASSERT_EQ(game.screen(), sim::Screen::MAP);
        director->stepFrame(); // back on the map
    };
    game.enterMap();
    game.enterMap(99);
    fightTo(7099);
    game.enterMap(98);
    fightTo(5004);
    game.enterMap(103);
    fightTo(4997);
    game.enterMap(sim::NativeGame::TUTORIAL_MAP);
    fightTo(4002);
    // Each return from a battle loads the map's script again, so map_99 appears on both sides of
    // its battle. Battle scripts are named game_, map, monster, as in game_103_4997. Map 98
    // differs: its battle with 5004 loads map_98_5004, and winning switches the map to map_98_1.
    // The tutorial map loads novice.
    EXPECT_EQ(loads, (std::vector<std::string>{"novice", "map_99", "game_99_7099", "map_99", "map_98", "map_98_5004",
                                               "map_98_1", "map_103", "game_103_4997", "map_103", "novice",
                                               "game_901_4002", "novice"}));
    game.enterMap(98);
    EXPECT_EQ(loads.back(), "map_98_1") << "map 98 keeps its second script once 5004 is beaten";
}

TEST_F(Campaign, TakenAttackWaitsForItsDialogueThenStartsTheBattle) {
    std::vector<int> ends;
    attackTrigger(4997, 42, &ends);
    game.enterMap(103);
    // Forgets the calls made so far, so the exact list below starts with the attack.
    game.clearLevelScriptCalls();
    tapMonster(4997);
    EXPECT_EQ(game.heldAttack(), 4997);
    EXPECT_EQ(game.playingDrama(), 42);
    EXPECT_FALSE(game.monstersActive());
    // Monster and NPC taps are ignored while the dialogue is up; nothing else is asked of the script.
    engine::NodePtr other = game.monster(7103);
    ASSERT_TRUE(other);
    director->tap(other->convertToWorldSpace(engine::Vec2(0, 0)));
    tapNode(game.npc(3103));
    director->stepFrame();
    EXPECT_EQ(game.screen(), sim::Screen::MAP);
    // Two calls, both from the first attack's hook: had either tap got through to the other
    // monster, the hook or a battle would have shown it.
    EXPECT_EQ(game.levelScriptCalls(), (std::vector<std::string>{"map_pauseAllMonster", "playDrama(42)"}));

    tapNode(game.dramaBox()); // the player taps the dialogue away
    // The callback runs within the tap itself, before another frame is stepped.
    EXPECT_EQ(ends, std::vector<int>{-1});
    EXPECT_TRUE(game.monstersActive());
    // The held attack goes ahead on the next frame, not inside the dialogue's callback.
    director->stepFrame();
    EXPECT_EQ(game.screen(), sim::Screen::BATTLE);
    EXPECT_EQ(game.battleType(), protocol::GameType::STORY);
    EXPECT_EQ(game.battleMonster(), 4997);
    EXPECT_FALSE(game.heldAttack());
    EXPECT_EQ(ends, std::vector<int>{-1}) << "the callback ran once";

    // Table: a hook that takes the attack without a dialogue, and one that leaves it: the battle starts at
    // once; on the tutorial map it is a NOVICE battle.
    struct Case {
        int map, monster;
        bool taken;
        protocol::GameType type;
    } cases[] = {{103, 7103, true, protocol::GameType::STORY},
                 {sim::NativeGame::TUTORIAL_MAP, 4000, false, protocol::GameType::NOVICE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monster);
        native::layerHooks().map_onBeforeAttack = [&](int, int) { return c.taken; };
        // Entering a map also leaves the battle that the previous steps ended in.
        game.enterMap(c.map);
        game.attackMonster(c.monster);
        // No frame is stepped first: with no dialogue to wait for, the attack is never held,
        // whatever the hook returned.
        EXPECT_EQ(game.screen(), sim::Screen::BATTLE);
        EXPECT_EQ(game.battleType(), c.type);
        EXPECT_FALSE(game.heldAttack());
    }
}

TEST_F(Campaign, OneDialogueAtATimeDrawnOverTheScene) {
    game.enterMap(113);
    std::vector<std::string> ends;
    native::playDrama(132, [&](int no) { ends.push_back("132:" + std::to_string(no)); });
    // Played while 132 is up, so it waits its turn instead of replacing it.
    native::playDrama(133, [&](int no) { ends.push_back("133:" + std::to_string(no)); });
    EXPECT_EQ(game.playingDrama(), 132);
    EXPECT_EQ(game.waitingDramas(), std::vector<int>{133});
    engine::NodePtr box = game.dramaBox();
    ASSERT_TRUE(box);
    // The box sits in a layer of its own directly under the scene. Its order is 0, so it is drawn
    // on top by being the last child, not by a higher order.
    engine::Node* over = box->getParent();
    EXPECT_EQ(over->getParent(), game.scene().get());
    EXPECT_EQ(over->getLocalZOrder(), 0);
    EXPECT_EQ(game.scene()->getChildren().back().get(), over) << "opened last: above the map and its windows";
    EXPECT_TRUE(box->isRunning());
    director->tap(engine::Vec2(480, 600)); // a tap beside the box does not end it
    EXPECT_EQ(game.playingDrama(), 132);

    // A screen change keeps the dialogue up over the new scene.
    game.enterMap(114);
    ASSERT_TRUE(game.dramaBox());
    EXPECT_EQ(game.dramaBox()->getParent()->getParent(), game.scene().get());
    tapNode(game.dramaBox());
    EXPECT_EQ(ends, std::vector<std::string>{"132:-1"});
    EXPECT_EQ(game.playingDrama(), 133) << "the waiting dialogue starts when the first ends";
    // No tap this time: the second dialogue ends by itself within 2.2 seconds and reports -1 like
    // a tapped one.
    director->advance(2.2); // the timed end stays
    EXPECT_EQ(ends, (std::vector<std::string>{"132:-1", "133:-1"}));
    EXPECT_FALSE(game.dramaBox());
    native::playDrama(11, [&](int no) { ends.push_back("11:" + std::to_string(no)); });
    game.endDrama();
    // Ending with no dialogue up does nothing, so the callback of 11 runs once and the total stays
    // at 3.
    game.endDrama();
    EXPECT_EQ(ends.back(), "11:-1");
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(Campaign, BattleHealthFallsOnTheClockWhileNotPausedAndIsWonAtZero) {
    std::vector<std::string> reports;
    // Each report reads kind/id/percent/team, with the percent cut to a whole number: 1/5004/90/2
    // is monster 5004 at 90 percent on team 2.
    native::layerHooks().game_onCreatureHpChange = [&](int ct, int id, double percent, int team) {
        reports.push_back(std::to_string(ct) + "/" + std::to_string(id) + "/" + std::to_string(int(percent)) + "/" +
                          std::to_string(team));
    };
    game.setBattleStepSeconds(0.5f);
    game.enterMap(98);
    game.attackMonster(5004);
    ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
    std::vector<sim::BattleCreature> fighters = game.battleCreatures();
    ASSERT_EQ(fighters.size(), 3u);
    EXPECT_EQ(fighters[1].id, 4100) << "4100 fights beside 5004";
    // Just over one step of 0.5 seconds, so each fighter is reported once: the monsters lose 10
    // percent and the hero 4.
    director->advance(0.52);
    EXPECT_EQ(reports, (std::vector<std::string>{"1/5004/90/2", "1/4100/90/2", "2/1/96/1"}));
    native::game_pause();
    director->advance(3);
    EXPECT_EQ(reports.size(), 3u) << "a paused battle holds";
    native::game_resume();
    reports.clear();
    // Setting the health reports it at once, without a frame. The battle goes on, because 5004 is
    // still standing.
    game.setCreatureHealth(1, 4100, 0);
    EXPECT_EQ(reports, std::vector<std::string>{"1/4100/0/2"});
    game.setCreatureHealth(1, 5004, 0);
    EXPECT_EQ(game.screen(), sim::Screen::MAP) << "won when every monster is at 0";
    // The beaten monster is looked for after a frame back on the map; 7098, which did not fight,
    // is still there.
    director->stepFrame();
    EXPECT_FALSE(game.monster(5004));
    EXPECT_TRUE(game.monster(7098));
    // The clock alone wins a battle too, the hero's health never falling to 0.
    game.attackMonster(7098);
    ASSERT_EQ(game.screen(), sim::Screen::BATTLE);
    reports.clear();
    // Ten steps of 0.5 seconds take 5 seconds: 7098 goes from 100 to 0 by tens, while the hero
    // loses 4 each time and ends at 60.
    director->advance(5.2);
    EXPECT_EQ(game.screen(), sim::Screen::MAP);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "1/7098/0/2"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "2/1/60/1"), 1);
}

TEST_F(Campaign, MonstersWanderFollowersTrailAndRemovedNpcsStayGone) {
    game.enterMap(111);
    engine::NodePtr m = game.monster(5058);
    engine::Vec2 home = m->getPosition();
    director->advance(1);
    EXPECT_NE(m->getPosition(), home) << "active monsters wander";
    native::map_pauseAllMonster();
    // Taken after the pause, so that the comparison leaves out the wandering before it.
    engine::Vec2 held = m->getPosition();
    director->advance(1);
    EXPECT_EQ(m->getPosition(), held) << "paused monsters hold still";
    native::map_resumeAllMonster();

    // Set before the hero walks, so the NPC has the whole way to follow.
    native::map_setNpcFollow(1004);
    game.walkHeroTo(engine::Vec2(700, 150));
    director->advance(3);
    engine::Vec2 hero = game.hero()->getPosition(), npc = game.npc(1004)->getPosition();
    EXPECT_EQ(hero, engine::Vec2(700, 150));
    EXPECT_LT(std::hypot(npc.x - hero.x, npc.y - hero.y), 80) << "the follower trails the hero";

    native::map_removeNpc(3111);
    // Leaving and coming back builds the map again, which shows that the removal and the follower
    // are remembered outside the map's own nodes.
    game.enterMap(112);
    game.enterMap(111);
    EXPECT_FALSE(game.npc(3111)) << "a removed NPC stays removed";
    EXPECT_EQ(game.followingNpcs(), std::set<int>{1004});
    // No time has passed since entering, so the follower must have been placed near the hero
    // instead of walking there.
    EXPECT_LT(std::abs(game.npc(1004)->getPosition().x - game.hero()->getPosition().x), 120);

    // The hero walking into an active monster attacks it.
    int asked = 0;
    // Counts the call, then returns id == 0, which is false for 7111. The attack is left to the
    // game, and the battle starts without a dialogue.
    native::layerHooks().map_onBeforeAttack = [&](int id, int) { return ++asked, id == 0; };
    game.walkHeroTo(game.monster(7111)->getPosition());
    director->advance(3);
    // The hook is asked once for the encounter, not on each frame the hero touches the monster.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(game.screen(), sim::Screen::BATTLE);
    EXPECT_EQ(game.battleMonster(), 7111);
}

} // namespace

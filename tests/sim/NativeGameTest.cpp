// The simulated native game: every bridge id answers in every screen, getters give none when their window
// or screen is gone, hooks get the right nodes, the message queue, native events, overrides and the call log.
#include "sim/NativeGame.h"

#include "native/AssetsLoader.h"
#include "native/Bridge.h"
#include "native/Drama.h"
#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Image.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using native::BridgeArgs;
using native::BridgeValue;
using F = ScriptFunType;
using protocol::BuildingType;

// Common ground for the bridge tests. The test framework builds a new fixture for each test, so
// `game` and `errors` start afresh, while `director` is the one shared instance and keeps what a
// test leaves in it. What the engine reports through its error handler is collected in `errors`,
// apart from the exceptions that bridge calls raise.
struct Sim : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<std::string> errors;

    void SetUp() override {
        director->setRenderEnabled(false);
        // The handler captures `this`, so it must not outlive the fixture: TearDown puts an empty
        // one in its place before `errors` is destroyed.
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
    }
    void TearDown() override { engine::setErrorHandler({}); }

    // Arguments as the layer's callers pass them.
    BridgeArgs argsFor(F id) {
        // The three nodes are read anew for each id, because earlier calls may have changed the
        // screen or closed a window. A pointer may be null, for example `bag` while no bag window
        // is open, and is then passed on as it is: the bridge has to answer that without raising.
        engine::NodePtr scene = game.scene();
        engine::NodePtr mainNode = game.mainSceneLayer();
        engine::NodePtr bag = game.bagWindow();
        switch (id) {
        case F::MAP_FIND_MONSTER: return {4000};
        case F::MAP_SET_VIEW_POINT: return {723, 785, 1};
        case F::GAME_SKILL_MENU_FIND_BY_INDEX: return {scene, 0};
        case F::MAP_SET_ALL_MONSTER_ACTIVE_STATE:
        case F::MAP_SET_CLICK_ENABLED:
        case F::MAP_SET_FOLLOW:
        case F::MAP_MENU_ENABLE:
        case F::NOVICE_SET_C_PAUSE_STATE: return {true};
        case F::QUEST_CHECK_FINISH:
        case F::QUEST_CHECK_EXIST: return {1001};
        case F::MAP_HERO_MOVE_TO: return {942, 462};
        case F::MAP_GET_HERO: return {scene};
        case F::CREATE_RICH_TXT: return {300, 0};
        case F::RICH_TXT_LOAD_TXT: {
            // The text can be loaded only into a node made by CREATE_RICH_TXT; another node, such
            // as the scene, raises an error. So the argument list is built with a bridge call of
            // its own, which also lands in the call log.
            auto rich = g_CppFun(F::CREATE_RICH_TXT, 300, 0).asNode();
            return {rich, "{text[fc:255,255,255][fs:18]}Tap{/text} here"};
        }
        case F::MAIN_GET_BUILDING_BY_TYPE: return {BuildingType::COUNCIL};
        case F::MAIN_SET_VIEW_POINT: return {700, 520, 0.3};
        case F::GAME_SET_SKILL_TOMENU: return {scene, 1};
        case F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN: return {mainNode};
        case F::MAIN_GET_MENU_BTN_BY_TYPE: return {FunctionOpenType::ARMY};
        case F::MAIN_SET_TOOL_BAR_STATE:
        case F::MAP_MENU_CHANGE_STATE:
        case F::MAIN_GET_SPELL_TABS_ITEM_POS: return {0};
        case F::MAIN_GET_MENU_LAYER: return {mainNode};
        case F::FIND_NODE_BY_NAME: return {"NOVICE_MENU_BAG"};
        case F::ARMY_PLAY_NOVICE_DRAG: {
            // As with the rich text, the node to play on has to be created first. It moves from
            // (100, 100) to (300, 200) and is not added to the scene here, so the call must also
            // cope with a node that has no parent.
            auto drag = g_CppFun(F::ARMY_CREATE_NOVICE_DRAG).asNode();
            return {drag, 100, 100, 300, 200, true, protocol::ArmyType::SENTRY};
        }
        case F::NOVICE_SET_C_NVOICE_STEP: return {protocol::ForceNoviceType::RESCUE};
        case F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION: return {protocol::EquipPositionType::WEAPON};
        case F::BAG_CHECK_ITEM_BY_GRID: return {20};
        case F::BAG_FIND_SLOT: return {bag, 0};
        case F::BAG_GET_CLOSE_BTN: return {bag};
        case F::WEAKNOVICE_MESSAGE_FINISH: return {"msg"};
        case F::GAME_GET_AUTO_FIGHT_BTN: return {scene};
        case F::MAP_PICK_WEAPON_EFFECT: return {2001};
        case F::MAIN_MENU_ENABLE: return {mainNode, true};
        case F::MAIN_MENU_GETITEM: return {mainNode, 1};
        case F::COMM_LOADSTRING:
        case F::COMM_GET_FORMAT_STRING: return {"weaknovice_mercenary_extend_1"};
        case F::MAIN_GETWINDOW_BY_TYPE: return {WindowsType::WINDOWS_STORY};
        case F::MAIN_GETFIRSTNORMALSTORY: return {game.window(WindowsType::WINDOWS_STORY)};
        case F::INLAY_WEAPON_ITEM: return {2};
        case F::WORKSHOP_MAKESTONE_MENUBTN: return {1};
        case F::WASH_WEAPON_ITEM: return {3};
        case F::CHECK_FINISH_NOVICE: return {13, false};
        case F::MAIN_GETWINDOW_SCALE_BY_TYPE: return {WindowsType::WINDOWS_FRIEND};
        case F::COMM_CREATE_GAME_LABLE: return {2, 0};
        case F::GET_COST_BY_KEY: return {45, 2};
        case F::CREATE_ITEM_TIP: return {scene, 3001};
        case F::TIP_RESOURCES_BY_TYPE: return {protocol::ResourceType::DIAMOND};
        case F::OPEN_GUILD_MALL_BY_TYPE: return {1};
        // An id without a case is called with no arguments. If such an id does need some, it
        // raises and shows up by name in the list that callEveryId returns, which is the sign to
        // add a case above.
        default: return {};
        }
    }

    // Calls every id (the scene switches last) and returns the ids that raised.
    std::vector<std::string> callEveryId() {
        // A failure is noted as "name: message" and the loop goes on, so one run shows all the ids
        // that raise rather than the first one.
        std::vector<std::string> failed;
        for (int i = 0; i < SCRIPT_FUN_TYPE_COUNT; ++i) {
            F id = allScriptFunTypes()[i];
            // These two leave the current screen. Called in their turn, they could take the screen
            // away from the ids that follow, so they wait for the second loop.
            if (id == F::SCENE_MANAGER_TO_MAIN || id == F::MAP_EXIT) continue;
            try {
                // The arguments are built inside the try because argsFor makes bridge calls for
                // some ids; an exception from those is then charged to the id being prepared.
                BridgeArgs args = argsFor(id);
                native::callBridge(id, args);
            } catch (const std::exception& e) {
                failed.push_back(std::string(scriptFunTypeName(id)) + ": " + e.what());
            }
        }
        for (F id : {F::SCENE_MANAGER_TO_MAIN, F::MAP_EXIT}) {
            try {
                native::callBridge(id, {});
            } catch (const std::exception& e) {
                failed.push_back(std::string(scriptFunTypeName(id)) + ": " + e.what());
            }
        }
        return failed;
    }
};

TEST_F(Sim, EveryIdAnswersInEveryScreenWithoutError) {
    // Table of screens, each with windows open so that window getters have something to find.
    enum class Where { NO_SCREEN, MAP, MAP_WITH_BAG, BATTLE, MAIN_CITY, MAIN_CITY_WITH_WINDOWS };
    // One game goes through all the screens, so NO_SCREEN has to come first: after any of the
    // others a scene exists. State such as open windows or held items is not reset between the
    // rounds by the test itself.
    for (Where where : {Where::NO_SCREEN, Where::MAP, Where::MAP_WITH_BAG, Where::BATTLE, Where::MAIN_CITY,
                        Where::MAIN_CITY_WITH_WINDOWS}) {
        SCOPED_TRACE(static_cast<int>(where));
        switch (where) {
        case Where::NO_SCREEN: break;
        case Where::MAP: game.enterMap(); break;
        case Where::MAP_WITH_BAG:
            game.enterMap();
            game.openBagWindow();
            break;
        case Where::BATTLE: game.enterBattle(protocol::GameType::STORY, true); break;
        case Where::MAIN_CITY: game.enterMainCity(); break;
        case Where::MAIN_CITY_WITH_WINDOWS:
            game.enterMainCity();
            // Window types are counted from 1, so the value 0 is not opened. All the windows are
            // open at the same time, each at a scale of 0.8.
            for (int w = 1; w < WINDOWS_TYPE_COUNT; ++w) game.openWindow(static_cast<WindowsType>(w), 0.8f);
            game.tapBuilding(BuildingType::BARRACK);
            break;
        }
        std::vector<std::string> failed = callEveryId();
        // Two ways to fail are checked: ids that raised, and errors reported to the handler
        // without an exception. `errors` is not cleared between screens, so one report makes the
        // check fail for every later screen too; look at the first trace that fails.
        EXPECT_TRUE(failed.empty()) << ::testing::PrintToString(failed);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        director->stepFrame(); // settles the deferred scene switch of ids 37 and 38
    }
}

TEST_F(Sim, GettersGiveNoneWhenTheirWindowIsClosed) {
    game.enterMainCity();
    // One row per getter: the window it depends on, the arguments, and the panel to show first if
    // the control is not on the window itself. The same arguments serve both calls, so the closed
    // window is the one thing that differs between the two answers.
    struct Case {
        F id;
        WindowsType window;
        BridgeArgs args;
        const char* panel = ""; // the panel that holds the control
    } cases[] = {
        {F::MAIN_GET_BUILDING_UPGRADE_BTN, WindowsType::WINDOWS_UPGRADE, {}},
        {F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN, WindowsType::WINDOWS_UPGRADE, {}},
        {F::MAIN_FORMATION_GET_CLOSE_BTN, WindowsType::WINDOWS_ARMY, {}},
        {F::MAIN_GETWINDOW_BY_TYPE, WindowsType::WINDOWS_REWARD_QUEST, {WindowsType::WINDOWS_REWARD_QUEST}},
        {F::MAIN_GETWINDOW_SCALE_BY_TYPE, WindowsType::WINDOWS_WORKSHOP, {WindowsType::WINDOWS_WORKSHOP}},
        {F::MAIN_GET_SPELL_TABS_ITEM_POS, WindowsType::WINDOWS_SPELL, {0}},
        {F::MAIN_GET_SPELLTABS_CLOSE_BTN, WindowsType::WINDOWS_SPELL, {}},
        {F::ARENA_GET_CHALLENGE, WindowsType::WINDOWS_ARENA, {}},
        {F::GODDNESS_GET_CAN_PILLAGE_ITEM, WindowsType::WINDOWS_GODDESS, {}},
        {F::GODDNESS_PILLAGE_FIRST_PILLAGE_BTN, WindowsType::WINDOWS_GODDESS_PILLAGE, {}},
        {F::MAZINGERTOWER_ITEMSPANLE_GET_MELT_ITEM, WindowsType::WINDOWS_SUBJECT, {}, "items"},
        {F::MAZING_TWOR_GET_MELT_UNACTIVE_BALL, WindowsType::WINDOWS_SUBJECT, {}, "ball"},
        {F::INLAY_GEM_ITEM, WindowsType::WINDOWS_WORKSHOP, {}, "inlayGem"},
        {F::STRENGTH_WEAPON_ITEM, WindowsType::WINDOWS_WORKSHOP, {}},
        {F::INLAY_WEAPON_ITEM, WindowsType::WINDOWS_WORKSHOP, {2}, "inlay"},
        {F::WORKSHOP_MAKESTONE_MENUBTN, WindowsType::WINDOWS_WORKSHOP, {3}, "make"},
        {F::WASH_WEAPON_ITEM, WindowsType::WINDOWS_WORKSHOP, {3}, "wash"},
        {F::FIND_NODE_BY_NAME, WindowsType::WINDOWS_ARMY, {"NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"}},
        {F::FIND_NODE_BY_NAME, WindowsType::WINDOWS_VIP, {"NOVICE_WINDOW_VIP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(scriptFunTypeName(c.id)) + " " + std::string(windowsTypeName(c.window)));
        game.openWindow(c.window, 0.75f);
        // `*c.panel` reads the first character, which is the terminating zero for the default "",
        // so rows without a panel skip this step. The last argument is true for the workshop rows
        // and false for the "items" and "ball" panels.
        if (*c.panel) game.showPanel(c.window, c.panel, c.window == WindowsType::WINDOWS_WORKSHOP);
        BridgeValue open = native::callBridge(c.id, c.args);
        // This check gives the next one its worth: a getter that answered none even with its
        // window open would otherwise pass the closed case for the wrong reason.
        EXPECT_FALSE(open.isNone());
        game.closeWindow(c.window);
        EXPECT_TRUE(native::callBridge(c.id, c.args).isNone());
    }
    // The story window's first stage needs the open window node.
    engine::NodePtr story = game.openWindow(WindowsType::WINDOWS_STORY);
    // `story` is kept after the window closes, so the second call passes a node that is not null
    // but no longer belongs to an open window. That and a plain null must both give none rather
    // than an error.
    EXPECT_TRUE(g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, story).isNode());
    game.closeWindow(WindowsType::WINDOWS_STORY);
    EXPECT_TRUE(g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, story).isNone());
    EXPECT_TRUE(g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, nullptr).isNone());

    // Bag getters with the bag closed, building menu getter with no menu open.
    engine::NodePtr bag = game.openBagWindow();
    // The same pattern as for the story window: `bag` stays in hand after closeBagWindow, and the
    // getters must go by whether the bag is open, not by whether they were handed a node.
    EXPECT_TRUE(g_CppFun(F::BAG_FIND_SLOT, bag, 0).isNode());
    EXPECT_TRUE(g_CppFun(F::BAG_GET_CLOSE_BTN, bag).isNode());
    game.closeBagWindow();
    EXPECT_TRUE(g_CppFun(F::BAG_FIND_SLOT, bag, 0).isNone());
    EXPECT_TRUE(g_CppFun(F::BAG_GET_CLOSE_BTN, bag).isNone());
    // No building has been tapped so far in this test, so there is no menu and no button. Tapping
    // the council opens its menu, and the same call with the same layer then finds the button.
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN, game.mainSceneLayer()).isNone());
    game.tapBuilding(BuildingType::COUNCIL);
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN, game.mainSceneLayer()).isNode());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Walks from map to battle to main city in one game. On each screen the getters that belong to it
// find their nodes, and a getter of another screen gives none, so a script may ask at any time
// without first checking where it is.
TEST_F(Sim, ScreenGettersFollowTheScreen) {
    game.enterMap();
    EXPECT_TRUE(g_CppFun(F::MAP_FIND_MONSTER, 4000).isNode());
    EXPECT_TRUE(g_CppFun(F::MAP_GET_HERO, game.scene()).isNode());
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_BY_TYPE, BuildingType::BARRACK).isNone());
    EXPECT_TRUE(g_CppFun(F::GAME_GET_GAME_TYPE).isNone());
    // Taking the monster away changes the answer at once, with no frame in between.
    game.killMonster(4000);
    EXPECT_TRUE(g_CppFun(F::MAP_FIND_MONSTER, 4000).isNone()) << "a beaten monster is gone";

    game.enterBattle(protocol::GameType::STORY, true);
    EXPECT_EQ(g_CppFun(F::GAME_GET_GAME_TYPE).asInteger(), protocol::toWire(protocol::GameType::STORY));
    EXPECT_TRUE(g_CppFun(F::GAME_CHECK_AUTO_FIGHT).asFlag());
    EXPECT_TRUE(g_CppFun(F::GAME_GET_AUTO_FIGHT_BTN, game.scene()).isNode());
    EXPECT_TRUE(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, game.scene(), 1).isNode());
    // An index with no skill behind it is a fair question with the answer none, not an error. The
    // same holds for building type 99 further down; contrast the wrong argument types in
    // WrongArgumentsAreAClearError.
    EXPECT_TRUE(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, game.scene(), 7).isNone());
    EXPECT_TRUE(g_CppFun(F::MAP_FIND_MONSTER, 4001).isNone());

    game.enterMainCity();
    engine::NodePtr layer = game.mainSceneLayer();
    ASSERT_TRUE(layer);
    // The layer can be reached in two ways, by the game's own getter and by its tag under the
    // scene, and both must give the same node.
    EXPECT_EQ(game.scene()->getChildByTag(MAIN_SCENE_LAYER_TAG), layer);
    for (int b = 1; b <= 11; ++b) EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_BY_TYPE, b).isNode()) << b;
    // Both ends of the range are included. Type 9 is the one value in it that has no menu button,
    // so the expected answer is false for 9 and true for the rest; giving 9 a button means
    // changing this line.
    for (int f = FUNCTION_OPEN_TYPE_MIN; f <= FUNCTION_OPEN_TYPE_MAX; ++f)
        EXPECT_EQ(g_CppFun(F::MAIN_GET_MENU_BTN_BY_TYPE, f).isNode(), f != 9) << f;
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_MENU_LAYER, layer).isNode());
    EXPECT_TRUE(g_CppFun(F::MAIN_MENU_GETITEM, layer, 1).isNode());
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_BUILDING_BY_TYPE, 99).isNone());
    EXPECT_TRUE(g_CppFun(F::GAME_GET_AUTO_FIGHT_BTN, game.scene()).isNone());
}

TEST_F(Sim, TwoValueAnswersScaleAndQuestions) {
    game.enterMainCity();
    EXPECT_TRUE(g_CppFun(F::MAIN_GET_SPELL_TABS_ITEM_POS, 0).isNone());
    game.openWindow(WindowsType::WINDOWS_SPELL);
    // asTwoNumbers gives something that can be empty, so the ASSERT must come before `pos->first`
    // is read. The same order is kept for the two texts below.
    auto pos = g_CppFun(F::MAIN_GET_SPELL_TABS_ITEM_POS, 0).asTwoNumbers();
    ASSERT_TRUE(pos);
    EXPECT_GT(pos->first, 0);
    auto skill = g_CppFun(F::GAME_GET_SKILL_INFO).asTwoTexts();
    ASSERT_TRUE(skill);
    EXPECT_FALSE(skill->second.empty());

    EXPECT_TRUE(g_CppFun(F::MAIN_GETWINDOW_SCALE_BY_TYPE, WindowsType::WINDOWS_ARMY).isNone());
    game.openWindow(WindowsType::WINDOWS_ARMY, 0.8f);
    // The tolerance is needed because the scale is given as a float: 0.8f is about 0.800000012 as
    // a double, which differs from 0.8 by some 1.2e-8. An exact comparison would fail, while 1e-6
    // lets it through.
    EXPECT_NEAR(*g_CppFun(F::MAIN_GETWINDOW_SCALE_BY_TYPE, WindowsType::WINDOWS_ARMY).asNumber(), 0.8, 1e-6);

    // The game starts with quest 1003 held and guide 5 not shown. Each question is asked before
    // and after the setter, so an answer that ignores the state fails one of the two checks.
    EXPECT_TRUE(g_CppFun(F::QUEST_CHECK_EXIST, 1003).asFlag());
    game.setQuestHeld(1003, false);
    EXPECT_FALSE(g_CppFun(F::QUEST_CHECK_EXIST, 1003).asFlag());
    EXPECT_FALSE(g_CppFun(F::CHECK_FINISH_NOVICE, 5, true).asFlag());
    game.setGuideShown(5, true);
    EXPECT_TRUE(g_CppFun(F::CHECK_FINISH_NOVICE, 5, true).asFlag());
    // The key stays at 45 and the second argument alone moves the cost: 20 for 0 and 50 for 3.
    EXPECT_EQ(g_CppFun(F::GET_COST_BY_KEY, 45, 0).asInteger(), 20);
    EXPECT_EQ(g_CppFun(F::GET_COST_BY_KEY, 45, 3).asInteger(), 50);

    // Follows the weapon through its places. Picking it up fills grid 20 but leaves the weapon
    // position empty; equipping it moves it, so the grid is empty again and the position is
    // filled. The order matters, since equipping takes the item from the grid.
    EXPECT_FALSE(g_CppFun(F::BAG_CHECK_ITEM_BY_GRID, 20).asFlag()) << "empty until the weapon is picked up";
    game.pickUpWeapon();
    EXPECT_TRUE(g_CppFun(F::BAG_CHECK_ITEM_BY_GRID, 20).asFlag());
    EXPECT_FALSE(g_CppFun(F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION, protocol::EquipPositionType::WEAPON).asFlag());
    game.equipWeaponFromGrid(20);
    EXPECT_FALSE(g_CppFun(F::BAG_CHECK_ITEM_BY_GRID, 20).asFlag());
    EXPECT_TRUE(g_CppFun(F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION, protocol::EquipPositionType::WEAPON).asFlag());
}

// Sets apart a bad call from a question without an answer. MAP_FIND_MONSTER with a number that
// matches no monster gives none, but a text in place of the number raises TracedError, as do a
// left-out argument and a node of the wrong kind.
TEST_F(Sim, WrongArgumentsAreAClearError) {
    game.enterMap();
    EXPECT_THROW(g_CppFun(F::MAP_FIND_MONSTER, "4000"), engine::TracedError);
    EXPECT_THROW(g_CppFun(F::FIND_NODE_BY_NAME), engine::TracedError);
    EXPECT_THROW(g_CppFun(F::RICH_TXT_LOAD_TXT, game.scene(), "x"), engine::TracedError);
    // A real rich text node is used from here on, so the next two calls can fail for their text
    // alone: a colour part of 300, above the limit of 255, and a {text} tag without its {/text}.
    auto rich = g_CppFun(F::CREATE_RICH_TXT, 200, 0).asNode();
    EXPECT_THROW(g_CppFun(F::RICH_TXT_LOAD_TXT, rich, "{text[fc:300,0,0]}x{/text}"), engine::TracedError);
    EXPECT_THROW(g_CppFun(F::RICH_TXT_LOAD_TXT, rich, "{text[fs:18]}never closed"), engine::TracedError);
    // The cast brings in a number that the bridge does not accept as an id; it must raise instead
    // of giving none.
    EXPECT_THROW(native::callBridge(static_cast<F>(106), {}), engine::TracedError);
}

TEST_F(Sim, RichTextTakesTheSizeOfItsText) {
    game.enterMap();
    auto rich = g_CppFun(F::CREATE_RICH_TXT, 300, 0).asNode();
    ASSERT_TRUE(rich);
    // The node is created 300 wide and 0 high. Loading keeps the width and lets the height grow
    // with the text: the line break makes two lines, and two lines of size 18 come to at least 36,
    // above the limit of 30 tested below.
    g_CppFun(F::RICH_TXT_LOAD_TXT, rich, "{text[fc:255,0,0][fs:18]}Red{/text} and plain\nsecond line");
    EXPECT_EQ(rich->getContentSize().width, 300);
    EXPECT_GT(rich->getContentSize().height, 30) << "two lines";
    auto label = g_CppFun(F::COMM_CREATE_GAME_LABLE, 2, 0).asNode();
    EXPECT_TRUE(label);
}

TEST_F(Sim, OverridesAndTheCallLog) {
    game.enterMap();
    // Empties the log so that the indexes below count from the next bridge call. Setting or
    // clearing an override adds no entry; the five entries are the view point, the two monster
    // searches and the two guide checks.
    game.clearCalls();
    g_CppFun(F::MAP_SET_VIEW_POINT, 942, 462, 0.8);
    // A default BridgeValue is none, so this override hides a monster that is in fact on the map.
    // The second form of override takes a function, which sees the arguments of each call and can
    // answer 7 and 8 differently.
    game.overrideAnswer(F::MAP_FIND_MONSTER, BridgeValue());
    EXPECT_TRUE(g_CppFun(F::MAP_FIND_MONSTER, 4000).isNone());
    game.overrideAnswer(F::CHECK_FINISH_NOVICE,
                        [](const BridgeArgs& a) { return BridgeValue(a[0] == BridgeValue(7)); });
    EXPECT_TRUE(g_CppFun(F::CHECK_FINISH_NOVICE, 7, true).asFlag());
    EXPECT_FALSE(g_CppFun(F::CHECK_FINISH_NOVICE, 8, true).asFlag());
    // Clearing one id brings back its built-in answer and leaves the override of
    // CHECK_FINISH_NOVICE alone.
    game.clearOverride(F::MAP_FIND_MONSTER);
    EXPECT_TRUE(g_CppFun(F::MAP_FIND_MONSTER, 4000).isNode());

    ASSERT_EQ(game.calls().size(), 5u);
    EXPECT_EQ(game.calls()[0].toString(), "MAP_SET_VIEW_POINT(942, 462, 0.8)");
    // The view point is the target of the pan and is set at once: no frame has run, although the
    // pan itself is to last 0.8 seconds.
    EXPECT_EQ(game.mapViewPoint(), engine::Vec2(942, 462));
    EXPECT_EQ(game.callsOf(F::CHECK_FINISH_NOVICE).size(), 2u);
    // An entry carries the answer after an arrow when there is one, here the node by its name; the
    // view point call at index 0 gave none and has no arrow. The fifth entry comes after the
    // override was cleared, hence a real node.
    EXPECT_EQ(game.calls()[4].toString(), "MAP_FIND_MONSTER(4000) -> node<monster_4000>");
}

TEST_F(Sim, HooksGetTheSceneOrWindowNodes) {
    std::vector<std::pair<std::string, engine::NodePtr>> entered;
    // The hooks live outside the fixture and are changed through this reference. The functions set
    // here capture local variables by reference, so they have to be removed with resetLayerHooks
    // before the test returns, or a later test would call into variables that are gone.
    auto& h = native::layerHooks();
    h.onMapSceneEnter = [&](const engine::NodePtr& n) { entered.emplace_back("map", n); };
    h.onGameSceneEnter = [&](const engine::NodePtr& n) { entered.emplace_back("game", n); };
    h.onMainSceneEnter = [&](const engine::NodePtr& n) { entered.emplace_back("main", n); };
    h.onBagWindowEnter = [&](const engine::NodePtr& n) { entered.emplace_back("bag", n); };
    std::vector<std::string> scripts;
    h.loadLevelScript = [&](const std::string& name) { scripts.push_back(name); };

    game.enterMap(3);
    // Kept now because scene() gives the current scene, which is another one by the time the
    // entries are compared.
    engine::NodePtr mapScene = game.scene();
    game.openBagWindow();
    game.enterBattle();
    engine::NodePtr battle = game.scene();
    game.enterMainCity();
    game.enterMainCity(); // entering twice calls the hook twice

    ASSERT_EQ(entered.size(), 5u);
    EXPECT_EQ(entered[0], std::make_pair(std::string("map"), mapScene));
    EXPECT_EQ(entered[1].first, "bag");
    EXPECT_EQ(entered[1].second->getName(), "BagWindow");
    EXPECT_EQ(entered[2], std::make_pair(std::string("game"), battle));
    EXPECT_EQ(entered[3].first, "main");
    // The map and battle hooks receive the scene, the main city hook receives the layer inside it.
    // mainSceneLayer() gives the layer of the latest entry, so the last record is the one to
    // compare with it.
    EXPECT_EQ(entered[4].second, game.mainSceneLayer());
    EXPECT_EQ(entered[4].second->getTag(), MAIN_SCENE_LAYER_TAG);
    // Entering map 3 asks for one level script, named after the map number; the battle and the
    // main city ask for none.
    EXPECT_EQ(scripts, std::vector<std::string>{"map_3"});
    native::resetLayerHooks();
}

TEST_F(Sim, MessageQueueDeliversGuideRequestsUntilFinishedAndHeld) {
    std::vector<std::pair<int, BridgeValue>> requests;
    native::layerHooks().onCreateWeakNovice = [&](int t, const BridgeValue& m) { requests.emplace_back(t, m); };
    game.enterMainCity();
    // The first request finds the queue free and is delivered at once; the second has to wait
    // until the first is reported finished.
    game.requestGuide(3, BridgeValue("first"));
    game.requestGuide(4, BridgeValue("second"));
    ASSERT_EQ(requests.size(), 1u);
    // Paused twice on purpose: the hold is a yes or no, not a count, so the single RESUME below is
    // enough to free the queue and deliver "second".
    g_CppFun(F::MAIN_MESSAGE_QUEUE_PAUSE);
    g_CppFun(F::MAIN_MESSAGE_QUEUE_PAUSE);
    // A request is closed by handing back the message it came with, which is why the test passes
    // on the value that the hook received.
    g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, requests[0].second); // closes "first", but the queue is held
    EXPECT_EQ(requests.size(), 1u);
    g_CppFun(F::MAIN_MESSAGE_QUEUE_RESUME); // one release frees it
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].first, 4);
    EXPECT_EQ(requests[1].second, BridgeValue("second"));
    g_CppFun(F::MAIN_MESSAGE_QUEUE_RESUME); // running queue: nothing
    EXPECT_FALSE(game.messageQueue().isHeld());
    // Closes "second" so that the table below starts with no open request.
    g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, requests[1].second);

    // Every guide type from 0 to 39 keeps the next request waiting for its finish report, but the types
    // without a branch in the layer (11, 21, 26, 31, 32) and the troop-trait guide (13), which never get one;
    // so do END, NONE and values outside the list.
    const std::set<int> unreported{11, 13, 21, 26, 31, 32};
    // The four values outside 0 to 39 are tried first, then the whole range, 44 types in all.
    std::vector<int> types{-1, 40, 99, 100};
    for (int type = 0; type <= 39; ++type) types.push_back(type);
    for (int type : types) {
        SCOPED_TRACE(type);
        const bool waits = type >= 0 && type <= 39 && !unreported.count(type);
        requests.clear();
        game.requestGuide(type, BridgeValue("t"));
        game.requestGuide(3, BridgeValue("next"));
        // Counts what was delivered straight away. Type 5 waits for its report, so "next" is held
        // back and the count is 1; type 11 does not wait, so both arrive and the count is 2.
        EXPECT_EQ(requests.size(), waits ? 1u : 2u);
        // The last delivered message is "t" for a waiting type and "next" for the others. In the
        // first case finishing "t" delivers "next", which is of type 3 and waits as well, so it
        // needs the second report. Either way nothing is left open for the next type.
        g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, requests.back().second);
        if (waits) g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, BridgeValue("next"));
        EXPECT_FALSE(game.messageQueue().hasOpenRequest());
    }
    native::resetLayerHooks();
}

TEST_F(Sim, NativeFiredEventsAndLayerNotices) {
    std::vector<std::string> fired;
    // Each hook writes a word to `fired`, so the comparison further down checks the order and the
    // number of events as well as their kind. An extra or doubled event fails it.
    auto& h = native::layerHooks();
    h.evtClickBuildingBarrack = [&] { fired.push_back("barrack"); };
    h.evtNickName = [&] { fired.push_back("nick"); };
    h.evtBagUpdate = [&] { fired.push_back("bag"); };
    h.evtHoroscopeBagUpdate = [&] { fired.push_back("horoscope"); };
    h.onMazingerComfirmMelt = [&] { fired.push_back("melt"); };
    engine::NodePtr panelParent;
    h.GVEPanel_create = [&](const engine::NodePtr& parent) { panelParent = parent; };
    h.ChargeRankWindow_open = [&] { fired.push_back("chargeRank"); };
    h.FrontServer_bindToExist = [&] { fired.push_back("bind"); };
    game.enterMainCity();
    // The council is tapped before the barrack to show that it fires no barrack event: the
    // expected list starts with a single "barrack".
    game.tapBuilding(BuildingType::COUNCIL);
    game.tapBuilding(BuildingType::BARRACK);
    g_CppFun(F::NICK_NAME);
    EXPECT_TRUE(game.nicknameDialogOpen());
    // NICK_NAME just opens the dialog; the "nick" event comes when the name is set.
    game.setNickName("Aria");
    game.setGridItem(20, true);
    // Equipping empties grid 20, which is a bag change of its own. So the list holds two "bag"
    // entries: one for filling the grid and one for this.
    game.equipWeaponFromGrid(20);
    game.setGridItem(20, false); // no change: no event
    game.fireHoroscopeBagUpdate();
    game.confirmMelt();
    game.bindServerLink();
    game.openChargeRankWindow();
    engine::NodePtr guild = game.openGuildRaidPanel();
    // The panel is created inside the guild window: the hook's parent, the returned node and the
    // window found by type are one and the same node.
    EXPECT_EQ(panelParent, guild);
    EXPECT_EQ(guild, game.window(WindowsType::WINDOWS_GUILD));
    EXPECT_EQ(fired,
              (std::vector<std::string>{"barrack", "nick", "bag", "bag", "horoscope", "melt", "bind", "chargeRank"}));
    // The weapon picked up on the map goes into the bag: a bag change like any other.
    fired.clear();
    // The hooks set at the start are still in place, and the game still counts as the same one;
    // `fired` was emptied so that just the two changes below are compared.
    game.enterMap();
    game.pickUpWeapon();
    game.setGridItem(3, true);
    EXPECT_EQ(fired, (std::vector<std::string>{"bag", "bag"}));

    g_CppFun(F::NOVICE_SET_C_NVOICE_STEP, 7);
    g_CppFun(F::COMPLETE_LAST_FORCE_NOVICE);
    EXPECT_EQ(game.forcedStepMirror(), 7);
    EXPECT_TRUE(game.lastForcedStepCompleted());
    native::resetLayerHooks();
}

TEST_F(Sim, TappingARegisteredControlReachesTheNativeControl) {
    game.enterMainCity();
    game.tapBuilding(BuildingType::COUNCIL);
    engine::NodePtr upgrade = g_CppFun(F::FIND_NODE_BY_NAME, "NOVICE_MAIN_CITY_BUIDING_UPGRADE").asNode();
    ASSERT_TRUE(upgrade);
    // The point (10, 10) is inside the button's own space, near a corner, and is turned into a
    // point on the screen. The tap then goes through the director like a real touch, so it also
    // proves that nothing lies over the button there.
    engine::Vec2 p = upgrade->convertToWorldSpace(engine::Vec2(10, 10));
    director->tap(p);
    EXPECT_TRUE(game.isWindowOpen(WindowsType::WINDOWS_UPGRADE));
    engine::NodePtr btn = g_CppFun(F::MAIN_GET_BUILDING_UPGRADE_BTN).asNode();
    ASSERT_TRUE(btn);
    director->tap(btn->convertToWorldSpace(engine::Vec2(10, 10)));
    // The council starts at level 1, and one tap on the upgrade button takes it to 2.
    EXPECT_EQ(game.buildingLevel(BuildingType::COUNCIL), 2);
    // The upgrade window stays open with its close button, the building guides' last target.
    engine::NodePtr close = g_CppFun(F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN).asNode();
    ASSERT_TRUE(close);
    director->tap(close->convertToWorldSpace(engine::Vec2(10, 10)));
    EXPECT_FALSE(game.isWindowOpen(WindowsType::WINDOWS_UPGRADE));
    // The log holds the names of the controls in the order they were hit. The building tap made
    // through tapBuilding is not in it.
    EXPECT_EQ(game.tappedControls(),
              (std::vector<std::string>{"building_menu_upgrade", "WINDOWS_UPGRADE_upgrade", "WINDOWS_UPGRADE_close"}));
    // A tap that changes the screen: the battle starts on the next frame, and its hook is called then.
    int battles = 0;
    native::layerHooks().onGameSceneEnter = [&](const engine::NodePtr&) { ++battles; };
    game.enterMap();
    engine::NodePtr monster = game.monster(4001);
    ASSERT_TRUE(monster);
    const engine::Vec2 home = monster->getPosition();
    // A duration of 0 moves the view at once, so the position can be checked without running a
    // frame.
    g_CppFun(F::MAP_SET_VIEW_POINT, home.x, home.y, 0); // the monster is now in the middle of the window
    // Drawn around its origin; active monsters wander a little about their places.
    EXPECT_NEAR(monster->convertToWorldSpace(engine::Vec2(0, 0)).x, 640, 15);
    EXPECT_EQ(monster->convertToWorldSpace(engine::Vec2(0, 0)).y, 400);
    // The tap walks the hero there; reaching it attacks, and the battle starts on the next frame.
    director->tap(monster->convertToWorldSpace(engine::Vec2(0, 0)));
    director->stepFrame();
    EXPECT_EQ(battles, 0) << "still walking";
    // Runs frames until the hook reports the battle. The limit of 600 ends the loop if the hero
    // does not arrive, and the check below then fails instead of the test hanging.
    for (int frame = 0; frame < 600 && battles == 0; ++frame) director->stepFrame();
    EXPECT_EQ(battles, 1);
    EXPECT_EQ(game.screen(), sim::Screen::BATTLE);
    // Winning removes the monster that was attacked and leaves the others: 4000 is still there.
    game.winBattle();
    EXPECT_FALSE(game.monster(4001)) << "beaten";
    EXPECT_TRUE(game.monster(4000));
    native::resetLayerHooks();
    game.enterMainCity();
    // Closing every window (id 17) leaves no window for the getters.
    game.openWindow(WindowsType::WINDOWS_WORKSHOP);
    game.openBagWindow();
    // Opened beforehand are one ordinary window and the bag, which has its own getter; the call
    // has to close both kinds.
    g_CppFun(F::MAIN_CLOSE_ALL_BASE_WINDOW);
    EXPECT_FALSE(game.isWindowOpen(WindowsType::WINDOWS_WORKSHOP));
    EXPECT_FALSE(game.bagWindow());
    EXPECT_TRUE(g_CppFun(F::FIND_NODE_BY_NAME, "NOVICE_BASEWINDOW_CLOSE_BTN").isNone());
}

TEST_F(Sim, DisabledMapTapsAndMenusIgnoreTheirTaps) {
    // Table: the switch (ids 6, 103, 105), the control tapped, and whether the tap had its effect.
    struct Case {
        const char* name;
        F id;
        bool mapScreen;
        // Both are functions because the nodes and windows they look for belong to a screen that
        // is entered later, inside the loop, and again for each of the two settings.
        std::function<engine::NodePtr()> control;
        std::function<bool()> acted;
    } cases[] = {
        {"map taps", F::MAP_SET_CLICK_ENABLED, true, [&] { return game.monster(4001); },
         [&] { return game.screen() == sim::Screen::BATTLE; }},
        {"map menu", F::MAP_MENU_ENABLE, true, [&] { return game.findNoviceNode("NOVICE_MENU_BAG"); },
         [&] { return game.bagWindow() != nullptr; }},
        {"main menu", F::MAIN_MENU_ENABLE, false, [&] { return game.menuButton(FunctionOpenType::ARMY); },
         [&] { return game.isWindowOpen(WindowsType::WINDOWS_ARMY); }},
    };
    auto tapCentre = [&](const engine::NodePtr& n) {
        const engine::Size& sz = n->getContentSize();
        // A control drawn around its origin (a monster) is tapped there.
        // Drawn around its origin: its art, the first child, lies half its size down and left.
        bool aroundOrigin = !n->getChildren().empty() &&
                            n->getChildren().front()->getPosition() == engine::Vec2(-sz.width / 2, -sz.height / 2);
        director->tap(
            n->convertToWorldSpace(aroundOrigin ? engine::Vec2(0, 0) : engine::Vec2(sz.width / 2, sz.height / 2)));
        // The time runs for the switched-off case too, so "nothing happened" means that the effect
        // did not come in the time in which it comes when switched on.
        director->advance(3.0); // a walk to a monster ends in the battle
    };
    for (const Case& c : cases) {
        // The same tap is made with the switch off and then on. The second run proves that the tap
        // hits its control, without which the first would show nothing. The screen is entered anew
        // each time, so a window opened or a battle begun by the last run is out of the way.
        for (bool enabled : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? " on" : " off"));
            if (c.mapScreen) game.enterMap();
            else game.enterMainCity();
            if (engine::NodePtr m = game.monster(4001)) // monster 4001 in the middle of the window
                g_CppFun(F::MAP_SET_VIEW_POINT, m->getPosition().x, m->getPosition().y, 0);
            // The main menu switch takes the layer before the flag; the two map switches take the
            // flag alone.
            if (c.id == F::MAIN_MENU_ENABLE) g_CppFun(c.id, game.mainSceneLayer(), enabled);
            else g_CppFun(c.id, enabled);
            engine::NodePtr control = c.control();
            ASSERT_TRUE(control);
            tapCentre(control);
            // One comparison covers both runs: with the switch off the effect must be absent, with
            // it on it must be there.
            EXPECT_EQ(c.acted(), enabled);
        }
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(Sim, PansWalksAndTheDragDemonstrationTakeTheirTime) {
    engine::Size win = director->getWinSize();
    // Gives the position a map or city node must have for the point (x, y) to lie in the middle of
    // the window. With a window of 1280 x 800, the point (942, 462) gives (640 - 942, 400 - 462) =
    // (-302, -62).
    auto centredOn = [&](float x, float y) { return engine::Vec2(win.width / 2 - x, win.height / 2 - y); };
    // Declared outside the table because one function of the last row creates the node and another
    // reads it; both capture it by reference.
    engine::NodePtr drag;
    // Table: the screen, the call, the node that moves, where it ends, and how long it takes.
    struct Case {
        const char* name;
        bool map;
        std::function<void()> call;
        std::function<engine::NodePtr()> node;
        engine::Vec2 end;
        double seconds;
    } cases[] = {
        {"map pan", true, [] { g_CppFun(F::MAP_SET_VIEW_POINT, 942, 462, 0.8); },
         [&] { return game.scene()->getChildByName("map"); }, centredOn(942, 462), 0.8},
        {"city pan", false, [] { g_CppFun(F::MAIN_SET_VIEW_POINT, 700, 520, 0.3); },
         [&] { return game.mainSceneLayer()->getChildByName("city"); }, centredOn(700, 520), 0.3},
        // The hero keeps its place across entries of the tutorial map: the second walk starts where the first
        // ended.
        {"hero walk", true, [] { g_CppFun(F::MAP_HERO_MOVE_TO, 600, 300); }, [&] { return game.hero(); },
         engine::Vec2(600, 300), 1.0},
        {"following view", true,
         [] {
             // Following is turned on before the walk starts, so the view goes along from the
             // first step. The hero comes from (600, 300), where the row above left it, so these
             // two rows must stay in this order.
             g_CppFun(F::MAP_SET_FOLLOW, true);
             g_CppFun(F::MAP_HERO_MOVE_TO, 900, 300);
         },
         [&] { return game.scene()->getChildByName("map"); }, centredOn(900, 300), 1.0},
        {"drag demonstration", true,
         [&] {
             drag = g_CppFun(F::ARMY_CREATE_NOVICE_DRAG).asNode();
             // The new node has no parent yet; it joins the running scene first so that the frames
             // of the scene reach it.
             game.scene()->addChild(drag);
             g_CppFun(F::ARMY_PLAY_NOVICE_DRAG, drag, 100, 100, 300, 200, true, protocol::ArmyType::SENTRY);
         },
         [&] { return drag->getChildByName("finger"); }, engine::Vec2(300, 200), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.map) game.enterMap();
        else game.enterMainCity();
        c.call();
        engine::NodePtr n = c.node();
        ASSERT_TRUE(n);
        // Read after the call but before any frame. A call that jumped straight to its end would
        // already be there and fail the next check.
        engine::Vec2 start = n->getPosition();
        EXPECT_NE(start, c.end) << "not there at once";
        // After a third of the time the node must have left its start without having arrived.
        director->advance(c.seconds / 3);
        EXPECT_NE(n->getPosition(), start) << "on its way";
        EXPECT_NE(n->getPosition(), c.end) << "on its way";
        // The remaining two thirds plus a quarter of a second of slack. For the 0.8 second pan
        // that is about 0.27 and then 0.78 seconds, 1.05 in all. For the walks the time is a bound
        // rather than an exact length: the 300 units from 600 to 900 have to be covered within
        // 1.25 seconds.
        director->advance(c.seconds * 2 / 3 + 0.25);
        EXPECT_NEAR(n->getPosition().x, c.end.x, 0.5);
        EXPECT_NEAR(n->getPosition().y, c.end.y, 0.5);
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(Sim, NicknameDialogOpensOnScreenAndItsOkFiresTheEvent) {
    int fired = 0;
    native::layerHooks().evtNickName = [&] { ++fired; };
    game.enterMap();
    g_CppFun(F::NICK_NAME);
    engine::NodePtr dialog = game.scene()->getChildByName("NicknameDialog");
    ASSERT_TRUE(dialog);
    engine::NodePtr ok = dialog->getChildByName("nickname_ok");
    ASSERT_TRUE(ok);
    // No name is entered before the tap: OK alone fires the event, once, and takes the dialog out
    // of the scene.
    director->tap(ok->convertToWorldSpace(engine::Vec2(10, 10)));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(game.nicknameDialogOpen());
    EXPECT_FALSE(game.scene()->getChildByName("NicknameDialog"));
    native::resetLayerHooks();
}

TEST_F(Sim, AssetLoaderDialoguePlayerAndLevelScriptFunctions) {
    game.enterMap();
    std::vector<bool> results;
    // All the packages are present, so the callback runs before the call returns. It runs once for
    // the whole list, not once per package, and a name given twice does no harm.
    native::assetsLoader::checkWithDownloadWindow({"ui_common", "ui_common", "ui_gve"},
                                                  [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{true});
    game.setPackagePresent("ui_gve", false);
    native::assetsLoader::checkWithDownloadWindow({"ui_gve"}, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results.size(), 1u) << "fetched on a later frame";
    // The callback writes to `results` by reference, so the frames have to be run here, while the
    // test still holds it. Two frames are enough for the fetch and its report.
    director->stepFrame();
    director->stepFrame();
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    game.setPackagePresent("help", false);
    // The package is neither present nor to be fetched. The callback still comes, now with false,
    // so a caller waiting for it is not left hanging.
    game.setPackageUnavailable("help", true);
    native::assetsLoader::checkWithDownloadWindow({"help"}, [&](bool ok) { results.push_back(ok); });
    director->stepFrame();
    director->stepFrame();
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));

    std::vector<int> ends;
    // Entering the map may have logged calls of its own; the full list compared at the end must
    // start with the drama.
    game.clearLevelScriptCalls();
    native::playDrama(12, [&](int no) { ends.push_back(no); });
    EXPECT_EQ(game.playingDrama(), 12);
    director->advance(2.5);
    // The number handed to the callback when the drama ends is -1, not the 12 it was started with.
    // After that playingDrama() counts as false.
    EXPECT_EQ(ends, std::vector<int>{-1});
    EXPECT_FALSE(game.playingDrama());

    native::map_pauseAllMonster();
    EXPECT_FALSE(game.monstersActive());
    native::map_setNpcFollow(1001);
    EXPECT_EQ(game.followingNpcs(), std::set<int>{1001});
    // Removing the NPC while it follows must also take it out of the set of followers; no separate
    // call ends the following.
    native::map_removeNpc(1001);
    native::map_resumeAllMonster();
    EXPECT_TRUE(game.monstersActive());
    EXPECT_TRUE(game.followingNpcs().empty()) << "a removed NPC follows no more";
    EXPECT_FALSE(game.npc(1001));
    EXPECT_EQ(game.levelScriptCalls(),
              (std::vector<std::string>{"playDrama(12)", "map_pauseAllMonster", "map_setNpcFollow(1001)",
                                        "map_removeNpc(1001)", "map_resumeAllMonster"}));
}

TEST_F(Sim, ScreenSnapshots) {
    // SetUp turned drawing off, and here real pixels are needed. The next test's SetUp turns it
    // off again.
    director->setRenderEnabled(true);
    const char* buildDir = std::getenv("GL_BUILD_DIR");
    // Without the environment variable the pictures go to the current directory.
    std::filesystem::path dir = buildDir ? buildDir : ".";
    // A control is drawn, on top of what lies beneath it, when hiding it changes the pixel left of its middle.
    auto drawnOnTop = [&](const engine::NodePtr& n) {
        auto pixel = [&] {
            director->renderFrame();
            engine::Vec2 p = n->convertToWorldSpace(engine::Vec2(10, n->getContentSize().height / 2));
            const engine::Image& fb = director->getRenderer().frameBuffer();
            // World points count upwards from the bottom, rows of the picture downwards from the
            // top, so y is turned round: in a picture 800 high, y = 300 is row 800 - 1 - 300 =
            // 499.
            return fb.pixel(static_cast<int>(p.x), fb.height() - 1 - static_cast<int>(p.y));
        };
        const engine::Color4B shown = pixel();
        // Nothing but the visibility changes between the two readings, so a different colour must
        // come from this control. If another node covered it at that point, or if it were not
        // drawn, both readings would be equal.
        n->setVisible(false);
        const engine::Color4B hidden = pixel();
        n->setVisible(true);
        // Draws once more with the control visible, so that the frame buffer does not keep the
        // picture in which it was hidden.
        director->renderFrame();
        return !(shown == hidden);
    };
    game.enterMap();
    EXPECT_TRUE(drawnOnTop(game.findNoviceNode("NOVICE_MENU_BAG")));
    director->saveFrame((dir / "sim_map.png").string());

    game.enterMainCity();
    game.openWindow(WindowsType::WINDOWS_ARMY, 0.9f);
    EXPECT_TRUE(drawnOnTop(game.findNoviceNode("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY")));
    director->saveFrame((dir / "sim_city_army.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "sim_city_army.png"));
}

} // namespace

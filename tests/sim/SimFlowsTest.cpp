// The simulated game's flows behind the feature guides: what a tap on each building and control opens, tabs
// replacing their panels, the star drag, the making menu, window scales, finish reports answering the native
// finished check, the unlock table and the layout rules (building size, no control under another).
#include "sim/NativeGame.h"

#include "native/Bridge.h"
#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/LayerColor.h"

#include <gtest/gtest.h>

namespace {

using native::BridgeValue;
using F = ScriptFunType;
using W = WindowsType;
using protocol::BuildingType;

struct SimFlows : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<std::string> errors;
    int horoscopeEvents = 0, meltHooks = 0;
    std::vector<std::pair<int, std::string>> requests;

    void SetUp() override {
        director->setRenderEnabled(false);
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        native::layerHooks().evtHoroscopeBagUpdate = [this] { ++horoscopeEvents; };
        native::layerHooks().onMazingerComfirmMelt = [this] { ++meltHooks; };
        native::layerHooks().onCreateWeakNovice = [this](int type, const BridgeValue& msg) {
            requests.emplace_back(type, msg.toString());
        };
        game.enterMainCity();
    }
    void TearDown() override {
        native::resetLayerHooks();
        engine::setErrorHandler({});
        EXPECT_TRUE(errors.empty());
    }

    // The middle of a control's art: around its origin for controls drawn that way, else its box's middle.
    static engine::Vec2 middle(const engine::NodePtr& n) {
        const engine::Size& s = n->getContentSize();
        if (dynamic_cast<engine::LayerColor*>(n.get()))
            return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        return n->convertToWorldSpace(engine::Vec2(0, 0));
    }
    void tap(const engine::NodePtr& n) {
        ASSERT_TRUE(n && n->isRunning());
        director->tap(middle(n));
        director->stepFrame();
    }
    void tap(const std::string& noviceName) { tap(game.findNoviceNode(noviceName)); }
    void tap(W window, const std::string& key) { tap(game.windowControl(window, key)); }
    engine::NodePtr query(F id, native::BridgeArgs args = {}) { return native::callBridge(id, args).asNode(); }
};

TEST_F(SimFlows, BuildingTapsOpenTheirMenuOrWindow) {
    struct Case {
        BuildingType building;
        std::optional<W> window; // none: the pop-up menu
    } cases[] = {
        {BuildingType::INSTITUTE, std::nullopt},
        {BuildingType::NEST, std::nullopt},
        {BuildingType::FARM, std::nullopt},
        {BuildingType::ARENA, W::WINDOWS_ARENA},
        {BuildingType::GODDESS, W::WINDOWS_GODDESS},
        {BuildingType::MAZE, W::WINDOWS_MAZE},
        {BuildingType::MAZINGER_TOWER, W::WINDOWS_SUBJECT},
        {BuildingType::REWARD_HALL, W::WINDOWS_REWARD_QUEST},
        {BuildingType::WAREHOUSE, W::WINDOWS_UPGRADE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(protocol::toWire(c.building));
        engine::NodePtr b = game.building(c.building);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getContentSize(), engine::Size(320, 260));
        tap(b);
        if (c.window) EXPECT_TRUE(game.isWindowOpen(*c.window));
        else EXPECT_TRUE(game.findNoviceNode("NOVICE_CITYBUILD_MENU_ENTER_BTN"));
        game.closeAllWindows();
    }
    // The pop-up closes after a tap on its buttons; the institute's enter opens the tech window.
    tap(game.building(BuildingType::INSTITUTE));
    tap("NOVICE_CITYBUILD_MENU_ENTER_BTN");
    EXPECT_FALSE(game.findNoviceNode("NOVICE_CITYBUILD_MENU_ENTER_BTN"));
    EXPECT_TRUE(game.isWindowOpen(W::WINDOWS_TECH));
}

TEST_F(SimFlows, WindowControlsLeadToTheNextTarget) {
    // Tech: gold item, upgrade box, upgrade.
    game.openWindow(W::WINDOWS_TECH);
    tap("NOVICE_TECHWINDOW_GOLD_ITEM");
    tap("NOVICE_TECH_UPGRADEBOX_UPGRADE_BTN");
    EXPECT_EQ(game.buildingLevel(BuildingType::INSTITUTE), 2);
    // Goddess: the item opens the pillage window.
    game.openWindow(W::WINDOWS_GODDESS);
    tap(query(F::GODDNESS_GET_CAN_PILLAGE_ITEM));
    EXPECT_TRUE(query(F::GODDNESS_PILLAGE_FIRST_PILLAGE_BTN));
    // Tower: melt button, items panel, the item's confirmation, the hook and the inactive ball.
    game.openWindow(W::WINDOWS_SUBJECT);
    EXPECT_FALSE(game.findNoviceNode("NOVICE_ITEMS_PANEL_MELT_BTN"));
    tap("NOVICE_MAZINGERTOWER_MELT_BTN");
    tap("NOVICE_ITEMS_PANEL_MELT_BTN");
    EXPECT_FALSE(query(F::MAZING_TWOR_GET_MELT_UNACTIVE_BALL));
    tap(query(F::MAZINGERTOWER_ITEMSPANLE_GET_MELT_ITEM));
    EXPECT_EQ(meltHooks, 0);
    tap(W::WINDOWS_SUBJECT, "confirmMelt");
    EXPECT_EQ(meltHooks, 1);
    EXPECT_TRUE(query(F::MAZING_TWOR_GET_MELT_UNACTIVE_BALL));
    // Horoscope: the star-bag button opens the bag; the second star dragged onto the first changes it.
    game.openWindow(W::WINDOWS_HOROSCOPE);
    tap("NOVICE_HOROSCOPE_STAR_FORTUNE");
    engine::NodePtr first = game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_0_0");
    engine::NodePtr second = game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_10_10");
    ASSERT_TRUE(first && second);
    tap(second); // a tap is no drag
    EXPECT_EQ(horoscopeEvents, 0);
    director->touchBegan(middle(second));
    director->touchMoved(middle(first));
    director->touchEnded(middle(first));
    EXPECT_EQ(horoscopeEvents, 1);
    // Helper: gold and soul open their markets.
    game.closeAllWindows();
    tap(game.menuButton(FunctionOpenType::GOLD));
    tap("NOVICE_HELP_GOLD_BTN");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_START_GOLD_BTN"));
    tap("NOVICE_HELP_SOUL_BTN");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_START_SOUL_BTN"));
    // Closing all windows leaves the helper, a main-menu panel, open.
    game.closeAllWindows();
    EXPECT_TRUE(game.findNoviceNode("NOVICE_HELPER_WINDOW_SCRATCH_BTN"));
    EXPECT_FALSE(game.findNoviceNode("NOVICE_START_SOUL_BTN"));
}

TEST_F(SimFlows, TabsReplaceTheirPanelsAndTheMakingMenuMovesOn) {
    game.openWindow(W::WINDOWS_FRIEND);
    EXPECT_FALSE(game.findNoviceNode("NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN"));
    tap("NOVICE_FRIEND_WINDOW_ADD_TABSITEM");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN"));

    game.openWindow(W::WINDOWS_WORKSHOP);
    EXPECT_TRUE(query(F::STRENGTH_WEAPON_ITEM));
    EXPECT_FALSE(query(F::WORKSHOP_MAKESTONE_MENUBTN, {0}));
    tap("NOVICE_WORKSHOP_TABS_ITEM_MAKE");
    EXPECT_FALSE(query(F::STRENGTH_WEAPON_ITEM)); // the old panel left the screen
    engine::NodePtr entry = query(F::WORKSHOP_MAKESTONE_MENUBTN, {0});
    ASSERT_TRUE(entry);
    tap(entry);
    engine::NodePtr next = query(F::WORKSHOP_MAKESTONE_MENUBTN, {0});
    ASSERT_TRUE(next);
    EXPECT_NE(next, entry);
    EXPECT_FALSE(entry->isRunning());
    EXPECT_TRUE(query(F::WORKSHOP_MAKESTONE_MENUBTN, {3}));
    EXPECT_FALSE(query(F::WORKSHOP_MAKESTONE_MENUBTN, {2}));
    tap("NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN");
    EXPECT_EQ(game.madeItems(), 1);
    EXPECT_FALSE(game.weaponWorn());
    g_CppFun(F::WEAKNOVICE_MESSAGE_DRESS_EQUIP);
    EXPECT_TRUE(game.weaponWorn());
    tap("NOVICE_WORKSHOP_TABS_ITEM_INLAY");
    EXPECT_FALSE(game.findNoviceNode("NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN"));
    EXPECT_TRUE(query(F::INLAY_WEAPON_ITEM, {2}));
    EXPECT_FALSE(query(F::INLAY_GEM_ITEM)) << "the gem shows once an item is in";
}

TEST_F(SimFlows, GeometryTheGuidesRelyOn) {
    // Controls placed centred are drawn around their origin.
    game.openWindow(W::WINDOWS_TECH);
    engine::NodePtr gold = game.findNoviceNode("NOVICE_TECHWINDOW_GOLD_ITEM");
    EXPECT_FALSE(dynamic_cast<engine::LayerColor*>(gold.get()));
    // The reward-quest window's origin lies inside it: both explained areas lie on its art.
    engine::NodePtr quest = game.openWindow(W::WINDOWS_REWARD_QUEST);
    engine::Vec2 o = quest->convertToWorldSpace(engine::Vec2(0, 0));
    engine::NodePtr art = quest->getChildren().front();
    engine::Vec2 lo = art->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Vec2 hi = art->convertToWorldSpace(engine::Vec2(art->getContentSize().width, art->getContentSize().height));
    for (engine::Rect r : {engine::Rect(o.x - 448, o.y - 191, 897, 365), engine::Rect(o.x - 448, o.y - 298, 897, 97)}) {
        EXPECT_GE(r.getMinX(), lo.x);
        EXPECT_GE(r.getMinY(), lo.y);
        EXPECT_LE(r.getMaxX(), hi.x);
        EXPECT_LE(r.getMaxY(), hi.y);
    }
    game.closeAllWindows();
    // No main-menu button lies under another control of the menu.
    std::vector<engine::Rect> boxes;
    for (const auto& child : game.mainMenuLayer()->getChildren()) {
        engine::Vec2 p = child->convertToWorldSpace(engine::Vec2(0, 0));
        boxes.emplace_back(p.x, p.y, child->getContentSize().width, child->getContentSize().height);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " " << j;
    // A window scale set per kind is the scale the window opens at and reports.
    game.setWindowScale(W::WINDOWS_FRIEND, 0.5f);
    engine::NodePtr friends = game.openWindow(W::WINDOWS_FRIEND);
    EXPECT_FLOAT_EQ(friends->getScale(), 0.5f);
    EXPECT_DOUBLE_EQ(*g_CppFun(F::MAIN_GETWINDOW_SCALE_BY_TYPE, W::WINDOWS_FRIEND).asNumber(), 0.5);
}

TEST_F(SimFlows, FinishReportsAnswerTheNativeCheckAndUnlocksPostRequests) {
    game.setPlayerLevel(17);
    std::vector<std::pair<int, std::string>> want = {{10, "\"unlock:INSTITUTE_UPGRADE\""}};
    EXPECT_EQ(requests, want); // the queue waits for the first request's report
    EXPECT_FALSE(g_CppFun(F::CHECK_FINISH_NOVICE, 10, true).asFlag());
    g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, "unlock:INSTITUTE_UPGRADE");
    EXPECT_TRUE(g_CppFun(F::CHECK_FINISH_NOVICE, 10, true).asFlag());
    EXPECT_FALSE(g_CppFun(F::CHECK_FINISH_NOVICE, 8, true).asFlag());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].first, 8);
    g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, "unlock:OPEN_WAREHOUSE");
    game.setPlayerLevel(17); // nothing is posted twice
    EXPECT_EQ(requests.size(), 2u);

    // The scratch card waits for its level and then for the helper to be open.
    game.setPlayerLevel(27);
    for (size_t i = 2; i < requests.size(); ++i) EXPECT_NE(requests[i].first, 33);
    while (game.messageQueue().hasOpenRequest()) game.messageQueue().finish(game.messageQueue().openRequest()->payload);
    tap(game.menuButton(FunctionOpenType::GOLD));
    EXPECT_EQ(requests.back(), (std::pair<int, std::string>{33, "\"unlock:SCRATH_OPEN\""}));
}

// The army's growth behind the upgrade questions: the VIP gift posts its request and sets the barracks' target,
// the upgrade window raises the barracks only up to it, the army window the swordsman up to the barracks level
// + 2, and the swordsman at the trait level with the army window open posts the trait change.
TEST_F(SimFlows, ArmyGrowthAnswersTheUpgradeQuestionsAndPostsItsRequests) {
    auto ask = [](F id) { return g_CppFun(id).asFlag(); };
    auto upgradeBarrack = [&](int times) {
        game.tapBuilding(BuildingType::BARRACK);
        tap(game.findNoviceNode("NOVICE_MAIN_CITY_BUIDING_UPGRADE"));
        for (int i = 0; i < times; ++i) tap(W::WINDOWS_UPGRADE, "upgrade");
        game.closeWindow(W::WINDOWS_UPGRADE);
    };
    EXPECT_FALSE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_BUILD)) << "no gift, no target";
    EXPECT_TRUE(ask(F::UPGRADEARMY_CHECK_CAN_UPGRADE));
    EXPECT_TRUE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN));

    upgradeBarrack(1); // free before the gift: level 2
    game.receiveVipGift();
    EXPECT_EQ(requests.back(), (std::pair<int, std::string>{39, "\"gift:UPGRADE_ARMY_AND_BUILD\""}));
    EXPECT_TRUE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_BUILD));
    upgradeBarrack(3);
    EXPECT_EQ(game.buildingLevel(BuildingType::BARRACK), 4) << "the gift's target: two past level 2";
    EXPECT_FALSE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_BUILD));
    g_CppFun(F::WEAKNOVICE_MESSAGE_FINISH, "gift:UPGRADE_ARMY_AND_BUILD");

    // The trait change waits for its level; the queue is let go of every request that level posts.
    game.setPlayerLevel(34);
    while (game.messageQueue().hasOpenRequest()) game.messageQueue().finish(game.messageQueue().openRequest()->payload);
    game.openWindow(W::WINDOWS_ARMY);
    for (int level = 2; level <= 6; ++level) {
        EXPECT_NE(requests.back().first, 13) << "below the trait level";
        tap(W::WINDOWS_ARMY, "barrackUpgrade");
        EXPECT_EQ(game.swordsmanLevel(), level);
    }
    EXPECT_EQ(requests.back(), (std::pair<int, std::string>{13, "\"unlock:CHARACTER_CHANGE\""}));
    EXPECT_FALSE(game.messageQueue().hasOpenRequest()) << "nothing waits for the trait change";
    EXPECT_FALSE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN)) << "at the cap";
    EXPECT_FALSE(ask(F::UPGRADEARMY_CHECK_CAN_UPGRADE));
    tap(W::WINDOWS_ARMY, "barrackUpgrade");
    EXPECT_EQ(game.swordsmanLevel(), 6);
    // A set answer holds over the state.
    game.setFlag(sim::NativeFlag::SWORDSMAN_CAN_UPGRADE_FURTHER, true);
    EXPECT_TRUE(ask(F::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN));
}

// The workshop's items change as they are put in, strengthened, inlaid and washed, and the gem shows only once
// the inlay item is in; the sweep's speed-up button only once a star sweep runs; the army window's tabs swap
// the formation and mercenary panels under the unit list; the mercenary help is drawn over the army window;
// the campaign window's activity item shows on its tab; a drag played with the flag true removes itself after
// three rounds, one played with false goes on.
TEST_F(SimFlows, GrowthControlsChangeWhatTheGuidesPointAtNext) {
    game.openWindow(W::WINDOWS_WORKSHOP);
    tap(W::WINDOWS_WORKSHOP, "strength");
    EXPECT_EQ(game.workshopItemState("strength"), "") << "nothing in, nothing strengthened";
    tap(W::WINDOWS_WORKSHOP, "strengthItem");
    tap(W::WINDOWS_WORKSHOP, "strengthPutIn");
    tap(W::WINDOWS_WORKSHOP, "strength");
    tap(W::WINDOWS_WORKSHOP, "strength");
    EXPECT_EQ(game.workshopItemState("strength"), "+2");
    tap("NOVICE_WORKSHOP_TABS_ITEM_INLAY");
    EXPECT_FALSE(query(F::INLAY_GEM_ITEM));
    tap(query(F::INLAY_WEAPON_ITEM, {2}));
    EXPECT_FALSE(query(F::INLAY_GEM_ITEM)) << "chosen, not in";
    tap("NOVICE_WORKITEM_PUON_BTN");
    ASSERT_TRUE(query(F::INLAY_GEM_ITEM));
    tap(query(F::INLAY_GEM_ITEM));
    tap("NOVICE_WORKITEM_PUON_BTN");
    EXPECT_EQ(game.workshopItemState("inlay"), "gem");
    EXPECT_FALSE(query(F::INLAY_GEM_ITEM)) << "the gem went into the item";
    tap("NOVICE_WORKSHOP_TABS_ITEM_WASH");
    tap(query(F::WASH_WEAPON_ITEM, {3}));
    tap("NOVICE_WORKITEM_PUON_BTN");
    tap("NOVICE_STRENGTH_PANEL_STRENGTH_BTN");
    EXPECT_EQ(game.workshopItemState("wash"), "washed");
    game.closeAllWindows();

    game.openWindow(W::WINDOWS_SWEEP);
    EXPECT_FALSE(game.findNoviceNode("NOVICE_SWEEP_SPEEDUP_BTN"));
    tap("NOVICE_STORY_SWEEP_STAR_SWEEP");
    EXPECT_EQ(game.sweepsStarted(), 1);
    tap("NOVICE_SWEEP_SPEEDUP_BTN");
    EXPECT_EQ(game.sweepsSpedUp(), 1);
    game.closeAllWindows();

    game.openWindow(W::WINDOWS_ARMY);
    EXPECT_TRUE(game.findNoviceNode("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1"));
    tap("NOVICE_ARMY_WINDOW_TABS_ITEM_MERCENARY");
    EXPECT_TRUE(game.windowControl(W::WINDOWS_ARMY, "mercenaryList")->isRunning());
    EXPECT_FALSE(game.findNoviceNode("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1"));
    EXPECT_TRUE(game.findNoviceNode("NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN")) << "the unit list stays";
    g_CppFun(F::MAIN_SHOW_MERCENARY_HELP);
    EXPECT_TRUE(game.window(W::WINDOWS_ARMY)->getChildByName("mercenaryHelp"));
    tap("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1"));
    game.closeAllWindows();

    game.openWindow(W::WINDOWS_STORY);
    EXPECT_FALSE(game.findNoviceNode("NOVICE_STORYNEW_WINDOW_ACTIVE_ITEM"));
    tap("NOVICE_STORYNEW_WINDOW_TABITEM_ACTIVITY");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_STORYNEW_WINDOW_ACTIVE_ITEM"));

    std::vector<engine::NodePtr> drags;
    for (bool threeRounds : {true, false}) {
        engine::NodePtr drag = query(F::ARMY_CREATE_NOVICE_DRAG);
        director->getRunningScene()->addChild(drag);
        g_CppFun(F::ARMY_PLAY_NOVICE_DRAG, drag, 100, 100, 600, 400, threeRounds, 1);
        drags.push_back(drag);
    }
    director->advance(4.7);
    EXPECT_TRUE(drags[0]->getParent()) << "still in its third round";
    director->advance(0.2);
    EXPECT_FALSE(drags[0]->getParent());
    director->advance(10);
    EXPECT_TRUE(drags[1]->getParent()) << "loops until removed";
}

} // namespace

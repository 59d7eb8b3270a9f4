// The simulated game's screens, HUD, menus, pop-ups and windows stand at local z-order 0 in opening order:
// the one opened last is drawn on top and asked first, so a guide layer added after them all sees the tap
// before any of them, on every screen.
#include "sim/NativeGame.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct SimZOrder : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    void SetUp() override { director->setRenderEnabled(false); }
    void TearDown() override { engine::Director::reset(); }

    // Every node of the scene's top two levels stands at z 0.
    void expectAllAtZeroZ() {
        for (const auto& child : game.scene()->getChildren()) {
            EXPECT_EQ(child->getLocalZOrder(), 0) << child->getName();
            if (child->getTag() != MAIN_SCENE_LAYER_TAG) continue;
            for (const auto& part : child->getChildren()) EXPECT_EQ(part->getLocalZOrder(), 0) << part->getName();
        }
    }
    // A guide layer added last to the running scene, claiming nothing: true when it is asked first.
    bool guideSeesTapFirst(engine::Vec2 p) {
        auto guide = engine::Layer::create();
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [](engine::Touch*) { return true; };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, guide.get());
        game.scene()->addChild(guide);
        auto r = director->tap(p);
        guide->removeFromParent();
        return r.claimedBy.size() == 1 && r.claimedBy.front() == l;
    }
};

TEST_F(SimZOrder, EveryScreenPartStandsAtZeroAndAGuideAddedLastIsAskedFirst) {
    struct Screen {
        const char* name;
        std::function<void()> open;
        std::function<engine::NodePtr()> target; // a native control on top of that screen
    };
    const std::vector<Screen> screens = {
        {"map and its bag button", [&] { game.enterMap(); }, [&] { return game.findNoviceNode("NOVICE_MENU_BAG"); }},
        {"battle and its skill buttons", [&] { game.enterBattle(protocol::GameType::STORY, true); },
         [&] { return g_CppFun(ScriptFunType::GAME_SKILL_MENU_FIND_BY_INDEX, game.scene(), 0).asNode(); }},
        {"main city and its menu", [&] { game.enterMainCity(); },
         [&] { return game.menuButton(FunctionOpenType::WORKSHOP); }},
        {"building pop-up", [&] { game.tapBuilding(protocol::BuildingType::COUNCIL); },
         [&] { return game.findNoviceNode("NOVICE_MAIN_CITY_BUIDING_UPGRADE"); }},
        {"two windows",
         [&] {
             game.openWindow(WindowsType::WINDOWS_WORKSHOP);
             game.openWindow(WindowsType::WINDOWS_FRIEND);
         },
         [&] { return game.findNoviceNode("NOVICE_FRIEND_WINDOW_ADD_TABSITEM"); }},
        {"bag window and item tip",
         [&] {
             game.openBagWindow();
             game.pickUpWeapon(); // bag slot 0 shows grid 20, where the weapon goes
             game.closeBagWindow();
             game.openBagWindow();
             auto slot = g_CppFun(ScriptFunType::BAG_FIND_SLOT, game.bagWindow(), 0).asNode();
             director->tap(slot->convertToWorldSpace(engine::Vec2(0, 0))); // drawn around its origin
         },
         [&] { return game.findNoviceNode("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"); }},
        {"nickname dialog", [&] { g_CppFun(ScriptFunType::NICK_NAME); },
         [&] { return game.scene()->getChildByName("NicknameDialog"); }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        s.open();
        expectAllAtZeroZ();
        engine::NodePtr target = s.target();
        ASSERT_TRUE(target);
        const engine::Size size = target->getContentSize();
        engine::Vec2 p = target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        EXPECT_TRUE(guideSeesTapFirst(p));
    }
}

} // namespace

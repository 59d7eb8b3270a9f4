// The art tool's frames on the simulated game's screens: each control shows the frame of what it is, drawn
// over exactly its own box, so the guides' marks and rectangles stay where they were; the hero's look follows
// the class of the weapon picked up.
#include "sim/NativeGame.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using F = ScriptFunType;
using protocol::BuildingType;

// Fixture for the tests below. Its `game` belongs to one test at a time, as the framework builds a
// new fixture for each TEST_F, so screens entered in one test don't carry over through it into the
// next.
struct SimArt : ::testing::Test {
    sim::NativeGame game;

    // Checks that the control's drawn box (itself, or its first child when drawn around its origin) holds a
    // skin showing `frame` at the box's own size.
    void expectFrame(const engine::NodePtr& control, const std::string& frame) {
        SCOPED_TRACE(frame);
        // The ASSERT checks leave only this helper, not the test that called it: a missing control
        // is reported and the caller goes on to its next one. They also require the helper to
        // return void.
        ASSERT_TRUE(control);
        engine::NodePtr face = control;
        // A control that is no LayerColor is taken as a holder with the box as its front child, so
        // it must have at least one child, and the box must come first.
        if (!dynamic_cast<engine::LayerColor*>(control.get())) face = control->getChildren().front();
        engine::NodePtr skin = face->getChildByName("skin");
        ASSERT_TRUE(skin) << control->getName() << " shows no art";
        engine::SpriteFramePtr want = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        ASSERT_TRUE(want) << "no frame " << frame;
        engine::Size drawn;
        // The skin may be a scaled sprite or a nine-slice, and each gives its drawn size
        // differently. A sprite's is content size times scale, so 100 wide at scale 0.5 counts as
        // 50; a nine-slice is stretched to its preferred size, which is read directly.
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(skin)) {
            EXPECT_TRUE(sprite->isFrameDisplayed(want)) << control->getName();
            drawn = engine::Size(sprite->getContentSize().width * sprite->getScaleX(),
                                 sprite->getContentSize().height * sprite->getScaleY());
        } else {
            auto nine = std::dynamic_pointer_cast<engine::Scale9Sprite>(skin);
            ASSERT_TRUE(nine);
            EXPECT_EQ(nine->getSpriteFrame(), want) << control->getName();
            drawn = nine->getPreferredSize();
        }
        EXPECT_EQ(drawn, face->getContentSize()) << control->getName() << ": the art covers its box exactly";
        // Size alone would also pass for art shifted off its box, so the skin must sit at the
        // box's middle as well, in the box's own coordinates.
        EXPECT_EQ(skin->getPosition(), engine::Vec2(drawn.width / 2, drawn.height / 2));
    }
};

TEST_F(SimArt, EveryScreenDressesItsControlsInTheirFrames) {
    game.enterMap();
    // Each row holds a function rather than a node, so a control is looked up only when the loop
    // reaches its row. The functions capture by reference and must run while the map is still the
    // current screen.
    const std::vector<std::pair<std::function<engine::NodePtr()>, std::string>> map = {
        {[&] { return game.hero(); }, "scene/sim/hero_archer.png"},
        {[&] { return game.monster(4000); }, "scene/sim/goblin.png"},
        {[&] { return game.monster(4002); }, "scene/sim/goblin_chief.png"},
        {[&] { return game.monster(1008); }, "scene/sim/captain.png"},
        {[&] { return game.npc(1001); }, "scene/sim/elder.png"},
        {[&] { return game.findNoviceNode("NOVICE_MENU_BAG"); }, "ui/sim/button.png"},
        {[&] { return game.findNoviceNode("SIM_TRAVEL_CITY"); }, "ui/sim/button.png"},
    };
    for (const auto& [node, frame] : map) expectFrame(node(), frame);

    // Each campaign map, laid out to fit the window, stands on its own ground from its lower-left corner.
    std::set<const engine::Texture2D*> grounds;
    for (int mapId : {96, 99, 140}) {
        SCOPED_TRACE(mapId);
        game.enterMap(mapId);
        auto ground =
            std::dynamic_pointer_cast<engine::Sprite>(game.scene()->getChildByName("map")->getChildByName("skin"));
        ASSERT_TRUE(ground);
        // The content size is compared without any scale, unlike in expectFrame, so a smaller
        // ground scaled up to the window would fail here.
        EXPECT_EQ(ground->getContentSize(), engine::Director::getInstance()->getWinSize());
        EXPECT_EQ(ground->getPosition(), engine::Vec2(0, 0));
        // The set compares texture addresses and keeps no texture alive. If two of the three maps
        // used one texture, it would end with two entries instead of three.
        grounds.insert(ground->getTexture().get());
    }
    EXPECT_EQ(grounds.size(), 3u) << "no two maps share a ground";
    game.enterMap();

    engine::NodePtr bag = game.openBagWindow();
    expectFrame(bag, "ui/sim/window.png");
    expectFrame(bag->getChildByName("bag_slot_0"), "ui/sim/slot.png");

    game.enterBattle();
    engine::NodePtr scene = game.scene();
    expectFrame(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, scene, 0).asNode(), "scene/sim/skill_0.png");
    // An index without a skill still has to yield a node, dressed in the empty frame, not null.
    expectFrame(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, scene, 1).asNode(), "scene/sim/skill_empty.png");

    game.enterMainCity();
    expectFrame(game.building(BuildingType::COUNCIL), "scene/sim/building_council.png");
    expectFrame(game.building(BuildingType::BARRACK), "scene/sim/building_barrack.png");
    expectFrame(game.menuButton(FunctionOpenType::ARMY), "ui/sim/menu_7.png");
    game.openWindow(WindowsType::WINDOWS_ARMY);
    expectFrame(game.window(WindowsType::WINDOWS_ARMY), "ui/sim/window.png");
    expectFrame(game.windowControl(WindowsType::WINDOWS_ARMY, "description"), "ui/sim/inset.png");
    expectFrame(game.windowControl(WindowsType::WINDOWS_ARMY, "tabArmy"), "ui/sim/button.png");
    expectFrame(game.windowControl(WindowsType::WINDOWS_ARMY, "close"), "ui/sim/close.png");
    // Formation slots: the frame over the slot's box; the first holds the hero's portrait inside it, the
    // second shows its empty socket.
    for (const char* key : {"formation0", "formation1"})
        expectFrame(game.windowControl(WindowsType::WINDOWS_ARMY, key), "ui/sim/formation_slot.png");
    // The portrait is a child of its own beside the slot's skin, which is why the slot passes the
    // same frame check whether it is filled or empty.
    auto portrait = std::dynamic_pointer_cast<engine::Sprite>(
        game.windowControl(WindowsType::WINDOWS_ARMY, "formation0")->getChildByName("occupant"));
    ASSERT_TRUE(portrait);
    EXPECT_TRUE(portrait->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui/sim/portrait_archer.png")));
    // Width times scale is compared exactly, with no tolerance: 140 wide at scale 0.5 gives 70 and
    // passes.
    EXPECT_EQ(portrait->getContentSize().width * portrait->getScaleX(), 70);
    EXPECT_EQ(portrait->getPosition(), engine::Vec2(45, 45));
    EXPECT_FALSE(game.windowControl(WindowsType::WINDOWS_ARMY, "formation1")->getChildByName("occupant"));
}

// A window's title band reads its name, not its type; the window is still found by its type name.
TEST_F(SimArt, WindowsShowTheirTitles) {
    game.enterMainCity();
    const std::vector<std::pair<WindowsType, std::string>> rows = {{WindowsType::WINDOWS_UPGRADE, "Upgrade"},
                                                                   {WindowsType::WINDOWS_ARMY, "Army"},
                                                                   {WindowsType::WINDOWS_STORY, "Campaign"},
                                                                   {WindowsType::WINDOWS_SPELL, "Skills"}};
    for (const auto& [type, title] : rows) {
        engine::NodePtr window = game.openWindow(type);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->getName(), windowsTypeName(type));
        std::vector<std::string> texts;
        // Only direct children are searched, so captions nested inside the window's controls don't
        // count. The comparison below then demands exactly one label: a second one directly on the
        // window fails even if the title is right.
        for (const auto& child : window->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->getString());
        EXPECT_EQ(texts, std::vector<std::string>{title});
    }
    // Controls read in words too.
    const std::vector<std::pair<std::string, std::string>> captions = {
        {"tabArmy", "Army"}, {"barrackUpgrade", "Barrack upgrade"}, {"description", "Description"}};
    // These lookups rely on the army window opened by the loop above, which this test doesn't
    // close.
    for (const auto& [key, caption] : captions) {
        engine::NodePtr face = game.windowControl(WindowsType::WINDOWS_ARMY, key);
        ASSERT_TRUE(face) << key;
        std::string shown;
        // The last label found wins, and a face without one leaves the text empty, which fails
        // against each caption here.
        for (const auto& child : face->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) shown = label->getString();
        EXPECT_EQ(shown, caption) << key;
    }
}

TEST_F(SimArt, TheHeroLooksLikeTheClassOfTheWeaponPickedUp) {
    // The last row is a weapon id that leaves the hero an archer, the look the map also shows
    // before any pick-up.
    const std::vector<std::pair<int, std::string>> rows = {
        {11401, "warrior"}, {13401, "mage"}, {12401, "archer"}, {99999, "archer"}};
    for (const auto& [weapon, cls] : rows) {
        // A new game for each row keeps the weapon of the previous row from deciding this one's
        // look.
        sim::NativeGame fresh;
        fresh.enterMap();
        fresh.pickUpWeapon(weapon);
        expectFrame(fresh.hero(), "scene/sim/hero_" + cls + ".png");
        // Entering the map again checks that the look outlasts the screen on which the weapon was
        // picked up.
        fresh.enterMap();
        expectFrame(fresh.hero(), "scene/sim/hero_" + cls + ".png");
        fresh.attackMonster(4000);
        // One frame is stepped between the attack and the first look at the battle. If the battle
        // isn't with monster 4000 by then, the ASSERT ends the whole test, remaining rows
        // included.
        engine::Director::getInstance()->stepFrame();
        ASSERT_EQ(fresh.battleMonster(), 4000);
        engine::NodePtr ground = fresh.scene()->getChildByName("battle");
        ASSERT_TRUE(ground);
        int fighters = 0;
        auto want = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("scene/sim/fighter_" + cls + ".png");
        for (const auto& child : ground->getChildren()) {
            // A child without a skin, or with one that isn't a sprite, gives null here and is
            // passed over.
            auto skin = std::dynamic_pointer_cast<engine::Sprite>(child->getChildByName("skin"));
            if (skin && skin->isFrameDisplayed(want)) ++fighters;
        }
        // Zero would mean the hero fights in another class's look, two that another fighter wears
        // his.
        EXPECT_EQ(fighters, 1) << "the hero fights as a " << cls;
    }
}

} // namespace

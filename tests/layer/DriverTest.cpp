// The test and demo driver on the simulated game: taps by "NOVICE_" name, node and point, typing and
// dragging, waits on the driven clock that fail naming what they awaited, and the ordered boundary trace.
//
//   running scene (main city)
//   ├── building menu ── NOVICE_MAIN_CITY_BUIDING_UPGRADE   (tapped by name: the upgrade window opens)
//   ├── "field" TextField at (300, 300), 200 x 40           (typed into by name, then as a password field)
//   └── "pad" 400 x 200 at (400, 50), a touch listener      (dragged across)
#include "driver/Driver.h"

#include "native/Bridge.h"
#include "native/Drama.h"
#include "native/Hooks.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Touch.h"
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using F = ScriptFunType;

struct DriverTest : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    // Must stay above the driver, which is built from it: members are constructed in the order
    // they are declared and destroyed in reverse.
    sim::NativeGame game;
    driver::Driver d{game};

    void SetUp() override {
        director->setRenderEnabled(false);
        game.enterMainCity();
        // Drops whatever entering the city traced, so each test starts from an empty trace.
        d.clearTrace();
    }
    // The hook table is reached through a global function and outlives the fixture, so a lambda
    // set by one test would otherwise still be called in the next.
    void TearDown() override { native::resetLayerHooks(); }

    // Runs a step and returns the message of its DriverError. A step that passes gives "no
    // failure", which then shows up in the failed comparison; other exceptions go through to the
    // test framework.
    std::string failureOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const driver::DriverError& e) {
            return e.what();
        }
        return "no failure";
    }
};

TEST_F(DriverTest, TapsANamedControlAndTracesWhatFollowsInCallOrder) {
    // A hook that asks the bridge: the hook line, then the bridge call with its answer, after the tap.
    native::layerHooks().onBagWindowEnter = [](const engine::NodePtr&) { g_CppFun(F::CHECK_FINISH_NOVICE, 7, true); };
    // Fixes the answer the hook's bridge call gets, which the trace below shows as "-> true".
    game.overrideAnswer(F::CHECK_FINISH_NOVICE, native::BridgeValue(true));
    // Opens the building's menu, which holds the control tapped by name next; the trace of this
    // preparation is then cleared.
    game.tapBuilding(protocol::BuildingType::COUNCIL);
    d.clearTrace();
    d.tap("NOVICE_MAIN_CITY_BUIDING_UPGRADE");
    EXPECT_TRUE(game.isWindowOpen(WindowsType::WINDOWS_UPGRADE));
    d.note("bag");
    game.openBagWindow();
    // The bridge line follows the hook line because the call is made from inside the hook. The
    // note stands as plain text, without a prefix.
    EXPECT_EQ(d.trace(), (std::vector<std::string>{
                             "tap NOVICE_MAIN_CITY_BUIDING_UPGRADE",
                             "bag",
                             "hook onBagWindowEnter(node<BagWindow>)",
                             "bridge CHECK_FINISH_NOVICE(7, true) -> true",
                         }));

    EXPECT_EQ(failureOf([&] { d.tap("NOVICE_NOT_THERE"); }), "no running control is registered as NOVICE_NOT_THERE");
    // Created but never added to a scene, so the driver has no place on the screen to tap.
    auto offScreen = engine::Node::create();
    offScreen->setName("loose");
    EXPECT_EQ(failureOf([&] { d.tap(offScreen); }), "tap node<loose>: the node is not on the screen");
    EXPECT_EQ(failureOf([&] { d.tapHighlightedTarget(); }),
              "tap the highlighted target: no highlighted target on the screen");
}

TEST_F(DriverTest, WaitsOnTheDrivenClockAndFailsNamingWhatItAwaited) {
    game.setDramaSeconds(0.5f);
    bool ended = false;
    // The callback gets a number, and -1 is the one that marks the end of the dialogue.
    native::playDrama(7, [&](int no) { ended = no == -1; });
    // The dialogue lasts 0.5 x 60 = 30 frames, so a limit of 10 must run out first. The failed
    // wait still moves the clock on by those frames.
    EXPECT_EQ(failureOf([&] {
                  d.waitUntil(
                      "the dialogue to end", [&] { return ended; }, 10);
              }),
              "waited 10 frames for the dialogue to end");
    const uint64_t before = director->getFrameCount();
    // No limit is given here, so the default one applies and has to cover the roughly 20 frames
    // that remain.
    d.waitUntil("the dialogue to end", [&] { return ended; });
    // Half a second at 60 frames a second, 10 of them spent above.
    EXPECT_NEAR(double(director->getFrameCount() - before), 20.0, 2.0);
    // The condition is checked before any frame is spent: with a limit of 0, one that already
    // holds passes and one that does not fails at once.
    d.waitUntil(
        "what already holds", [] { return true; }, 0);
    EXPECT_EQ(failureOf([&] {
                  d.waitUntil(
                      "a condition that never holds", [] { return false; }, 0);
              }),
              "waited 0 frames for a condition that never holds");
}

TEST_F(DriverTest, TypesIntoANamedFieldMasksPasswordsAndDrags) {
    auto field = engine::ui::TextField::create("name", "fonts/Marker Felt.ttf", 20);
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(engine::Size(200, 40));
    field->setPosition(engine::Vec2(300, 300));
    game.scene()->addChild(field, 100);
    // Lets the driver find the field by name; the later call passes the node itself, so both ways
    // are covered.
    game.registerNoviceNode("NOVICE_TEST_NAME", field);

    d.type("NOVICE_TEST_NAME", "Aria");
    EXPECT_EQ(field->getString(), "Aria");
    field->setPasswordEnabled(true);
    // Typing adds to the text already there, hence "Arias3cret" below.
    d.type(field, "s3cret");
    EXPECT_EQ(field->getString(), "Arias3cret");

    auto pad = engine::Node::create();
    pad->setContentSize(engine::Size(400, 200));
    pad->setPosition(engine::Vec2(400, 50));
    game.scene()->addChild(pad, 100);
    std::vector<std::string> touches;
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the listener would get neither the moves nor
    // the end. It checks no bounds itself.
    listener->onTouchBegan = [&](engine::Touch* t) {
        touches.push_back("began " + std::to_string(int(t->getLocation().x)));
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* t) {
        touches.push_back("moved " + std::to_string(int(t->getLocation().x)));
    };
    listener->onTouchEnded = [&](engine::Touch* t) {
        touches.push_back("ended " + std::to_string(int(t->getLocation().x)));
    };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, pad.get());
    // 200 points in 4 steps makes 50 a step: 550, 600, 650, 700. The touch then ends where the
    // last move left it.
    d.drag(engine::Vec2(500, 100), engine::Vec2(700, 100), 4);
    EXPECT_EQ(touches,
              (std::vector<std::string>{"began 500", "moved 550", "moved 600", "moved 650", "moved 700", "ended 700"}));

    // Builds the text the trace uses for a node that was passed directly instead of by name.
    auto nameLine = [](const engine::NodePtr& n) { return native::BridgeValue(n).toString(); };
    // Typing taps the field first, so each type line follows a tap line. The password appears as
    // three stars though it has six characters, so not even its length shows.
    EXPECT_EQ(d.trace(), (std::vector<std::string>{"tap NOVICE_TEST_NAME", "type NOVICE_TEST_NAME \"Aria\"",
                                                   "tap " + nameLine(field), "type " + nameLine(field) + " \"***\"",
                                                   "drag (500, 100) -> (700, 100)"}));
    EXPECT_EQ(failureOf([&] { d.type(pad, "x"); }), "type " + nameLine(pad) + ": not a text field");
}

} // namespace

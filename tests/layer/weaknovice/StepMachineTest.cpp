// The step machine on a synthetic table of two native buttons, in the running scene:
//
//   running scene
//   ├── button A "NOVICE_TEST_A" at (200, 200) 100 x 50   (probes: inside (250, 225), edge (200, 200),
//   ├── button B "NOVICE_TEST_B" at (600, 400) 100 x 50    outside (700, 600))
//   └── the guide (step 1 marks A, step 2 marks B 0.2 s later)
//
// Touch rule by tap rule and probe, two taps in a delay, the native finished check with the test switch off and
// on, move to top keeping listener and pending delay, the scene replaced during a delay, finish once.
#include "GuideFixture.h"

#include "ui/weaknovice/StepGuide.h"

#include "engine/LayerColor.h"
#include "engine/Scene.h"

namespace {

using namespace steps;
using F = ScriptFunType;

class TestGuide : public StepGuide {
public:
    static std::shared_ptr<TestGuide> create(const Table& table) {
        auto g = std::shared_ptr<TestGuide>(new TestGuide(table));
        g->init();
        g->noviceType = Novice::WeakNoviceType::ARENA;
        return g;
    }

protected:
    explicit TestGuide(const Table& table) : StepGuide(table) {}
};

class StepMachineTest : public guidetest::GuideFixture {
protected:
    std::vector<std::string> taps;
    int ends = 0;

    void SetUp() override {
        GuideFixture::SetUp();
        game.enterMainCity();
        addButton("NOVICE_TEST_A", {200, 200});
        addButton("NOVICE_TEST_B", {600, 400});
        clearTrace();
    }
    void addButton(const std::string& name, engine::Vec2 at) {
        auto b = engine::LayerColor::create(engine::Color4B{200, 100, 0, 255}, 100, 50);
        b->setPosition(at);
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        engine::Node* raw = b.get();
        l->onTouchBegan = [this, raw, name](engine::Touch* t) {
            engine::Vec2 p = raw->convertToNodeSpace(t->getLocation());
            bool in = p.x >= 0 && p.y >= 0 && p.x <= 100 && p.y <= 50;
            if (in) taps.push_back(name);
            return in;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, raw);
        director->getRunningScene()->addChild(b);
        game.registerNoviceNode(name, b);
    }
    static Step row(int n, const char* target, Tap tap, float delay = 0) {
        return {.number = n, .method = "pointTest", .delay = delay, .target = node(target), .tap = tap};
    }
    std::shared_ptr<TestGuide> start(const Table& table) {
        auto g = TestGuide::create(table);
        g->evtFinish.attach(g, [this] { ++ends; });
        g->show();
        return g;
    }
};

TEST_F(StepMachineTest, TouchRuleByTapRuleAndProbe) {
    struct Case {
        const char* name;
        std::optional<Tap> tap; // none: a bubble-only step 1
        engine::Vec2 probe;
        bool betweenSteps; // the probe comes during step 2's delay
        bool advances, reachesNative;
    } cases[] = {
        {"passed, inside", Tap::PASSED, {250, 225}, false, true, true},
        {"passed, edge", Tap::PASSED, {200, 200}, false, true, true},
        {"passed, outside", Tap::PASSED, {700, 600}, false, false, false},
        {"passed, between steps", Tap::PASSED, {250, 225}, true, false, false},
        {"consumed, inside", Tap::CONSUMED, {250, 225}, false, true, false},
        {"consumed, edge", Tap::CONSUMED, {200, 200}, false, true, false},
        {"consumed, outside", Tap::CONSUMED, {700, 600}, false, false, false},
        {"event, inside", Tap::EVENT, {250, 225}, false, false, true},
        {"event, outside", Tap::EVENT, {700, 600}, false, false, false},
        {"bubble only, on a control", std::nullopt, {250, 225}, false, true, true},
        {"bubble only, anywhere", std::nullopt, {700, 600}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step first = row(1, "NOVICE_TEST_A", c.tap.value_or(Tap::PASSED));
        if (!c.tap) {
            first.target = none();
            first.place = noMask();
            first.missing = Missing::CANNOT;
            first.bubble = {Bubble::LEFT_DOWN, "weaknovice_test"};
        }
        Table table{.guide = "TestGuide", .steps = {first, row(2, "NOVICE_TEST_B", Tap::PASSED, 0.2f)}};
        auto g = start(table);
        ASSERT_EQ(g->currStep, 1);
        ASSERT_TRUE(g->touchEnable);
        if (c.betweenSteps) {
            d->tapAt({250, 225});
            taps.clear();
        }
        d->tapAt(c.probe);
        EXPECT_EQ(g->currStep, (c.advances || c.betweenSteps) ? 2 : 1);
        EXPECT_EQ(!taps.empty(), c.reachesNative);
        d->advance(0.3);
        ASSERT_TRUE(g->mask);
        EXPECT_EQ(g->mask->getRect().origin.x, (c.advances || c.betweenSteps) ? 600 : 200) << "step 2 after its delay";
        g->finish();
        taps.clear();
    }
}

TEST_F(StepMachineTest, TwoTapsInADelayAdvanceOnce) {
    Table table{.guide = "TestGuide",
                .steps = {row(1, "NOVICE_TEST_A", Tap::PASSED), row(2, "NOVICE_TEST_B", Tap::PASSED, 0.2f),
                          row(3, "NOVICE_TEST_A", Tap::PASSED, 0.2f)}};
    auto g = start(table);
    d->tapAt({250, 225});
    d->tapAt({250, 225});
    d->tapAt({650, 425});
    d->advance(0.3);
    EXPECT_EQ(g->currStep, 2);
    EXPECT_EQ(taps, (std::vector<std::string>{"NOVICE_TEST_A"}));
    EXPECT_TRUE(g->touchEnable);
}

TEST_F(StepMachineTest, NativeFinishedCheckWithTheTestSwitchOffAndOn) {
    Table table{.guide = "TestGuide", .check = Check::FLAG_TRUE, .steps = {row(1, "NOVICE_TEST_A", Tap::PASSED)}};
    game.setGuideShown(4, true);
    for (bool testMode : {false, true}) {
        SCOPED_TRACE(testMode);
        g_isTestMode = testMode;
        ends = 0;
        clearTrace();
        auto g = start(table);
        EXPECT_EQ(g->getParent() != nullptr, testMode);
        EXPECT_EQ(ends, testMode ? 0 : 1);
        EXPECT_EQ(sent().size(), 1u) << "the done flag goes out either way";
        g->finish();
        EXPECT_EQ(ends, 1);
    }
    g_isTestMode = false;
    EXPECT_EQ(traced({F::CHECK_FINISH_NOVICE}).front(), "bridge CHECK_FINISH_NOVICE(4, true) -> true");
}

TEST_F(StepMachineTest, MoveToTopKeepsListenerAndPendingDelay) {
    Table table{
        .guide = "TestGuide",
        .steps = {
            row(1, "NOVICE_TEST_A", Tap::PASSED),
            {.number = 2, .method = "pointTest", .delay = 0.2f, .target = node("NOVICE_TEST_B"), .z = Z::MOVE_TO_TOP},
            row(3, "NOVICE_TEST_A", Tap::PASSED, 0.2f)}};
    auto g = start(table);
    g->setLocalZOrder(7);
    d->tapAt({250, 225});
    // A native window opened by the tap lies above the guide until the move to top.
    auto window = engine::LayerColor::create(engine::Color4B{0, 0, 80, 255}, 1280, 800);
    director->getRunningScene()->addChild(window, 7);
    d->advance(0.3);
    ASSERT_EQ(g->currStep, 2);
    EXPECT_EQ(g->getParent(), director->getRunningScene().get());
    EXPECT_EQ(director->getRunningScene()->getChildren().back(), g);
    EXPECT_EQ(g->getLocalZOrder(), 7);
    d->tapAt({650, 425}); // the listener still works: step 3 is pending
    d->advance(0.3);
    EXPECT_EQ(g->currStep, 3);
    EXPECT_TRUE(g->mask);
    EXPECT_EQ(ends, 0);
}

TEST_F(StepMachineTest, SceneReplacedInADelayDrawsNothingAndEndsOnce) {
    Table table{.guide = "TestGuide",
                .steps = {row(1, "NOVICE_TEST_A", Tap::PASSED), row(2, "NOVICE_TEST_B", Tap::PASSED, 0.2f)}};
    std::weak_ptr<TestGuide> weak;
    {
        auto g = start(table);
        weak = g;
        d->tapAt({250, 225});
    }
    game.enterMap(1);
    d->advance(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(sent(), (std::vector<std::string>{"send CS_GUIDE_SET_FLAG(4)", "send CS_GUIDE_SET_FLAG(4)"}));
}

TEST_F(StepMachineTest, FinishTwiceSendsOneReport) {
    Table table{.guide = "TestGuide", .steps = {row(1, "NOVICE_TEST_A", Tap::PASSED)}};
    auto g = start(table);
    g->evtFinish.attach(g, [] { g_CppFun(ScriptFunType::WEAKNOVICE_MESSAGE_FINISH, "twice"); });
    g->finish();
    g->finish();
    EXPECT_EQ(ends, 1);
    std::vector<std::string> reports;
    for (const auto& line : traced({F::WEAKNOVICE_MESSAGE_FINISH}))
        if (line.rfind("bridge ", 0) == 0) reports.push_back(line);
    EXPECT_EQ(reports, (std::vector<std::string>{"bridge WEAKNOVICE_MESSAGE_FINISH(\"twice\")"}));
    EXPECT_EQ(sent().size(), 2u) << "the done flag at show and at finish";
}

} // namespace

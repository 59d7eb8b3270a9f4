// Building-open base, through a test-only member that marks its step 1 and advances on a tap: the skip rule,
// the opening timeline (pan, hidden building, reveal beside it, step 1 once), every touch claimed until step
// 1, no building, and delays bound to the guide.
#include "GuideFixture.h"

#include "ui/weaknovice/BuildingOpenBase.h"

#include "engine/Scene.h"

namespace {

using F = ScriptFunType;
using W = Novice::WeakNoviceType;
using protocol::BuildingType;

// A member with one step: step 1 marks the time it was drawn and waits for its advancing tap.
class TestMember : public BuildingOpenBase {
public:
    static std::shared_ptr<TestMember> create(BuildingType building, W type) {
        auto m = engine::Node::createNode<TestMember>();
        m->buildingType = building;
        m->noviceType = type;
        m->_findBuilding();
        return m;
    }
    void pointBuilding() override {
        BuildingOpenBase::pointBuilding();
        ++pointed;
        touchEnable = true;
    }
    void nextStep() override {
        touchEnable = false;
        ++advanced;
    }
    int pointed = 0, advanced = 0;

protected:
    TestMember() = default;
    friend class engine::Node;
};

class BuildingOpenBaseTest : public guidetest::GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        game.enterMainCity();
        clearTrace();
    }
    // Frames until the member has drawn step 1 (or the bound runs out); the seconds they took.
    double untilPointed(TestMember& m, int frameBound = 600) {
        int frames = 0;
        while (!m.pointed && frames < frameBound) {
            director->stepFrame();
            ++frames;
        }
        return frames / 60.0;
    }
};

TEST_F(BuildingOpenBaseTest, OpeningTimeline) {
    for (BuildingType type : {BuildingType::ARENA, BuildingType::BARRACK}) {
        SCOPED_TRACE(static_cast<int>(type));
        game.enterMainCity();
        clearTrace();
        engine::NodePtr building = game.building(type);
        const engine::Vec2 at = building->getPosition();
        auto guide = TestMember::create(type, type == BuildingType::ARENA ? W::ARENA : W::NONE);
        int ends = 0;
        guide->evtFinish.attach(guide, [&] { ++ends; });
        guide->show();
        EXPECT_EQ(guide->getParent(), game.scene().get());
        // A tap in the opening reaches neither the guide's steps nor the native screen.
        const size_t tapped = game.tappedControls().size();
        const auto r = director->tap(building->convertToWorldSpace(engine::Vec2(10, 10)));
        ASSERT_EQ(r.claimedBy.size(), 1u);
        EXPECT_EQ(r.claimedBy.front(), guide->listener);
        EXPECT_EQ(game.tappedControls().size(), tapped);
        director->advance(0.1);
        EXPECT_FALSE(building->isVisible());
        const double seconds = 0.1 + untilPointed(*guide);
        // An action advances in the frame it starts in: the 0.8 s reveal ends one frame early on the clock.
        EXPECT_GE(seconds, 1.6 - 1.0 / 60 - 1e-6);
        EXPECT_LT(seconds, 1.7);
        EXPECT_TRUE(building->isVisible());
        ASSERT_TRUE(guide->revealSprite());
        EXPECT_EQ(guide->revealSprite()->getParent(), building->getParent());
        EXPECT_EQ(guide->revealSprite()->getPosition(), at + engine::Vec2(type == BuildingType::BARRACK ? 100 : 50, 0));

        std::vector<std::string> want{"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()"};
        if (type == BuildingType::ARENA) want.push_back("send CS_GUIDE_SET_FLAG(4)");
        want.push_back("bridge MAIN_SET_VIEW_POINT(" + native::BridgeValue(static_cast<double>(at.x)).toString() +
                       ", " + native::BridgeValue(static_cast<double>(at.y)).toString() + ", 0.3)");
        EXPECT_EQ(traced({F::MAIN_CLOSE_ALL_BASE_WINDOW, F::MAIN_CLOSE_ALL_TIP_INFO, F::MAIN_SET_VIEW_POINT}), want);

        // Step 1 once; its tap advances and goes on to the screen.
        director->advance(2);
        EXPECT_EQ(guide->pointed, 1);
        const auto step = director->tap(building->convertToWorldSpace(engine::Vec2(10, 10)));
        EXPECT_EQ(guide->advanced, 1);
        EXPECT_NE(step.claimedBy.front(), guide->listener);
        guide->finish();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(guide->getParent());
    }
}

TEST_F(BuildingOpenBaseTest, SkipRuleTestModeAndNone) {
    struct Row {
        const char* name;
        W type;
        bool doneFlag, testMode;
        bool runs;
        std::vector<std::string> trace;
    };
    const std::vector<Row> rows = {
        {"done, outside test mode", W::ARENA, true, false, false, {"send CS_GUIDE_SET_FLAG(4)"}},
        {"done, in test mode",
         W::ARENA,
         true,
         true,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "send CS_GUIDE_SET_FLAG(4)"}},
        {"not done",
         W::ARENA,
         false,
         false,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "send CS_GUIDE_SET_FLAG(4)"}},
        {"NONE is never skipped and records nothing",
         W::NONE,
         true,
         false,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.openWindow(WindowsType::WINDOWS_MAIL);
        Novice::flags[static_cast<int>(row.type)] = row.doneFlag;
        g_isTestMode = row.testMode;
        clearTrace();
        auto guide = TestMember::create(BuildingType::ARENA, row.type);
        int ends = 0;
        guide->evtFinish.attach(guide, [&] { ++ends; });
        guide->show();
        EXPECT_EQ(traced({F::MAIN_CLOSE_ALL_BASE_WINDOW, F::MAIN_CLOSE_ALL_TIP_INFO}), row.trace);
        EXPECT_EQ(guide->getParent() != nullptr, row.runs);
        EXPECT_EQ(game.isWindowOpen(WindowsType::WINDOWS_MAIL), !row.runs);
        EXPECT_EQ(ends, row.runs ? 0 : 1);
        guide->finish();
        EXPECT_EQ(ends, 1);
        g_isTestMode = false;
    }
}

TEST_F(BuildingOpenBaseTest, NoBuildingEndsWhenThePanIsDueAndADestroyedGuideDrawsNothing) {
    game.overrideAnswer(F::MAIN_GET_BUILDING_BY_TYPE, native::BridgeValue());
    auto none = TestMember::create(BuildingType::ARENA, W::ARENA);
    game.clearOverride(F::MAIN_GET_BUILDING_BY_TYPE);
    int ends = 0;
    none->evtFinish.attach(none, [&] { ++ends; });
    none->show();
    director->stepFrame();
    EXPECT_EQ(ends, 0);
    director->advance(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(none->getParent());
    EXPECT_EQ(none->pointed, 0);

    // A guide removed in the middle of its opening: its delays and the reveal's last call are dropped.
    for (double at : {0.05, 0.5, 1.2}) {
        SCOPED_TRACE(at);
        game.enterMainCity();
        auto guide = TestMember::create(BuildingType::MAZE, W::MAZE);
        guide->show();
        director->advance(at);
        std::weak_ptr<TestMember> weak = guide;
        guide->removeFromParent();
        guide.reset();
        EXPECT_TRUE(weak.expired());
        director->advance(2);
        EXPECT_TRUE(errors.empty());
    }
}

} // namespace

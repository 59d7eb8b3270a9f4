// The front end's main city: the buildings' 20-point tap test, the map drag and its per-axis clamp, and the
// order in which buildings lie.
#include "scene/mian/MainScene.h"
#include "layer/MainMenu.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Vec2;

class MainCityTest : public ::testing::Test {
protected:
    engine::Director* d = engine::Director::getInstance();
    MainScenePtr scene;

    void SetUp() override {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
        d->setRenderEnabled(false);
        engine::Log::startCapture();
        scene = MainScene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        engine::Log::stopCapture();
        engine::Director::reset();
    }

    const CityMapPtr& map() const { return scene->getCityLayer()->getMap(); }
    CityBuildingPtr building(const std::string& type) const { return scene->getCityLayer()->getBuilding(type); }
    static Vec2 centreOf(const engine::NodePtr& node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }
    size_t callbacks() const {
        return size_t(std::count(engine::Log::captured().begin(), engine::Log::captured().end(), "callback"));
    }
    // One touch through the given window points: began at the first, moved through the rest, ended at the last.
    void stroke(const std::vector<Vec2>& points) {
        d->touchBegan(points.front());
        for (size_t i = 1; i < points.size(); ++i) d->touchMoved(points[i]);
        d->touchEnded(points.back());
    }
};

TEST_F(MainCityTest, BuildsTheMapAndTheThirteenBuildingsInOrder) {
    const auto& buildings = scene->getCityLayer()->getBuildings();
    ASSERT_EQ(buildings.size(), 13u);
    EXPECT_EQ(buildings.front()->getType(), "BUILDING_COUNCIL");
    EXPECT_EQ(buildings.back()->getType(), "BUILDING_FARM");
    for (const auto& b : buildings) {
        SCOPED_TRACE(b->getType());
        EXPECT_EQ(b->getParent(), map().get());
        EXPECT_EQ(b->getTitleLabel()->getString(), b->getType());
        EXPECT_EQ(b->getPosition(), CityBuilding::findType(b->getType())->mapPosition);
        // Every building lies inside the map with its whole image.
        const engine::Rect box = b->getButton()->getBoundingBox();
        EXPECT_GE(b->getPosition().x - box.size.width / 2, 0);
        EXPECT_LE(b->getPosition().x + box.size.width / 2,
                  map()->getLeftImage()->getContentSize().width + map()->getRightImage()->getContentSize().width);
        EXPECT_LE(b->getPosition().y + box.size.height / 2, map()->getLeftImage()->getContentSize().height);
    }
    EXPECT_EQ(building("BUILDING_FARM")->getButton()->getNormalImage().getName(), "scene/main/building/slave_n.png");
    EXPECT_EQ(map()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(map()->getRightImage()->getPosition().x, map()->getLeftImage()->getContentSize().width);
    EXPECT_NE(MainMenu::create(), nullptr);
}

// The finger may stray 20 points in x and in y; further in either axis, even once, cancels the tap.
TEST_F(MainCityTest, TapTestAllowsTwentyPointsPerAxis) {
    auto council = building("BUILDING_COUNCIL");
    map()->setPosition(-200, -600); // the council in view
    const Vec2 c = centreOf(council->getButton());
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        bool taps;
    };
    const std::vector<Case> cases = {
        {"still", {}, true},           {"(20, 20)", {{20, 20}}, true}, {"(-20, -20)", {{-20, -20}}, true},
        {"(21, 0)", {{21, 0}}, false}, {"(0, 21)", {{0, 21}}, false},  {"past 20 and back", {{25, 0}, {0, 0}}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Each move is undone on the map so that the button stays where the case expects it.
        map()->setPosition(-200, -600);
        const size_t before = callbacks();
        std::vector<Vec2> points = {c};
        for (Vec2 m : k.moves) points.push_back(c + m);
        d->touchBegan(points.front());
        EXPECT_TRUE(council->isArmed());
        for (size_t i = 1; i < points.size(); ++i) d->touchMoved(points[i]);
        d->touchEnded(points.back());
        EXPECT_EQ(callbacks() - before, k.taps ? 1u : 0u);
    }
}

TEST_F(MainCityTest, ATouchBegunOffEveryBuildingNeverTaps) {
    const Vec2 grass(930, 40); // no building's image reaches the window's bottom-right corner at (0, 0)
    for (const auto& b : scene->getCityLayer()->getBuildings())
        ASSERT_FALSE(b->getButton()->hitTest(grass)) << b->getType();
    const Vec2 barrack = centreOf(building("BUILDING_BARRACK")->getButton());
    stroke({grass, barrack});
    map()->setPosition(0, 0);
    stroke({grass, grass + Vec2(5, 5), grass});
    EXPECT_EQ(callbacks(), 0u);
}

TEST_F(MainCityTest, ADragBegunOnABuildingMovesTheMapAndTapsNothing) {
    const Vec2 c = centreOf(building("BUILDING_BARRACK")->getButton());
    stroke({c, c + Vec2(-30, -10), c + Vec2(-130, -60)});
    EXPECT_EQ(map()->getPosition(), Vec2(-130, -60));
    EXPECT_EQ(callbacks(), 0u);
}

// Each axis is clamped by itself: the lower bound puts the second image's right edge on the window's right
// edge and the first image's top on the window's top; the upper bound is (0, 0).
TEST_F(MainCityTest, DragClampsEachAxisAtBothBounds) {
    const engine::Size win = d->getWinSize();
    const float mapW = map()->getLeftImage()->getContentSize().width + map()->getRightImage()->getContentSize().width;
    const float mapH = map()->getLeftImage()->getContentSize().height;
    const Vec2 lower(win.width - mapW, win.height - mapH);
    EXPECT_EQ(map()->getLowerBound(), lower);
    const Vec2 p(480, 320);
    map()->setPosition(-100, -100);
    struct Case {
        Vec2 drag;
        Vec2 after;
    };
    for (const Case& k : {Case{{-5000, 0}, {lower.x, -100}}, Case{{0, -5000}, {lower.x, lower.y}},
                          Case{{5000, 0}, {0, lower.y}}, Case{{0, 5000}, {0, 0}}, Case{{-40, -30}, {-40, -30}}}) {
        stroke({p, p + k.drag});
        EXPECT_EQ(map()->getPosition(), k.after) << k.drag.x << "," << k.drag.y;
    }
    EXPECT_EQ(callbacks(), 0u);
}

// A window wider (or taller) than the map pins that axis at 0.
TEST_F(MainCityTest, AnAxisLargerThanTheWindowIsPinnedAtZero) {
    struct Case {
        engine::Size win;
        Vec2 afterDrag;
    };
    for (const Case& k : {Case{{3000, 640}, {0, -200}}, Case{{960, 1500}, {-200, 0}}, Case{{3000, 1500}, {0, 0}}}) {
        d->setWinSize(k.win);
        map()->setPosition(0, 0);
        stroke({{100, 100}, {-100, -100}});
        EXPECT_EQ(map()->getPosition(), k.afterDrag) << k.win.width << "x" << k.win.height;
    }
}

// A building added later lies above: in the overlap of the barrack's and the institute's images the
// institute (added after it) hears the touch first; neither swallows, so both tap.
TEST_F(MainCityTest, ALaterBuildingLiesAbove) {
    auto barrack = building("BUILDING_BARRACK"), institute = building("BUILDING_INSTITUTE");
    const Vec2 overlap(600, 600);
    ASSERT_TRUE(barrack->getButton()->hitTest(overlap));
    ASSERT_TRUE(institute->getButton()->hitTest(overlap));
    const auto result = d->touchBegan(overlap);
    d->touchEnded(overlap);
    const auto& claimed = result.claimedBy;
    auto at = [&](const CityBuildingPtr& b) {
        return std::find(claimed.begin(), claimed.end(), b->getTapTest()) - claimed.begin();
    };
    ASSERT_LT(at(institute), long(claimed.size()));
    ASSERT_LT(at(barrack), long(claimed.size()));
    EXPECT_LT(at(institute), at(barrack));
    EXPECT_EQ(callbacks(), 2u);
    EXPECT_TRUE(result.swallowed) << "the map beneath claims the touch and swallows it";
}

// The tap tests promise to claim only inside their buttons: over a grid of the window, with the map at two
// places, every touch is claimed by the same listeners, in the same order, as with the promises withdrawn.
TEST_F(MainCityTest, TapTestsClaimTheSameTouchesWithAndWithoutTheirPromise) {
    const auto& buildings = scene->getCityLayer()->getBuildings();
    for (const auto& b : buildings) ASSERT_TRUE(b->getTapTest()->isClaimsOnlyInside()) << b->getType();
    auto claims = [&] {
        std::vector<std::vector<engine::TouchListenerPtr>> out;
        for (float x = 0; x <= 960; x += 24)
            for (float y = 0; y <= 640; y += 16)
                // Twice: the second touch, with nothing moved in between, meets the kept boxes.
                for (int round = 0; round < 2; ++round) {
                    out.push_back(d->touchBegan({x, y}).claimedBy);
                    d->touchCancelled({x, y});
                }
        return out;
    };
    size_t tapped = 0;
    for (Vec2 at : {Vec2(0, 0), Vec2(-200, -600)}) {
        SCOPED_TRACE(at.x);
        map()->setPosition(at);
        const auto promised = claims();
        for (const auto& b : buildings) b->getTapTest()->setClaimsOnlyInside(false);
        const auto plain = claims();
        for (const auto& b : buildings) b->getTapTest()->setClaimsOnlyInside(true);
        EXPECT_EQ(promised, plain);
        for (const auto& c : plain) tapped += c.size() > 1; // a building's listeners as well as the map's
    }
    EXPECT_GT(tapped, 0u);
    EXPECT_EQ(callbacks(), 0u);
}

} // namespace

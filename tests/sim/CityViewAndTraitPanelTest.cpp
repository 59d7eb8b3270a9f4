// The main city's view covers the window with its ground, in its first frame and wherever it is panned; the
// army window's trait panel opens with the trait change's request and goes with the trait chosen.
#include "sim/NativeGame.h"

#include "native/Bridge.h"
#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/LayerColor.h"

#include <gtest/gtest.h>

namespace {

using F = ScriptFunType;
using W = WindowsType;
using protocol::BuildingType;

struct CityAndTraits : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::vector<std::string> errors;
    std::vector<int> requests;

    void SetUp() override {
        director->setRenderEnabled(false);
        engine::setErrorHandler([this](const std::string& m, const std::string&) { errors.push_back(m); });
        native::layerHooks().onCreateWeakNovice = [this](int type, const native::BridgeValue&) {
            requests.push_back(type);
        };
        game.enterMainCity();
    }
    void TearDown() override {
        native::resetLayerHooks();
        engine::setErrorHandler({});
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    static engine::Rect worldBox(const engine::NodePtr& n) {
        engine::Vec2 lo = n->convertToWorldSpace(engine::Vec2(0, 0));
        engine::Vec2 hi = n->convertToWorldSpace(engine::Vec2(n->getContentSize().width, n->getContentSize().height));
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
};

// The ground is grass at the window's edges in the city's first frame (no wall or border band), and after a
// pan to any building, the ones in the city's corners among them, no edge of the window is left uncovered.
TEST_F(CityAndTraits, CityCoversTheWindowInItsFirstFrameAndAfterEveryPan) {
    const int w = static_cast<int>(director->getWinSize().width), h = static_cast<int>(director->getWinSize().height);
    auto at = [&](int x, int y) {
        const engine::Image& fb = director->getRenderer().frameBuffer();
        return fb.pixel(x, fb.height() - 1 - y);
    };
    auto grassAt = [&](int x, int y) {
        engine::Color4B c = at(x, y);
        return c.g > c.r + 20 && c.g > c.b + 40;
    };
    // Points along the four edges that no menu, entry or tool bar covers.
    std::vector<std::pair<int, int>> edge;
    for (int y = 60; y < h - 60; y += 40) edge.insert(edge.end(), {{0, y}, {w - 1, y}});
    for (int x = 0; x < w; x += 40) edge.push_back({x, h - 55});
    for (int x = 0; x < 240; x += 40) edge.push_back({x, 0});
    auto uncovered = [&] {
        director->setRenderEnabled(true);
        director->renderFrame();
        director->setRenderEnabled(false);
        std::vector<std::pair<int, int>> black;
        for (auto [x, y] : edge) {
            engine::Color4B c = at(x, y);
            if (c.r < 8 && c.g < 8 && c.b < 8) black.push_back({x, y});
        }
        return black;
    };
    EXPECT_EQ(uncovered(), (std::vector<std::pair<int, int>>{})) << "first frame";
    // The left edge between the streets that run out to it, and the bottom edge left of the menu row.
    for (int y : {80, 160, 240, 320, 420, 500, 580, 640, 740}) EXPECT_TRUE(grassAt(0, y)) << "left edge at y " << y;
    for (int x = 0; x < 240; x += 20) EXPECT_TRUE(grassAt(x, 0)) << "bottom edge at x " << x;

    const engine::Rect window(0, 0, static_cast<float>(w), static_cast<float>(h));
    std::vector<engine::Vec2> points = {{0, 0}, {1700, 0}, {0, 1060}, {1700, 1060}, {-500, 2000}}; // and past
    for (int t = protocol::toWire(BuildingType::COUNCIL); t <= protocol::toWire(BuildingType::REWARD_HALL); ++t) {
        engine::NodePtr b = game.building(static_cast<BuildingType>(t));
        ASSERT_TRUE(b);
        points.push_back(b->getPosition());
    }
    for (engine::Vec2 p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        g_CppFun(F::MAIN_SET_VIEW_POINT, p.x, p.y, 0.3);
        director->advance(0.15);
        EXPECT_EQ(uncovered(), (std::vector<std::pair<int, int>>{})) << "under way";
        director->advance(0.3);
        EXPECT_EQ(uncovered(), (std::vector<std::pair<int, int>>{}));
    }
    // A building the view is centred on stands at the window's middle, as far as the ground lets it.
    for (int t = protocol::toWire(BuildingType::COUNCIL); t <= protocol::toWire(BuildingType::REWARD_HALL); ++t) {
        engine::NodePtr b = game.building(static_cast<BuildingType>(t));
        SCOPED_TRACE(t);
        g_CppFun(F::MAIN_SET_VIEW_POINT, b->getPosition().x, b->getPosition().y, 0);
        engine::Vec2 mid = b->getParent()->convertToWorldSpace(b->getPosition());
        EXPECT_NEAR(mid.x, w / 2.f, 0.5);
        EXPECT_NEAR(mid.y, h / 2.f, 0.5);
    }
}

// The trait change's request shows the trait panel over the open army window, in the area its guide frames;
// the panel holds the touches between its traits, and a trait tapped is the swordsman's and closes the panel.
// With no army window the request shows nothing.
TEST_F(CityAndTraits, TraitChangeOpensTheTraitPanelAndATraitClosesIt) {
    const engine::Size win = director->getWinSize();
    game.requestGuide(sim::NativeGame::TRAIT_CHANGE_GUIDE, native::BridgeValue(std::string("closed")));
    EXPECT_EQ(requests, std::vector<int>{13});
    EXPECT_FALSE(game.isWindowOpen(W::WINDOWS_ARMY));

    game.openWindow(W::WINDOWS_ARMY);
    engine::NodePtr panel = game.windowControl(W::WINDOWS_ARMY, "swordsmanTraits");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isRunning()) << "not before the trait change";
    game.requestGuide(sim::NativeGame::TRAIT_CHANGE_GUIDE, native::BridgeValue(std::string("open")));
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_TRUE(panel->isRunning());
    EXPECT_EQ(worldBox(panel), engine::Rect(470, 220, win.width / 2 - 155, win.height / 2 - 155));
    engine::NodePtr formation = game.windowControl(W::WINDOWS_ARMY, "formationArea");
    EXPECT_FALSE(formation->isRunning()) << "in place of the tab's panel";

    // Between the traits: the panel keeps the touch.
    const size_t taps = game.tappedControls().size();
    engine::NodePtr rally = game.windowControl(W::WINDOWS_ARMY, "rally");
    ASSERT_TRUE(rally && rally->isRunning());
    director->tap(engine::Vec2(worldBox(rally).getMidX(), worldBox(panel).getMinY() + 20));
    director->stepFrame();
    EXPECT_EQ(game.tappedControls().size(), taps);
    EXPECT_TRUE(panel->isRunning());

    const engine::Rect charge = worldBox(game.windowControl(W::WINDOWS_ARMY, "charge"));
    director->tap(engine::Vec2(charge.getMidX(), charge.getMidY()));
    director->stepFrame();
    EXPECT_EQ(game.swordsmanTrait(), "charge");
    EXPECT_FALSE(panel->isRunning());
    EXPECT_TRUE(formation->isRunning()) << "the tab's panel is back";
}

} // namespace

// Start-up and the global error handler: every entry from outside (touch, timer, hook) that raises reaches
// the handler once, writes the log block and shows the overlay; one touch removes stacked overlays, resumes
// the game and still reaches the control beneath.
//
//   running scene
//   ├── background   white LayerColor, window size
//   ├── control      LayerColor 200x200 around the window centre, with a claiming touch listener
//   └── ErrorOverlay LayerColor 900x400 black at 230, centred (one per error)
//        └── label   system font 20, width 900, top-left at (20, 380)
//
// Probe points: "in_panel_blank" (inside the overlay, left of the text), "outside" (window corner),
// "centre" (over the control).
#include "DebugWindow.h"
#include "Main.h"
#include "ScriptBridge.h"
#include "lang/Language.h"

#include "dal/Novice.h"

#include "sim/NativeGame.h"

#include "native/AssetsLoader.h"
#include "native/Bridge.h"
#include "native/Drama.h"
#include "native/Hooks.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kDashes(40, '-');

struct StartedLayer : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    std::shared_ptr<engine::Scene> scene;
    std::shared_ptr<engine::LayerColor> control;
    int controlTouches = 0;

    void SetUp() override {
        engine::Log::startCapture();
        ASSERT_TRUE(game.launch(&Main::startup));
    }
    void TearDown() override { engine::Log::stopCapture(); }

    void makeScene() {
        engine::Size win = director->getWinSize();
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, win.width, win.height));
        control = engine::LayerColor::create(engine::Color4B{0, 0, 255, 255}, 200, 200);
        control->setPosition(win.width / 2 - 100, win.height / 2 - 100);
        scene->addChild(control);
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](engine::Touch*) {
            ++controlTouches;
            return true;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, control.get());
        director->runWithScene(scene);
    }

    std::vector<engine::NodePtr> overlays() const {
        std::vector<engine::NodePtr> out;
        if (!scene) return out;
        for (auto& c : scene->getChildren())
            if (c->getName() == DebugWindow::NODE_NAME) out.push_back(c);
        return out;
    }

    // Log lines from the first dash line on.
    std::vector<std::string> errorBlocks() const {
        std::vector<std::string> out;
        bool in = false;
        for (const auto& l : engine::Log::captured()) {
            if (l == kDashes) in = true;
            if (in) out.push_back(l);
        }
        return out;
    }
};

TEST_F(StartedLayer, StartupMakesTheEngineSettingsSelectsEnglishAndRegistersTheHooks) {
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(Localization::lang(), Localization::LANG_EN);
    EXPECT_FALSE(g_isTestMode);
    EXPECT_TRUE(native::layerHooks().onMapSceneEnter);
    EXPECT_TRUE(native::layerHooks().onCreateWeakNovice);
    EXPECT_TRUE(errorBlocks().empty());
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the start-up starts no scene";
}

TEST_F(StartedLayer, ErrorFromTouchTimerAndHookReachesTheHandlerOnceWithLogBlockAndOverlay) {
    // Table: where the error is raised.
    enum class Source { TOUCH, TIMER, HOOK };
    bool thrown = false; // the touch handler raises once
    for (Source source : {Source::TOUCH, Source::TIMER, Source::HOOK}) {
        SCOPED_TRACE(static_cast<int>(source));
        engine::Log::clearCaptured();
        const std::string message = "bad value %d%s in step";
        unsigned before = engine::errorCount();

        if (source == Source::HOOK) {
            ScriptBridge::setSceneDispatcher(
                [&](const std::string&, const engine::NodePtr&) { throw engine::TracedError(message); });
            game.enterMap(); // the map hook hands the scene to the (failing) dispatcher
            scene = game.scene();
            ScriptBridge::setSceneDispatcher({});
        } else {
            makeScene();
            if (source == Source::TOUCH) {
                auto thrower = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, 50, 50);
                scene->addChild(thrower, 5);
                auto l = engine::EventListenerTouchOneByOne::create();
                l->onTouchBegan = [&](engine::Touch*) -> bool {
                    if (thrown) return false;
                    thrown = true;
                    throw engine::TracedError(message);
                };
                director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, thrower.get());
                director->touchBegan(engine::Vec2(10, 10));
                director->touchEnded(engine::Vec2(10, 10));
            } else {
                scene->scheduleOnce([&](float) { throw engine::TracedError(message); }, 0.1f);
                director->advance(0.2);
            }
        }

        EXPECT_EQ(engine::errorCount() - before, 1u);
        std::vector<std::string> block = errorBlocks();
        ASSERT_GE(block.size(), 4u);
        EXPECT_EQ(block[0], kDashes);
        EXPECT_EQ(block[1], std::string("CPP ERROR: ") + message + "\n"); // written as is, then an empty line
        EXPECT_FALSE(block[2].empty()) << "traceback";
        EXPECT_EQ(block[3], kDashes);
        EXPECT_EQ(block.size(), 4u) << "reached the handler once";

        ASSERT_EQ(overlays().size(), 1u);
        EXPECT_TRUE(director->isPaused());
        // The touch goes on: the overlay is gone and the game runs again.
        director->tap(engine::Vec2(1, 1));
        EXPECT_TRUE(overlays().empty());
        EXPECT_FALSE(director->isPaused());
    }
}

TEST_F(StartedLayer, ErrorFromTheOtherEntriesReachesTheHandlerOnce) {
    // Table: an entry from outside whose layer callback raises, and how the native game or the engine runs it.
    const std::string message = "entry failed: 100%";
    auto raise = [message] { throw engine::TracedError(message); };
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"action",
         [&] {
             scene->runAction(engine::Sequence({engine::DelayTime(0.05f), engine::CallFunc(raise)}));
             director->advance(0.1);
         }},
        {"asset loader, later",
         [&] {
             game.setPackagePresent("ui_gve", false);
             native::assetsLoader::checkWithDownloadWindow({"ui_gve"}, [&](bool) { raise(); });
             director->stepFrame();
             director->stepFrame();
         }},
        {"asset loader, at once",
         [&] { native::assetsLoader::checkWithDownloadWindow({"ui_common"}, [&](bool) { raise(); }); }},
        {"dialogue end",
         [&] {
             native::playDrama(2, [&](int) { raise(); });
             game.endDrama();
         }},
        {"native-fired event",
         [&] {
             Novice::evtBagUpdate.attachRawOnce(raise);
             game.fireBagUpdate();
         }},
        {"guide request",
         [&] {
             ScriptBridge::setGuideRequestDispatcher([&](int, const native::BridgeValue&) { raise(); });
             game.requestGuide(5, native::BridgeValue("m"));
             ScriptBridge::setGuideRequestDispatcher({});
         }},
    };
    makeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clearCaptured();
        unsigned before = engine::errorCount();
        EXPECT_NO_THROW(c.run());
        EXPECT_EQ(engine::errorCount() - before, 1u);
        int errorLines = 0;
        for (const auto& l : engine::Log::captured())
            if (l == std::string("CPP ERROR: ") + message + "\n") ++errorLines;
        EXPECT_EQ(errorLines, 1);
        EXPECT_EQ(overlays().size(), 1u);
        director->tap(engine::Vec2(1, 1));
        EXPECT_FALSE(director->isPaused());
    }
}

TEST_F(StartedLayer, OverlaySnapshot) {
    makeScene();
    engine::guard([] { throw engine::TracedError("snapshot error"); });
    auto ov = overlays();
    ASSERT_EQ(ov.size(), 1u);
    engine::Size win = director->getWinSize();
    EXPECT_EQ(ov[0]->getPosition(), engine::Vec2(win.width / 2 - 450, win.height / 2 - 200));
    EXPECT_EQ(ov[0]->getContentSize(), engine::Size(900, 400));

    director->renderFrame();
    const char* buildDir = std::getenv("GL_BUILD_DIR");
    std::filesystem::path out = std::filesystem::path(buildDir ? buildDir : ".") / "error_overlay.png";
    director->saveFrame(out.string());
    EXPECT_TRUE(std::filesystem::exists(out));

    const engine::Image& fb = director->getRenderer().frameBuffer();
    int h = fb.height();
    auto at = [&](float x, float y) { return fb.pixel(static_cast<int>(x), h - 1 - static_cast<int>(y)); };
    // in_panel_blank (the left margin, where no text goes): white under black at 230/255 -> 25.
    engine::Color4B panel = at(win.width / 2 - 440, win.height / 2 - 190);
    EXPECT_NEAR(panel.r, 25, 2);
    EXPECT_NEAR(panel.b, 25, 2);
    // outside: white background untouched.
    EXPECT_EQ(at(5, 5), (engine::Color4B{255, 255, 255, 255}));
    // The text's first line lies just below (20, 380) in the panel: some pixels there are bright.
    int bright = 0;
    float left = win.width / 2 - 450;
    float bottom = win.height / 2 - 200;
    for (int x = 20; x < 200; ++x)
        for (int y = 355; y < 380; ++y)
            if (at(left + static_cast<float>(x), bottom + static_cast<float>(y)).r > 150) ++bright;
    EXPECT_GT(bright, 20);
}

TEST_F(StartedLayer, OneTouchRemovesTwoStackedOverlaysAndReachesTheControlBeneath) {
    makeScene();
    engine::guard([] { throw engine::TracedError("first"); });
    engine::guard([] { throw engine::TracedError("second"); });
    ASSERT_EQ(overlays().size(), 2u);
    EXPECT_TRUE(director->isPaused());

    engine::Size win = director->getWinSize();
    auto result = director->tap(engine::Vec2(win.width / 2, win.height / 2)); // centre
    EXPECT_TRUE(overlays().empty());
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(controlTouches, 1);
    ASSERT_FALSE(result.claimedBy.empty());
    EXPECT_EQ(result.claimedBy.back()->getNode(), control);
}

// A guide raised above the screen claims every touch while it waits for a delay, and a paused game never ends
// the delay: the overlay lies above such layers and gets the touch first, or the game would stay frozen.
TEST_F(StartedLayer, TheOverlayGetsTheTouchBeforeALayerRaisedAboveTheScreen) {
    struct Case {
        const char* what;
        int localZ;
        float globalZ;
    };
    makeScene();
    for (const Case& c : {Case{"raised in its scene", 999, 0.f}, Case{"raised to a global z-order", 0, 9999.f}}) {
        SCOPED_TRACE(c.what);
        engine::Size win = director->getWinSize();
        auto guide = engine::LayerColor::create(engine::Color4B{0, 0, 0, 128}, win.width, win.height);
        guide->setGlobalZOrder(c.globalZ);
        scene->addChild(guide, c.localZ);
        int guideTouches = 0;
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&](engine::Touch*) {
            ++guideTouches;
            return true;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, guide.get());
        engine::guard([] { throw engine::TracedError("under a guide"); });
        ASSERT_EQ(overlays().size(), 1u);
        EXPECT_GT(overlays()[0]->getGlobalZOrder(), c.globalZ) << "drawn above the guide";
        director->tap(engine::Vec2(1, 1));
        EXPECT_TRUE(overlays().empty());
        EXPECT_FALSE(director->isPaused());
        EXPECT_EQ(guideTouches, 1) << "the touch goes on beneath the overlay";
        guide->removeFromParent();
    }
}

// A flood of errors (a peer sending thousands of malformed frames, say): every error's block is logged, the
// screen keeps at most MAX_SHOWN overlays and the top one counts the rest; one tap still clears the screen.
TEST_F(StartedLayer, AFloodOfErrorsIsLoggedWhileTheScreenKeepsAFewOverlays) {
    makeScene();
    const int flood = 5000;
    for (int i = 0; i < flood; ++i) engine::guard([i] { throw engine::TracedError("malformed " + std::to_string(i)); });
    std::size_t errorLines = 0;
    for (const auto& l : engine::Log::captured()) errorLines += l.rfind("CPP ERROR: malformed ", 0) == 0;
    EXPECT_EQ(errorLines, std::size_t(flood));

    auto shown = overlays();
    ASSERT_EQ(shown.size(), DebugWindow::MAX_SHOWN);
    auto text = [](const engine::NodePtr& overlay) {
        return std::static_pointer_cast<engine::Label>(overlay->getChildren().at(0))->getString();
    };
    EXPECT_EQ(text(shown[0]).rfind("malformed 0\n", 0), 0u) << text(shown[0]);
    const std::string hidden = std::to_string(flood - DebugWindow::MAX_SHOWN);
    EXPECT_EQ(text(shown.back()).rfind("(" + hidden + " more errors not shown, see the log)\nmalformed 2\n", 0), 0u)
        << text(shown.back());

    director->tap(engine::Vec2(1, 1));
    EXPECT_TRUE(overlays().empty());
    EXPECT_FALSE(director->isPaused());
    engine::guard([] { throw engine::TracedError("later"); });
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(text(overlays()[0]).rfind("later\n", 0), 0u) << "a new overlay counts nothing of the old ones";
}

TEST_F(StartedLayer, PausedGameRunsNoTimersUntilTheTouch) {
    makeScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.f);
    engine::guard([] { throw engine::TracedError("stop"); });
    director->advance(0.5);
    EXPECT_EQ(ticks, 0);
    director->tap(engine::Vec2(1, 1));
    director->advance(0.1);
    EXPECT_GT(ticks, 0);
}

TEST_F(StartedLayer, AnOverlayWhoseSceneIsReplacedDoesNotLeaveTheGamePaused) {
    // The native game switches scenes on the next frame; an error in the same frame puts its overlay on the
    // scene that is about to leave.
    makeScene();
    auto next = engine::Scene::create();
    engine::guard([&] {
        director->replaceScene(next);
        throw engine::TracedError("error while the scene changes");
    });
    ASSERT_EQ(overlays().size(), 1u);
    director->stepFrame(); // the switch: the overlay goes with the old scene
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_FALSE(director->isPaused()) << "no overlay is left that a touch could remove";
    int ticks = 0;
    next->schedule([&](float) { ++ticks; }, 0.f);
    director->advance(0.1);
    EXPECT_GT(ticks, 0);
}

TEST_F(StartedLayer, WithoutARunningSceneTheErrorIsLoggedAndTheGameIsNotPaused) {
    ASSERT_EQ(director->getRunningScene(), nullptr);
    engine::guard([] { throw engine::TracedError("early"); });
    std::vector<std::string> block = errorBlocks();
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(block[1], "CPP ERROR: early\n");
    EXPECT_FALSE(director->isPaused());
}

TEST(Startup, LanguageSetUpFollowsTheLanguageSetting) {
    // Table: setting before launch -> language in use after the start-up.
    const std::pair<int, int> cases[] = {{0, Localization::LANG_EN}, {Localization::LANG_DE, Localization::LANG_DE}};
    for (auto [setting, expected] : cases) {
        if (setting) Localization::setLanguageSetting(setting);
        sim::NativeGame game;
        ASSERT_TRUE(game.launch(&Main::startup));
        EXPECT_EQ(Localization::lang(), expected) << setting;
    }
    EXPECT_NE(gLang["gve"]["attack"], Localization::englishTable().at("gve").at("attack")) << "German table loaded";
}

TEST(Startup, HandlerReturnsTheMessageUnchanged) {
    engine::Log::startCapture();
    EXPECT_EQ(G_TRACKBACK("50% done %s", "frame 1\nframe 2\n"), "50% done %s");
    const auto& lines = engine::Log::captured();
    ASSERT_EQ(lines.size(), 5u); // + the no-scene line
    EXPECT_EQ(lines[1], "CPP ERROR: 50% done %s\n");
    EXPECT_EQ(lines[2], "frame 1\nframe 2");
    engine::Log::stopCapture();
}

TEST(Startup, AnErrorInsideMainIsShownOnceAndTheStartupFailsWithTheSameMessage) {
    engine::Log::startCapture();
    sim::NativeGame game;
    std::vector<std::string> steps;
    bool ok = game.launch([&] {
        Main::startupWith([&] {
            steps.push_back("stats off");
            throw engine::TracedError("language table missing: %s");
            steps.push_back("language"); // not reached
        });
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(game.startupError(), "language table missing: %s");
    EXPECT_EQ(steps, std::vector<std::string>{"stats off"});
    int dashLines = 0, errorLines = 0;
    for (const auto& l : engine::Log::captured()) {
        if (l == kDashes) ++dashLines;
        if (l == "CPP ERROR: language table missing: %s\n") ++errorLines;
    }
    EXPECT_EQ(dashLines, 2);
    EXPECT_EQ(errorLines, 1) << "the rethrow towards the native game is not reported again";
    EXPECT_TRUE(game.launch([] {}) == false) << "the start-up runs once";
    engine::Log::stopCapture();
}

} // namespace

// Hook module: each native hook writes its line and hands its call on with its scene word; the menu-click
// hook writes and does nothing; the hooks are reached from the native side through the hook table.
#include "Main.h"
#include "ScriptBridge.h"

#include "sim/NativeGame.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptBridge, HooksWriteTheirLineAndHandOnTheSceneWordAndNode) {
    engine::Director::getInstance()->setRenderEnabled(false);
    sim::NativeGame game;
    ASSERT_TRUE(game.launch(&Main::startup));
    std::vector<std::pair<std::string, engine::NodePtr>> dispatched;
    std::vector<std::pair<int, native::BridgeValue>> requests;
    // Both dispatchers hold references to the local vectors, so they must be replaced before this
    // test returns, as the last lines do.
    ScriptBridge::setSceneDispatcher(
        [&](const std::string& word, const engine::NodePtr& node) { dispatched.emplace_back(word, node); });
    ScriptBridge::setGuideRequestDispatcher(
        [&](int type, const native::BridgeValue& msg) { requests.emplace_back(type, msg); });
    // Started after the launch, so lines written during start-up are not counted.
    engine::Log::startCapture();

    game.enterMap();
    // Taken straight after the step, because the next one changes the running scene; the shared
    // pointer keeps the node for the comparison.
    engine::NodePtr map = game.scene();
    engine::NodePtr bag = game.openBagWindow();
    game.enterBattle();
    engine::NodePtr battle = game.scene();
    game.enterMainCity();
    game.requestGuide(7, native::BridgeValue("msg-7"));
    game.confirmMelt();
    game.clickMainMenuItem("SpellWindow");

    // The main city hands on its layer, not the scene, and the melt hook has no node. The guide
    // request and the menu click add no entry.
    std::vector<std::pair<std::string, engine::NodePtr>> expected{{"mapscene", map},
                                                                  {"bagwindow", bag},
                                                                  {"gamescene", battle},
                                                                  {"mainscene", game.mainSceneLayer()},
                                                                  {"onMazingerComfirmMelt", nullptr}};
    EXPECT_EQ(dispatched, expected);
    // Stops the test here if the count is wrong, since the next lines index the first element.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 7);
    EXPECT_EQ(requests[0].second, native::BridgeValue("msg-7"));

    std::vector<std::string> hookLines;
    // Keeps lines that begin with "on"; rfind with position 0 matches at the start only.
    for (const auto& l : engine::Log::captured())
        if (l.rfind("on", 0) == 0) hookLines.push_back(l);
    // Six lines for five dispatched words: onCreateWeakNovice comes from the guide request, which
    // goes to its own dispatcher.
    EXPECT_EQ(hookLines, (std::vector<std::string>{"onMapSceneEnter", "onBagWindowEnter", "onGameSceneEnter",
                                                   "onMainSceneEnter", "onCreateWeakNovice", "onMazingerComfirmMelt"}));
    engine::Log::stopCapture();
    ScriptBridge::setSceneDispatcher({});
    ScriptBridge::setGuideRequestDispatcher({});
}

} // namespace

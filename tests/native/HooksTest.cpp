// The layer's hook table: entries run under the engine's guard, an error reaches the handler once and never
// unwinds into the caller, and a missing entry does nothing.
#include "native/Hooks.h"

#include "engine/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(LayerHooks, EntriesRunGuardedAndMissingOnesDoNothing) {
    std::vector<std::string> errors;
    engine::setErrorHandler([&](const std::string& m, const std::string&) { errors.push_back(m); });

    native::callLayer::onMapSceneEnter(nullptr); // nothing registered
    EXPECT_FALSE(native::callLayer::map_onBeforeAttack(1, 2));

    int entered = 0;
    native::layerHooks().onMainSceneEnter = [&](const engine::NodePtr&) { ++entered; };
    native::layerHooks().onCreateWeakNovice = [](int, const native::BridgeValue&) {
        throw std::runtime_error("guide request failed: %d%s");
    };
    native::layerHooks().map_onBeforeAttack = [](int monster, int) {
        if (monster == 0) throw std::runtime_error("bad monster");
        return true;
    };

    native::callLayer::onMainSceneEnter(nullptr);
    EXPECT_NO_THROW(native::callLayer::onCreateWeakNovice(3, native::BridgeValue("msg")));
    EXPECT_TRUE(native::callLayer::map_onBeforeAttack(4000, 1));
    EXPECT_FALSE(native::callLayer::map_onBeforeAttack(0, 1));

    EXPECT_EQ(entered, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"guide request failed: %d%s", "bad monster"}));

    native::resetLayerHooks();
    EXPECT_FALSE(native::layerHooks().onMainSceneEnter);
    engine::setErrorHandler({});
}

} // namespace

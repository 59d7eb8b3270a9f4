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

    native::layerHooks().onMapSceneEnter(nullptr); // nothing registered
    EXPECT_FALSE(native::layerHooks().map_onBeforeAttack(1, 2));

    int entered = 0;
    native::layerHooks().onMainSceneEnter = [&](const engine::NodePtr&) { ++entered; };
    native::layerHooks().onCreateWeakNovice = [](int, const native::BridgeValue&) {
        throw std::runtime_error("guide request failed: %d%s");
    };
    native::layerHooks().map_onBeforeAttack = [](int monster, int) {
        if (monster == 0) throw std::runtime_error("bad monster");
        return true;
    };

    native::layerHooks().onMainSceneEnter(nullptr);
    EXPECT_NO_THROW(native::layerHooks().onCreateWeakNovice(3, native::BridgeValue("msg")));
    EXPECT_TRUE(native::layerHooks().map_onBeforeAttack(4000, 1));
    EXPECT_FALSE(native::layerHooks().map_onBeforeAttack(0, 1));

    EXPECT_EQ(entered, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"guide request failed: %d%s", "bad monster"}));

    native::resetLayerHooks();
    EXPECT_FALSE(native::layerHooks().onMainSceneEnter);
    engine::setErrorHandler({});
}

// An entry that replaces or clears itself (or empties the whole table) while it runs finishes with its own
// captures intact; the next call reaches the replacement. Calls do not copy the registered function.
TEST(LayerHooks, AnEntryMayReplaceItselfWhileRunningAndCallsDoNotCopyIt) {
    struct Counted {
        std::shared_ptr<int> copies = std::make_shared<int>(0);
        std::vector<std::string>* log;
        Counted(std::vector<std::string>* l) : log(l) {}
        Counted(const Counted& o) : copies(o.copies), log(o.log) { ++*copies; }
        void operator()() const { log->push_back("counted"); }
    };
    std::vector<std::string> log;
    Counted counted(&log);
    native::layerHooks().map_onEnter = counted;
    int copiesAtRegistration = *counted.copies;
    for (int i = 0; i < 3; ++i) native::layerHooks().map_onEnter();
    EXPECT_EQ(*counted.copies, copiesAtRegistration);

    std::string word = "first";
    native::layerHooks().map_onEnter = [&log, word] {
        native::layerHooks().map_onEnter = [&log] { log.push_back("second"); };
        log.push_back(word); // the running entry's captures are still alive
    };
    native::layerHooks().map_onEnter();
    native::layerHooks().map_onEnter();
    native::layerHooks().evtNickName = [&log, word] {
        native::resetLayerHooks();
        log.push_back(word + " cleared");
    };
    native::layerHooks().evtNickName();
    native::layerHooks().evtNickName();
    native::layerHooks().map_onEnter();
    EXPECT_EQ(log, (std::vector<std::string>{"counted", "counted", "counted", "first", "second", "first cleared"}));
}

// A replacement made by a nested call of the same entry leaves the outer call's function alive until the outer
// call returns; a tracer sees every call, registered or not.
TEST(LayerHooks, AFunctionReplacedInANestedCallLivesUntilTheOuterCallReturns) {
    std::vector<std::string> log;
    native::setHookTracer(
        [&](const char* name, const native::BridgeArgs&) { log.push_back(std::string("trace ") + name); });
    std::string word = "outer";
    native::layerHooks().map_onTalkWithNpc = [&log, word](int npc, int depth) {
        if (depth == 0) native::layerHooks().map_onTalkWithNpc(npc, 1);
        else native::layerHooks().map_onTalkWithNpc = nullptr;
        log.push_back(word + " " + std::to_string(depth)); // after the inner call: still this entry's captures
    };
    native::layerHooks().map_onTalkWithNpc(1001, 0);
    native::layerHooks().map_onTalkWithNpc(1001, 0); // cleared: traced, nothing runs
    native::setHookTracer({});
    EXPECT_EQ(log, (std::vector<std::string>{"trace map_onTalkWithNpc", "trace map_onTalkWithNpc", "outer 1", "outer 0",
                                             "trace map_onTalkWithNpc"}));
    native::resetLayerHooks();
}

} // namespace

// Bridge values and the forwarding of g_CppFun to the installed host.
#include "native/Bridge.h"
#include "native/NativeHost.h"

#include "engine/Error.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks how a BridgeValue reads back through its accessors, how g_CppFun hands an id and its
// arguments to a host, and which integers count as script function ids. The host is state shared
// outside the test: the forwarding test first calls with none set and expects a throw, then
// installs a recording host from its own stack, inspects what arrived and clears the pointer
// again. The other two tests need no host.
TEST(BridgeValue, KindsAndReads) {
    auto node = engine::Node::create();
    node->setName("n");
    node->setTag(7);
    native::BridgeValue none, flag(false), integer(12), number(0.5), text("t"), nodeValue(node),
        nullNode(engine::NodePtr{}), nums = native::BridgeValue::two(1.0, 2.0),
                                     texts = native::BridgeValue::two(std::string("desc"), std::string("icon.png")),
                                     enumValue(WindowsType::WINDOWS_STORY);

    EXPECT_TRUE(none.isNone());
    // A null node pointer collapses to none, so an empty handle has a single form to test for.
    EXPECT_TRUE(nullNode.isNone());
    EXPECT_FALSE(none.asFlag());
    EXPECT_FALSE(flag.asFlag());
    EXPECT_TRUE(integer.asFlag()); // any value but none and false reads as true
    EXPECT_EQ(integer.asNumber(), 12.0);
    EXPECT_EQ(number.asInteger(), 0);
    EXPECT_FALSE(text.asNumber());
    EXPECT_EQ(text.asText(), "t");
    EXPECT_EQ(nodeValue.asNode(), node);
    EXPECT_EQ(none.asNode(), nullptr);
    EXPECT_EQ(nums.asTwoNumbers()->second, 2.0);
    EXPECT_EQ(texts.asTwoTexts()->first, "desc");
    EXPECT_EQ(enumValue.asInteger(), 28);
    EXPECT_EQ(nodeValue.toString(), "node<n#7>");
    EXPECT_EQ(native::toString({integer, text, none, nums}), "12, \"t\", none, (1, 2)");
}

// Stub host that keeps the id and arguments of the latest callBridge and answers true. Both
// callbacks run before the call returns, so a caller sees done(true) or cb(-1) at once.
struct RecordingHost : native::NativeHost {
    ScriptFunType lastId{};
    native::BridgeArgs lastArgs;
    native::BridgeValue callBridge(ScriptFunType id, const native::BridgeArgs& args) override {
        lastId = id;
        lastArgs = args;
        return native::BridgeValue(true);
    }
    void checkWithDownloadWindow(const std::vector<std::string>&, std::function<void(bool)> done) override {
        done(true);
    }
    void playDrama(int, std::function<void(int)> cb) override { cb(-1); }
    void map_pauseAllMonster() override {}
    void map_resumeAllMonster() override {}
    void map_removeNpc(int) override {}
    void map_setNpcFollow(int) override {}
    void game_pause() override {}
    void game_resume() override {}
};

TEST(Bridge, ForwardsIdAndArgumentsInOrderAndNeedsAHost) {
    // Has to run before setHost below: the throw depends on no host being installed.
    EXPECT_THROW(g_CppFun(ScriptFunType::GAME_PAUSE), engine::TracedError);
    RecordingHost host;
    native::setHost(&host);
    auto node = engine::Node::create();
    auto r = g_CppFun(ScriptFunType::ARMY_PLAY_NOVICE_DRAG, node, 1, 2.5f, 3, 4, true, 0);
    EXPECT_TRUE(r.asFlag());
    EXPECT_EQ(host.lastId, ScriptFunType::ARMY_PLAY_NOVICE_DRAG);
    ASSERT_EQ(host.lastArgs.size(), 7u);
    EXPECT_EQ(host.lastArgs[0].asNode(), node);
    EXPECT_EQ(host.lastArgs[2].asNumber(), 2.5);
    // The flag keeps its kind beside integers instead of arriving as 1.
    EXPECT_TRUE(host.lastArgs[5].isFlag());
    native::setHost(nullptr);
}

TEST(ScriptFunTypeTable, AssignedIdsAndNames) {
    std::set<int> ids;
    for (int i = 0; i < SCRIPT_FUN_TYPE_COUNT; ++i) {
        ScriptFunType id = allScriptFunTypes()[i];
        ids.insert(static_cast<int>(id));
        EXPECT_FALSE(scriptFunTypeName(id).empty()) << static_cast<int>(id);
    }
    std::set<int> expected;
    // Ids 0 to 50 and 101 to 136 without 106: 51 + 35 = 86 in all.
    for (int i = 0; i <= 50; ++i) expected.insert(i);
    for (int i = 101; i <= 136; ++i)
        if (i != 106) expected.insert(i);
    EXPECT_EQ(ids, expected);
    // Probes beyond both ends and through the gaps: -1, 51 to 100, 106 and 137 to 140 must be
    // refused.
    for (int i = -1; i <= 140; ++i) EXPECT_EQ(isScriptFunType(i), expected.count(i) == 1) << i;
    EXPECT_EQ(scriptFunTypeName(ScriptFunType::CLOSE_GUILD_WINDOW), "CLOSE_GUILD_WINDOW");
    EXPECT_EQ(windowsTypeName(WindowsType::Y), "Y");
    EXPECT_EQ(windowsTypeName(WindowsType::WINDOWS_REWARD_QUEST), "WINDOWS_REWARD_QUEST");
    EXPECT_EQ(functionOpenTypeName(FunctionOpenType::FUNCTION_TYPE_STORY), "FUNCTION_TYPE_STORY");
    EXPECT_EQ(MAIN_SCENE_LAYER_TAG, 2005);
    EXPECT_FALSE(g_isTestMode);
}

} // namespace

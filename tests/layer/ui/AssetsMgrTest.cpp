// Asset rules: the packages handed to the native asset loader, the sheets loaded after it reports, the
// callback run exactly once whether the loader answers at once or later, and failure and unknown rules.
#include "AssetsMgr.h"

#include "sim/NativeGame.h"

#include "native/NativeHost.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A native host whose asset loader keeps each request and its done callback for the test to answer.
struct LoaderHost : native::NativeHost {
    // Entries at the same index in the two lists belong to the same call, so pending[0] answers
    // requests[0].
    std::vector<Strings> requests;
    std::vector<std::function<void(bool)>> pending;
    native::BridgeValue callBridge(ScriptFunType, const native::BridgeArgs&) override { return {}; }
    void checkWithDownloadWindow(const Strings& packages, std::function<void(bool)> done) override {
        requests.push_back(packages);
        // The callback is stored and not run, so loadAssets returns with its request still open.
        // The test can then answer late, with either result, or twice.
        pending.push_back(std::move(done));
    }
    // The remaining operations play no part in asset loading; they have empty bodies so that the
    // host can be created.
    void playDrama(int, std::function<void(int)>) override {}
    void map_pauseAllMonster() override {}
    void map_resumeAllMonster() override {}
    void map_removeNpc(int) override {}
    void map_setNpcFollow(int) override {}
    void game_pause() override {}
    void game_resume() override {}
};

struct AssetsMgrTest : ::testing::Test {
    LoaderHost host;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<bool> answers;

    // The host has to be in place before a test calls loadAssets, since that is where the package
    // request ends up.
    void SetUp() override {
        native::setHost(&host);
        engine::Log::startCapture();
    }
    void TearDown() override {
        engine::Log::stopCapture();
        // The host is a member of the fixture and dies with it, so the global pointer is cleared
        // while the object still exists.
        native::setHost(nullptr);
        engine::Director::reset();
    }
    std::function<void(bool)> record() {
        // Each call appends one entry, so the vector shows both the result and how often the
        // callback ran.
        return [this](bool ok) { answers.push_back(ok); };
    }
};

// The lists are joined with the rule's own entries first and those of its dependencies after them.
// For uiSpell that gives ui_spell, then ui_common from the common rule. Where a rule names
// ui_common itself, as uiGVE does, the package appears twice, because duplicates are not removed.
TEST_F(AssetsMgrTest, EachRuleWalksItsOwnListsBeforeItsDependencies) {
    struct Case {
        std::string rule;
        Strings packages, sheets;
    } cases[] = {
        {"uiCommon", {"ui_common"}, {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"}},
        {"uiSpell",
         {"ui_spell", "ui_common"},
         {"ui/spell.1.plist", "ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"}},
        {"uiGVE",
         {"ui_common", "ui_common"},
         {"ui/story.1.plist", "ui/gve.1.plist", "scene/game.1.plist", "ui/common.1.plist", "ui/common.2.plist",
          "ui/commonSub.1.plist"}},
        {"help",
         {"ui_common", "ui_common"},
         {"ui/help.1.plist", "ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"}},
        {"uiChargeRank",
         {"ui_common", "ui_common"},
         {"ui/chargeRank.1.plist", "ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const AssetsRule* rule = AssetsMgr::findRule(c.rule);
        // The lookup returns null for a name it does not know, and the rule is dereferenced just
        // below, so the case must stop here.
        ASSERT_NE(rule, nullptr);
        AssetsMgr::Lists lists = AssetsMgr::collect(*rule);
        EXPECT_EQ(lists.packages, c.packages);
        EXPECT_EQ(lists.sheets, c.sheets);
    }
}

TEST_F(AssetsMgrTest, LateAnswerLoadsTheSheetsThenCallsBackOnce) {
    AssetsMgr::loadAssets("uiGVE", record());
    // The loader got the packages, duplicates kept; nothing is loaded and nobody is called back yet.
    ASSERT_EQ(host.requests, (std::vector<Strings>{{"ui_common", "ui_common"}}));
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("ui/common.1.plist"));
    // The line is written when the request goes out, before any answer. The whole captured log is
    // compared, so an extra line or a changed separator fails the test.
    EXPECT_EQ(engine::Log::captured(),
              Strings{"[AssetsMgr] load assets = ui_common,ui_common, sheets = ui/story.1.plist,ui/gve.1.plist,"
                      "scene/game.1.plist,ui/common.1.plist,ui/common.2.plist,ui/commonSub.1.plist"});

    host.pending[0](true);
    // The answer is passed on within the call that delivers it, with no frame step in between.
    EXPECT_EQ(answers, std::vector<bool>{true});
    for (const char* sheet : {"ui/story.1.plist", "ui/gve.1.plist", "scene/game.1.plist", "ui/common.1.plist",
                              "ui/common.2.plist", "ui/commonSub.1.plist"})
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(sheet)) << sheet;
    // Beyond the sheets being marked as loaded, single frames from two of them must be found by
    // name.
    EXPECT_TRUE(frames->hasSpriteFrame("ui/common/window_bg_9.png"));
    EXPECT_TRUE(frames->hasSpriteFrame("ui/commonSub/close_n.png"));

    // A loader that answers again does not build the window twice.
    host.pending[0](true);
    // Still a single entry: the second answer is ignored, though the loader's callback could be
    // called again.
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AssetsMgrTest, PackagesThatCannotBeHadLoadNoSheetAndReportFalse) {
    AssetsMgr::loadAssets("uiCommon", record());
    ASSERT_EQ(host.requests, (std::vector<Strings>{{"ui_common"}}));
    // The size is compared before and after, so a sheet other than the one named below would be
    // noticed as well.
    const size_t before = frames->size();
    host.pending[0](false);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(frames->size(), before);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("ui/common.1.plist"));
}

TEST_F(AssetsMgrTest, UnknownRuleSucceedsAtOnceWithoutLoaderOrLogLine) {
    // The names are matched exactly: one is empty, one differs from uiCommon only in case, and one
    // lacks the prefix of uiGVE.
    for (const char* name : {"", "uicommon", "gve"}) {
        // The vector is shared by all rounds, so it is emptied for the check to see this name's
        // answer alone.
        answers.clear();
        AssetsMgr::loadAssets(name, record());
        // An unknown rule has nothing to wait for, so the caller still gets true and can go on;
        // false is reported when the packages cannot be had.
        EXPECT_EQ(answers, std::vector<bool>{true}) << name;
    }
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(engine::Log::captured().empty());
    EXPECT_EQ(frames->size(), 0u);
}

// The simulated game answers at once for packages on the device, on the next frame for fetched ones.
TEST(AssetsMgrInGame, PresentPackagesAnswerBeforeReturnAndFetchedOnesOnTheNextFrame) {
    sim::NativeGame game;
    std::vector<bool> answers;
    AssetsMgr::loadAssets("help", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{true}) << "called back before loadAssets returned";
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui/help.1.plist"));

    // Only ui_spell is marked as absent. One such package is enough to delay the answer for the
    // whole request.
    game.setPackagePresent("ui_spell", false);
    AssetsMgr::loadAssets("uiSpell", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers.size(), 1u);
    // Until the answer comes the sheets stay unloaded too, so nothing reads a sheet whose package
    // is still on its way.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui/spell.1.plist"));
    engine::Director::getInstance()->stepFrame();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui/spell.1.plist"));
    // Another second of frames shows that the fetched request is not answered again.
    engine::Director::getInstance()->advance(1.0);
    EXPECT_EQ(answers.size(), 2u);
    // The second request lists ui_common although it is present: the full list is handed over, and
    // it is the game that decides what has to be fetched.
    EXPECT_EQ(game.assetRequests(), (std::vector<Strings>{{"ui_common", "ui_common"}, {"ui_spell", "ui_common"}}));
    // This test does not use the fixture, so it has to reset the director itself.
    engine::Director::reset();
}

} // namespace

// Sprite-frame and animation caches read from property-list files (fixtures/), with textures made here;
// malformed sheets are errors that add nothing; Animate plays the cached frames on a driven clock.
#include "ScratchDir.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/PlistParser.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Shared fixture for the cache tests. Each test works on its own fresh copy of the fixture tree
// under `res`, and on caches that hold nothing from an earlier test.
struct CachesTest : ::testing::Test {
    fs::path res = testutil::scratchDir() / "res";
    // The tree is wiped first, so sheets and folders written by an earlier test cannot be found by
    // a later one. It also keeps the copy working: without an overwrite option, fs::copy reports
    // an error when a target file already exists.
    void SetUp() override {
        fs::remove_all(res);
        fs::create_directories(res);
        fs::copy(testutil::fixtureDir(), res, fs::copy_options::recursive);
        // Frame rectangles are checked against these sizes, so they matter more than the colours.
        // The sheets get 64 x 64 textures, and the arrow strip is 24 x 8, enough for three 8 x 8
        // frames side by side.
        Image(64, 64, {255, 0, 0, 255}).savePNG((res / "sheets/pixels.png").string());
        Image(64, 64, {0, 0, 255, 255}).savePNG((res / "sheets/old.png").string());
        Image(24, 8, {0, 255, 0, 255}).savePNG((res / "effect/guide/arrow.png").string());
        FileUtils::getInstance()->setDefaultResourceRootPath(res.string());
        // Both caches are singletons that outlive a test. Dropping them here makes the next
        // getInstance() start empty, which checks such as size() == 0 rely on.
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
    }
    // Writes a sheet around `frames`, which must be a complete dict element including its closing
    // tag; `extra` goes in between it and the metadata. The texture is named relative to the
    // sheet, so pixels.png means sheets/pixels.png. Returns the path relative to the resource
    // root, ready to hand to the cache.
    std::string sheet(const std::string& name, const std::string& frames, const std::string& extra = {}) {
        std::string text = "<plist version=\"1.0\"><dict><key>frames</key>" + frames + extra +
                           "<key>metadata</key><dict><key>textureFileName</key><string>pixels.png</string></dict>"
                           "</dict></plist>";
        testutil::writeFile(res / "sheets" / name, text);
        return "sheets/" + name;
    }
};

TEST_F(CachesTest, ReadsSheetFormatsIntoFrames) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheets/sheet.plist");
    cache->addSpriteFramesWithFile("sheets/old.plist");
    cache->addSpriteFramesWithFile("sheets/three.plist");

    // One row for each frame looked up. `texture` is relative to `res`, while the loaded path is
    // compared in full, which shows that the texture was found beside its sheet and not in the
    // root. The alias row repeats the rectangle of three/green.png, because an alias is a second
    // name for the same picture.
    struct Expect {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        const char* texture;
    } expected[] = {
        {"ui/red.png", Rect(0, 0, 16, 16), false, Vec2(0, 0), Size(16, 16), "sheets/pixels.png"},
        {"ui/turned.png", Rect(32, 0, 8, 16), true, Vec2(1, -2), Size(12, 20), "sheets/pixels.png"},
        {"old/blue.png", Rect(0, 32, 10, 12), false, Vec2(0.5f, -1), Size(14, 12), "sheets/old.png"},
        {"three/green.png", Rect(32, 32, 20, 20), false, Vec2(0, 0), Size(20, 20), "sheets/pixels.png"},
        {"three/green_alias.png", Rect(32, 32, 20, 20), false, Vec2(0, 0), Size(20, 20), "sheets/pixels.png"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        // ASSERT and not EXPECT, here and on the pointers below: the frame and its texture are
        // dereferenced next, so a missing one has to end the test and not crash it.
        ASSERT_TRUE(cache->hasSpriteFrame(e.name));
        auto f = cache->getSpriteFrameByName(e.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rect, e.rect);
        EXPECT_EQ(f->rotated, e.rotated);
        EXPECT_EQ(f->offset, e.offset);
        EXPECT_EQ(f->originalSize, e.original);
        ASSERT_TRUE(f->texture);
        EXPECT_EQ(f->texture->path(), (res / e.texture).string());
    }
    // Compares the pointers, not the contents: two frames of one sheet must share a single texture
    // object.
    EXPECT_EQ(cache->getSpriteFrameByName("ui/red.png")->texture,
              cache->getSpriteFrameByName("ui/turned.png")->texture);
    EXPECT_EQ(cache->getSpriteFrameByName("ui/absent.png"), nullptr);
    EXPECT_FALSE(cache->hasSpriteFrame("ui/absent.png"));

    // A sprite made from a cached frame shows the frame's untrimmed size.
    auto sprite = Sprite::createWithSpriteFrameName("ui/turned.png");
    // The frame's rectangle is 8 x 16 but its original size is 12 x 20, so a size taken from the
    // rectangle would fail here.
    EXPECT_EQ(sprite->getContentSize(), Size(12, 20));
}

TEST_F(CachesTest, AddingASheetAgainIsHarmless) {
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheets/sheet.plist");
    auto first = cache->getSpriteFrameByName("ui/red.png");
    size_t count = cache->size();
    cache->addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheets/sheet.plist"));
    EXPECT_EQ(cache->size(), count);
    // Same object, not just an equal one: adding the sheet again must not replace frames that
    // sprites may already hold.
    EXPECT_EQ(cache->getSpriteFrameByName("ui/red.png"), first);

    auto own = SpriteFrame::create(first->texture, Rect(1, 1, 2, 2));
    cache->addSpriteFrame(own, "mine");
    EXPECT_EQ(cache->getSpriteFrameByName("mine"), own);
    // removeAll() drops the hand-made frame along with those of the sheet, and must also forget
    // that the sheet was loaded. If it did not, the next add would be skipped as a repeat and
    // ui/red.png would stay missing.
    cache->removeAll();
    EXPECT_EQ(cache->size(), 0u);
    cache->addSpriteFramesWithFile("sheets/sheet.plist");
    EXPECT_TRUE(cache->hasSpriteFrame("ui/red.png"));
}

// A sheet added again is found by its name without looking at files: it stays loaded when its file is gone,
// and a search path that now resolves the name to another file loads that file.
TEST_F(CachesTest, SheetAddedAgainFollowsTheSearchPaths) {
    auto* cache = SpriteFrameCache::getInstance();
    auto* files = FileUtils::getInstance();
    const std::string name = sheet("moved.plist", "<dict><key>first.png</key><dict><key>frame</key>"
                                                  "<string>{{0,0},{4,4}}</string></dict></dict>");
    cache->addSpriteFramesWithFile(name);
    // With the file deleted, a second add can only succeed from what the cache remembers, since
    // there is nothing left to read.
    fs::remove(res / name);
    EXPECT_NO_THROW(cache->addSpriteFramesWithFile(name)) << "a loaded sheet whose file is gone";
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(name));
    EXPECT_TRUE(cache->hasSpriteFrame("first.png"));

    // A different sheet under the same relative name. Its frame has another name and size
    // (second.png, 8 x 8 instead of 4 x 4), so the test can tell which of the two files was read.
    testutil::writeFile(res / "other" / name,
                        "<plist version=\"1.0\"><dict><key>frames</key><dict><key>second.png</key><dict>"
                        "<key>frame</key><string>{{0,0},{8,8}}</string></dict></dict><key>metadata</key><dict>"
                        "<key>textureFileName</key><string>pixels.png</string></dict></dict></plist>");
    // The second sheet also names pixels.png, so it gets a texture of its own beside it.
    Image(64, 64, {255, 0, 0, 255}).savePNG((res / "other/sheets/pixels.png").string());
    // The checks that follow need `other` to be searched ahead of the default root, so that the
    // unchanged name resolves to the new file.
    files->addSearchPath((res / "other").string(), true);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(name)) << "the name now stands for another file";
    cache->addSpriteFramesWithFile(name);
    ASSERT_TRUE(cache->hasSpriteFrame("second.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("second.png")->rect, Rect(0, 0, 8, 8));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(name));

    // Without the extra path the name stands for the first sheet again, whose file is still
    // deleted. Both checks therefore pass only if loading the second sheet did not make the cache
    // forget the first.
    files->setSearchPaths({});
    EXPECT_NO_THROW(cache->addSpriteFramesWithFile(name)) << "back to the first file, loaded before";
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(name));
}

TEST_F(CachesTest, MalformedSheetsAreErrorsThatAddNothing) {
    // The outer dict is left open on purpose: the frame cases below append their bad frame to it
    // and then add the closing tag.
    const std::string good = "<dict><key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    // Faults of the file as a whole, from a missing file to a bad number deep inside it.
    struct Case {
        const char* file;
        std::string content; // empty: leave the file missing
        const char* problem; // expected in the message
    } cases[] = {
        {"missing.plist", "", "not found"},
        {"notxml.plist", "<plist><dict><key>frames</key>", "malformed XML"},
        {"keyonly.plist", "<plist><dict><key>frames</key></dict></plist>", "has no value"},
        {"noframes.plist", "<plist><dict><key>other</key><dict/></dict></plist>", "no \"frames\""},
        {"toparray.plist", "<plist><array/></plist>", "not a dict"},
        {"unknown.plist", "<plist><dict><key>frames</key><blob/></dict></plist>", "unknown element"},
        {"badint.plist",
         "<plist><dict><key>frames</key><dict><key>a</key><dict><key>x</key><integer>1x</integer>"
         "</dict></dict></dict></plist>",
         "bad integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.content.empty()) testutil::writeFile(res / "sheets" / c.file, c.content);
        // Caught by hand and not with EXPECT_THROW, because the message is checked too: it has to
        // name both the file and the problem. Reaching ADD_FAILURE means that nothing was thrown.
        try {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string("sheets/") + c.file);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
        }
    }
    // Frame-level faults name the frame; a good frame before the bad one is not added either.
    struct FrameCase {
        const char* file;
        const char* frame;
        const char* problem;
    } frameCases[] = {
        {"shortrect.plist", "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{16}}</string></dict>",
         "bad \"frame\""},
        {"outside.plist", "<key>bad.png</key><dict><key>frame</key><string>{{60,60},{8,8}}</string></dict>", "outside"},
        {"turnedout.plist",
         "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{8,80}}</string><key>rotated</key><true/></dict>",
         "outside"},
        {"nokeys.plist", "<key>bad.png</key><dict><key>size</key><string>{1,1}</string></dict>", "no \"frame\""},
    };
    for (const auto& c : frameCases) {
        SCOPED_TRACE(c.file);
        std::string path = sheet(c.file, good + c.frame + "</dict>");
        try {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.png"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
        }
    }
    // No frame is at fault here, as the dict is empty: the missing texture alone must make the
    // sheet fail.
    testutil::writeFile(res / "sheets/notex.plist",
                        "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
                        "<string>nope.png</string></dict></dict></plist>");
    EXPECT_THROW(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/notex.plist"), EngineError);
    // The cache is not cleared between cases, so this one check covers them all: a frame left
    // behind by any failed sheet would still be counted.
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("ok.png"));
}

TEST(PlistParserTest, ReadsEveryValueKind) {
    const std::string text = R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>s</key><string>a &amp; b</string><key>i</key><integer>-42</integer><key>r</key><real>2.5</real>
        <key>t</key><true/><key>f</key><false/><key>e</key><string/>
        <key>a</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>
        <key>s</key><string>later wins</string></dict></plist>)";
    PlistValue v = PlistParser::parse(text.data(), text.size(), "inline");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.find("s")->asString(), "later wins");
    EXPECT_EQ(v.find("i")->asInt(), -42);
    EXPECT_DOUBLE_EQ(v.find("r")->asDouble(), 2.5);
    EXPECT_TRUE(v.find("t")->asBool());
    // The fallback is the opposite of the stored value, so false can only come from the file. The
    // next line does the same for an empty string, which must not be taken for a missing one.
    EXPECT_FALSE(v.find("f")->asBool(true));
    EXPECT_EQ(v.find("e")->asString("x"), "");
    const auto& arr = v.find("a")->asArray();
    ASSERT_EQ(arr.size(), 2u);
    EXPECT_EQ(arr[0].asInt(), 1);
    EXPECT_EQ(arr[1].find("k")->asString(), "v");
    EXPECT_EQ(v.find("nothing"), nullptr);
    // The text has seven different keys, but `s` occurs twice and both entries count, which makes
    // eight. find() answers with the later one, as checked above.
    EXPECT_EQ(v.asDict().size(), 8u);

    // In order: no text, no root value, an integer too large for 64 bits, a real that is not a
    // finite number, two root values, a dict value without a key, and a key outside a dict.
    const char* bad[] = {"",
                         "<plist></plist>",
                         "<plist><integer>99999999999999999999</integer></plist>",
                         "<plist><real>nan</real></plist>",
                         "<plist><string>a</string><string>b</string></plist>",
                         "<plist><dict><string>no key</string></dict></plist>",
                         "<plist><key>k</key></plist>"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        EXPECT_THROW(PlistParser::parse(b, std::strlen(b), "inline"), EngineError);
    }
}

TEST_F(CachesTest, AnimationFileBringsItsSheetAndSharedDelay) {
    auto* anims = AnimationCache::getInstance();
    // No sheet is added by hand before this. The animation file has to load the one it needs, or
    // its frame names could not be resolved.
    anims->addAnimationsWithFile("effect/guide/arrow.animate.plist");
    auto arrow = anims->getAnimation("effect/guide/arrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getFrameCount(), 3u);
    EXPECT_FLOAT_EQ(arrow->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(arrow->getLoops(), 2u);
    EXPECT_TRUE(arrow->getRestoreOriginalFrame());
    // The animation holds the cached frame object itself, not a copy of it.
    EXPECT_EQ(arrow->getFrames()[0],
              SpriteFrameCache::getInstance()->getSpriteFrameByName("effect/guide/arrow/01.png"));
    EXPECT_EQ(arrow->getFrames()[0]->originalSize, Size(8, 8));

    // A second animation from the same file, with its own frame list and loop count.
    auto once = anims->getAnimation("effect/guide/arrow_once");
    ASSERT_TRUE(once);
    EXPECT_EQ(once->getFrameCount(), 2u);
    EXPECT_FLOAT_EQ(once->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(once->getLoops(), 1u);
    EXPECT_EQ(anims->getAnimation("effect/guide/none"), nullptr);

    // The delay is set on the shared object; loading the file again keeps it.
    arrow->setDelayPerUnit(0.15f);
    anims->addAnimationsWithFile("effect/guide/arrow.animate.plist");
    EXPECT_EQ(anims->getAnimation("effect/guide/arrow"), arrow);
    EXPECT_FLOAT_EQ(anims->getAnimation("effect/guide/arrow")->getDelayPerUnit(), 0.15f);
    // Three frames of 0.15 s played twice make 0.9 s, so the duration follows the changed delay
    // and not the one in the file.
    EXPECT_FLOAT_EQ(Animate(arrow)->getDuration(), 3 * 0.15f * 2);
}

TEST_F(CachesTest, AnimationWithMissingFrameIsAnError) {
    testutil::writeFile(res / "effect/broken.animate.plist",
                        "<plist><dict><key>animations</key><dict><key>broken</key><dict><key>frames</key>"
                        "<array><string>no/such/frame.png</string></array></dict></dict></dict></plist>");
    try {
        AnimationCache::getInstance()->addAnimationsWithFile("effect/broken.animate.plist");
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("no/such/frame.png"), std::string::npos) << e.what();
    }
    // A failed animation must not stay behind half built: its name is still unknown afterwards.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("broken"), nullptr);
    EXPECT_THROW(AnimationCache::getInstance()->addAnimationsWithFile("effect/none.animate.plist"), EngineError);
}

TEST_F(CachesTest, AnimateShowsFramesInTimeAndRestores) {
    auto* director = Director::getInstance();
    director->setRenderEnabled(false);
    director->setAnimationInterval(0.05);
    auto scene = Scene::create();
    director->runWithScene(scene);
    director->stepFrame();

    AnimationCache::getInstance()->addAnimationsWithFile("effect/guide/arrow.animate.plist");
    auto arrow = AnimationCache::getInstance()->getAnimation("effect/guide/arrow");
    auto* frames = SpriteFrameCache::getInstance();
    auto f1 = frames->getSpriteFrameByName("effect/guide/arrow/01.png");
    auto f2 = frames->getSpriteFrameByName("effect/guide/arrow/02.png");
    auto f3 = frames->getSpriteFrameByName("effect/guide/arrow/03.png");
    // Shares the texture but has a 4 x 4 rectangle, so the original frame can be told apart from
    // the animation's 8 x 8 ones.
    auto start = SpriteFrame::create(f1->texture, Rect(0, 0, 4, 4)); // not one of the animation's frames

    auto sprite = Sprite::createWithSpriteFrame(start);
    scene->addChild(sprite);
    sprite->runAction(Animate(arrow)); // 3 frames x 0.1 s x 2 loops = 0.6 s
    // After n frames of 0.05 s the animation is 0.05 n s in: frame floor(n / 2) of f1 f2 f3 f1 f2 f3.
    const SpriteFramePtr cycle[] = {f1, f2, f3};
    // Stops one step short of the end. For example, n = 5 gives index 2 (f3), n = 6 wraps to f1
    // for the second loop, and n = 11 is the last step on f3.
    for (int n = 1; n <= 11; ++n) {
        director->stepFrame();
        SCOPED_TRACE(n);
        EXPECT_TRUE(sprite->isFrameDisplayed(cycle[(n / 2) % 3]));
    }
    // At 0.6 s it ends and the original frame comes back.
    director->stepFrame();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(start));

    // Played for ever, each round starts on its first frame: the restored frame never shows in between,
    // also when a round ends exactly on a frame (binary fractions keep the sums exact).
    director->setAnimationInterval(0.125);
    arrow->setDelayPerUnit(0.25f);
    sprite->runAction(RepeatForever(Animate(arrow)));
    // A round now lasts 3 x 0.25 s x 2 = 1.5 s, or 12 steps, so 36 steps cover three rounds. At n
    // = 12, 24 and 36 a round ends exactly on a step, and f1 has to show there, not `start`.
    for (int n = 1; n <= 36; ++n) {
        director->stepFrame();
        SCOPED_TRACE(n);
        EXPECT_TRUE(sprite->isFrameDisplayed(cycle[(n / 2) % 3]));
    }
    // Being stopped halfway restores the original frame just as running to the end does.
    sprite->stopAllActions();
    EXPECT_TRUE(sprite->isFrameDisplayed(start));
    // The animation object is shared, so the changed delay would carry over. Back at 0.1 s the
    // next run lasts 0.6 s and finishes within the 1.0 s advanced below.
    director->setAnimationInterval(0.05);
    arrow->setDelayPerUnit(0.1f);

    // Without restore, the last frame stays.
    arrow->setRestoreOriginalFrame(false);
    sprite->runAction(Animate(arrow));
    director->advance(1.0);
    EXPECT_TRUE(sprite->isFrameDisplayed(f3));

    // Not a sprite: a clear error.
    auto plain = Node::create();
    scene->addChild(plain);
    EXPECT_THROW(plain->runAction(Animate(arrow)), EngineError);
}

// A sprite that goes without a clean-up (its parent dropped) stops its actions from its destructor; a
// restoring Animate must not set a frame on it then (that would corrupt the frames' reference counts).
TEST_F(CachesTest, SpriteDroppedDuringARestoringAnimateIsLeftAlone) {
    auto* director = Director::getInstance();
    director->setRenderEnabled(false);
    auto scene = Scene::create();
    director->runWithScene(scene);
    AnimationCache::getInstance()->addAnimationsWithFile("effect/guide/arrow.animate.plist");
    auto arrow = AnimationCache::getInstance()->getAnimation("effect/guide/arrow");
    ASSERT_TRUE(arrow->getRestoreOriginalFrame());
    auto f1 = SpriteFrameCache::getInstance()->getSpriteFrameByName("effect/guide/arrow/01.png");
    auto start = SpriteFrame::create(f1->texture, Rect(0, 0, 4, 4));
    // Counted while `start` and `f1` are held here and before a sprite uses them, as the baseline
    // for the end of the test.
    const long startRefs = start.use_count(), f1Refs = f1.use_count();
    {
        // The inner scope decides when the sprite dies: at its end the local pointers go, and the
        // parent takes the sprite with it.
        auto parent = Node::create();
        scene->addChild(parent);
        auto sprite = Sprite::createWithSpriteFrame(start);
        parent->addChild(sprite);
        sprite->runAction(RepeatForever(Animate(arrow)));
        director->stepFrame();
        // Makes sure the animation has really replaced `start`. Without that there would be
        // nothing to restore and the test would prove nothing.
        ASSERT_TRUE(sprite->isFrameDisplayed(f1));
        // false leaves the actions in place, so the animation is still running when the sprite is
        // destroyed.
        parent->removeFromParentAndCleanup(false);
    }
    // Both counts must be back at the baseline: a higher one means a reference was kept, a lower
    // one that a frame was released once too often.
    EXPECT_EQ(start.use_count(), startRefs);
    EXPECT_EQ(f1.use_count(), f1Refs);
}

} // namespace

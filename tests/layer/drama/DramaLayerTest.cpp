// Dialogue layer: its state table (sliding in, showing line n, paused, ending, removed), the callback
// protocol, pause and resume, portraits (paths, "0" for the player, the same one kept, sides), the player's
// nickname, no dialogue and no lines, and leaving the scene in any state; snapshots of a line on each side.
#include "../novice/KitFixture.h"

#include "ui/drama/DramaLayer.h"

#include "dal/Character.h"

#include "engine/EventDispatcher.h"

namespace {

using Lines = std::vector<DramaLine>;

// Plays short dialogues in a DramaLayer and drives it by taps and frame steps, reading its state
// between them. A null icon, role or text given to this helper leaves that field at its default.
// The fixture's play() hooks the layer's callbacks to the records "touched" and "ends", while a
// listener lying under the layer counts the taps it lets through, so each tap can be traced to the
// layer or to what is below. Taps are taken only after the slide-in, which is why the tests first
// advance by 0.3 seconds or more.
DramaLine line(int direction, const char* icon, const char* role, const char* txt, bool reverse = false) {
    DramaLine l;
    l.direction = direction;
    if (icon) l.icon = icon;
    if (role) l.roleName = role;
    if (txt) l.txt = txt;
    l.reverse = reverse;
    return l;
}

//   scene
//   ├── beneath   full-window listener: counts the touches that reach what lies below the layer
//   └── host      node the layer is added to
//       └── drama
class DramaLayerTest : public kittest::KitFixture {
protected:
    int beneath = 0;
    // What the touch callback was given, in order: the number, counted from 1, of the line being
    // left.
    std::vector<int> touched;
    // Counts the end callback. It has to be set to 0 before secondsUntilEnd() is used again in a
    // test.
    int ends = 0;
    // Stands between scene and layer so that a test can take the layer out of the scene without
    // removing it from its parent.
    engine::NodePtr host;

    void SetUp() override {
        KitFixture::SetUp();
        // These tests read state, not pixels; the snapshot test switches rendering on again.
        director->setRenderEnabled(false);
        auto below = engine::Layer::create();
        auto l = engine::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](engine::Touch*) {
            ++beneath;
            // Claims the touch, so with swallowing on it goes no further.
            return true;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, below.get());
        // Added before the host, so it lies under the layer and gets only the touches the layer
        // leaves.
        scene->addChild(below);
        host = engine::Node::create();
        scene->addChild(host);
    }
    // No value means no dialogue, which differs from a dialogue with an empty list. The returned
    // pointer keeps the layer readable after it has removed itself from the host.
    DramaLayerPtr play(std::optional<Lines> lines) {
        auto layer = DramaLayer::create(std::move(lines));
        // The callbacks are set before the layer enters the scene, so that nothing it reports from
        // then on is missed.
        layer->setTouchCallback([this](int i) { touched.push_back(i); });
        layer->setEndCallback([this] { ++ends; });
        host->addChild(layer);
        return layer;
    }
    // Frames until the end callback ran, in seconds.
    double secondsUntilEnd(int bound = 300) {
        int frames = 0;
        // The bound turns an end that never comes into a failed comparison instead of an endless
        // loop: 300 frames give 5 seconds.
        while (!ends && frames < bound) {
            director->stepFrame();
            ++frames;
        }
        // The director steps 60 frames a second, so 21 frames are 0.35 seconds.
        return frames / 60.0;
    }
    void tap() { director->tap(centre()); }
    engine::Vec2 centre() const { return {640, 400}; }
};

TEST_F(DramaLayerTest, ThreeLinesFromSlideInToRemoval) {
    auto layer = play(Lines{line(0, "1001_half", "Elda", "one"), line(1, "1010_half", "Bran", "two"),
                            line(1, "1010_half", "Bran", "three")});
    EXPECT_TRUE(layer->isVisible());
    tap(); // sliding in: not taken
    EXPECT_EQ(beneath, 1);
    director->advance(0.3);
    EXPECT_EQ(layer->currIndex(), 1);
    EXPECT_EQ(layer->getContentLabel()->getString(), "one");
    EXPECT_EQ(layer->getUpBg()->getPosition(), engine::Vec2(0, DramaLayer::TOP_EDGE)) << "a fixed top edge";
    EXPECT_EQ(layer->getDownBg()->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(layer->getHand()->isVisible());
    tap();
    tap();
    EXPECT_EQ(layer->getContentLabel()->getString(), "three");
    tap();
    EXPECT_TRUE(layer->isEnded());
    tap(); // ending: swallowed, no callback
    // Six taps, three calls: the first came during the slide-in and the last during the ending.
    EXPECT_EQ(touched, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(beneath, 1);
    EXPECT_NEAR(secondsUntilEnd(), 0.35, 1.0 / 60);
    EXPECT_EQ(ends, 1);
    // The layer took itself off the host; only the test's pointer still holds it.
    EXPECT_FALSE(layer->getParent());
    EXPECT_TRUE(logged("test drama end"));
    EXPECT_TRUE(logged("test onExit"));
}

TEST_F(DramaLayerTest, PauseHoldsTheLineBeingLeftAndResumeShowsTheNext) {
    DramaLayerPtr layer = play(Lines{line(0, "1001_half", "A", "one"), line(0, "1001_half", "A", "two"),
                                     line(0, "1001_half", "A", "three"), line(0, "1001_half", "A", "four")});
    // Replaces the callback set by play(), so it has to record the number itself. The layer is
    // captured by reference, which keeps it from owning itself through its own callback.
    layer->setTouchCallback([&](int i) {
        touched.push_back(i);
        if (i == 2) layer->pause();
    });
    director->advance(0.3);
    layer->resume(); // not paused: nothing
    EXPECT_EQ(layer->currIndex(), 1);
    tap();
    tap();
    EXPECT_TRUE(layer->isPaused());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->currIndex(), 2);
    tap(); // paused: reaches below
    EXPECT_EQ(beneath, 1);
    layer->resume();
    EXPECT_EQ(layer->currIndex(), 3);
    EXPECT_EQ(layer->getContentLabel()->getString(), "three");
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(touched, (std::vector<int>{1, 2}));
}

TEST_F(DramaLayerTest, LeavingTheSceneInAnyStateEndsOnceAndStopsBothTimers) {
    struct Row {
        const char* name;
        double after; // seconds after entering
        int taps;
    };
    const Row rows[] = {{"sliding in", 0.1, 0}, {"showing line 2", 0.4, 1}, {"paused", 0.4, 2}, {"ending", 0.4, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one fixture, so the count and the captured log start afresh for each.
        ends = 0;
        engine::Log::clearCaptured();
        DramaLayerPtr layer =
            play(Lines{line(0, "1001_half", "A", "1"), line(1, "0", "0", "2"), line(1, "0", "0", "3")});
        layer->setTouchCallback([&](int i) {
            if (row.taps == 2 && i == 2) layer->pause();
        });
        director->advance(row.after);
        for (int i = 0; i < row.taps; ++i) tap();
        // Takes the host away with the layer still in it. The end callback has to come at once,
        // without a frame step.
        host->removeFromParent();
        EXPECT_EQ(ends, 1);
        // Longer than slide-in and ending together, so a timer still running would show as a
        // second end.
        director->advance(1);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(logged("test drama end"), row.taps == 3) << "no timer fired after leaving";
        // Puts the scene back for the next row and drops the old layer; the count is reset at the
        // top of the loop.
        scene->addChild(host);
        host->removeAllChildren();
    }
}

TEST_F(DramaLayerTest, NoDialogueAndNoLines) {
    auto none = play(std::nullopt);
    EXPECT_FALSE(none->isVisible());
    tap();
    EXPECT_EQ(beneath, 1);
    EXPECT_NEAR(secondsUntilEnd(), 0.35, 1.0 / 60);
    EXPECT_TRUE(touched.empty());

    // Without this the next measurement would stop at 0 frames, as the first layer has already
    // ended.
    ends = 0;
    auto empty = play(Lines{});
    // With an empty list the layer still slides in, 0.3 seconds, before the 0.35 of the ending.
    // Two frames of tolerance leave one for each stretch.
    EXPECT_NEAR(secondsUntilEnd(), 0.65, 2.0 / 60);
    EXPECT_TRUE(touched.empty());
}

TEST_F(DramaLayerTest, PortraitsNamesAndSides) {
    Character::info.nickname = "Hero";
    Character::info.profession = protocol::toWire(protocol::ProfessionType::MAGE);
    Character::info.gender = protocol::toWire(protocol::GenderType::FEMALE);
    struct Path {
        const char* icon;
        std::optional<std::string> path;
    };
    const Path paths[] = {{"0", "ui/drama/master_woman_half"}, {"1001_half", "ui/drama/1001_half"}, {"", std::nullopt}};
    for (const Path& p : paths) EXPECT_EQ(DramaLayer::portraitPath(p.icon), p.path) << p.icon;
    Character::info.profession = 3; // no such class
    EXPECT_EQ(DramaLayer::portraitPath("0"), std::nullopt);
    // Back to a valid class before playing, or the player's lines would have no portrait.
    Character::info.profession = protocol::toWire(protocol::ProfessionType::MAGE);

    // The third line has neither name nor text and is mirrored; the fourth has no portrait.
    auto layer = play(Lines{line(0, "0", "0", "me"), line(0, "0", "0", "me again"),
                            line(1, "0", nullptr, nullptr, true), line(1, nullptr, "Nobody", "no portrait")});
    director->advance(0.3);
    EXPECT_EQ(layer->getNameLabel()->getString(), "Hero");
    auto first = layer->getIcon();
    // Stops here when there is no portrait, because it is dereferenced from now on.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getSpriteFrame()->name, "ui/drama/master_woman_half.png");
    EXPECT_EQ(first->getParent(), layer->getDownBg().get());
    const float barH = layer->getDownBg()->getContentSize().height;
    EXPECT_EQ(first->getBoundingBox().origin.x, 0);
    const float plateW = layer->getNameBg()->getContentSize().width;
    EXPECT_EQ(layer->getNameBg()->getPositionX(), plateW);
    // Enough for the portrait's fade-in, so that a running action after the next tap could only be
    // a new one.
    director->advance(0.4);
    EXPECT_EQ(first->getOpacity(), 255);
    // Same portrait, same side: unchanged, not animated again.
    tap();
    EXPECT_EQ(layer->getIcon(), first);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getContentLabel()->getString(), "me again");
    // Same portrait, other side: it moves there with the name plate, mirrored as the line says.
    tap();
    EXPECT_EQ(layer->getIcon(), first);
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(1, 0));
    // The anchor is now the lower right corner: it sits on the right edge, x 1280, and 40 below
    // the top of the bar.
    EXPECT_EQ(first->getPosition(), engine::Vec2(1280, barH - 40));
    EXPECT_TRUE(first->isFlippedX());
    EXPECT_EQ(layer->getNameBg()->getPositionX(), 1280 - plateW - 40);
    EXPECT_EQ(layer->getNameLabel()->getString(), "");
    EXPECT_EQ(layer->getContentLabel()->getString(), "");
    // A line without a portrait name gets none.
    tap();
    EXPECT_FALSE(layer->getIcon());
    EXPECT_EQ(layer->getNameLabel()->getString(), "Nobody");
}

TEST_F(DramaLayerTest, SnapshotsOfALineOnEachSide) {
    director->setRenderEnabled(true);
    Character::info.nickname = "Hero";
    play(Lines{line(0, "0", "0", "Then the road is where I am needed. Show me the way."),
               line(1, "1001_half", "Elda", "Their leader waits just ahead. Tap him to attack!")});
    // 0.3 for the slide-in and 0.4 for the portrait, so the picture is taken at rest. The second
    // line needs only the 0.4.
    director->advance(0.7);
    snapshot("drama_line_left");
    tap();
    director->advance(0.4);
    snapshot("drama_line_right");
}

} // namespace

// Guide arrow, guide ring, guide bubble and the placement helpers: rotations, frame pace, per-axis ring scale
// from the first frame, empty rings, the bubble's four layouts and a wider portrait, the placements on a
// target node; with PNG snapshots of each.
#include "KitFixture.h"

#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"
#include "ui/novice/NovicePlacement.h"

#include "native/Bridge.h"

#include "engine/Animation.h"
#include "engine/LayerColor.h"

namespace {

using engine::Vec2;

// Builds each overlay part through its create call and checks the state it has straight away,
// before any frame is drawn or time passes. Parts that pass are then placed in the scene for PNG
// snapshots, which are only checked to exist and are meant for the eye. The simulated game stands
// behind the bridge: overriding its answers plays out a missing rich text or a window's scale, and
// its call list shows what was sent. An override affects what is asked after it, so those checks
// come after the ones that need the normal answers.
class OverlayKitTest : public kittest::KitFixture {};

TEST_F(OverlayKitTest, ArrowPointsByItsDirectionAndEveryArrowPlaysAtTheSamePace) {
    struct Row {
        int direction;
        float rotation;
    };
    // Directions 0 to 3 each have their own rotation; 7 and -1 lie outside them and fall back to
    // 0, the same as direction 3.
    const Row rows[] = {{0, 90}, {1, 180}, {2, -90}, {3, 0}, {7, 0}, {-1, 0}};
    for (const Row& r : rows) {
        auto arrow = NoviceArrow::create(r.direction);
        EXPECT_EQ(arrow->getRotation(), r.rotation) << r.direction;
        EXPECT_GT(arrow->getContentSize().width, 0) << "shows its first frame at once";
        // The animation is already running although the arrow has not been added to a scene.
        EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
    }
    auto shared = engine::AnimationCache::getInstance()->getAnimation(NoviceArrow::ANIMATION);
    ASSERT_TRUE(shared);
    // Arrows take their animation from one cache entry, so a pace changed here would reach later
    // arrows too. Creating the next arrow sets it back to 0.15.
    shared->setDelayPerUnit(0.5f);
    NoviceArrow::create(NoviceArrow::DIRECTION::TOP);
    EXPECT_FLOAT_EQ(shared->getDelayPerUnit(), 0.15f);

    const float cx[4] = {200, 450, 700, 950};
    for (int d = 0; d < 4; ++d) {
        auto arrow = NoviceArrow::create(d);
        arrow->setPosition(cx[d], 400);
        scene->addChild(arrow);
    }
    snapshot("arrow_four_directions");
}

TEST_F(OverlayKitTest, RingScalesPerAxisFromItsFirstFrameAndEmptyTypesShowNothing) {
    // An absent w or h means that axis keeps the frame's own size.
    struct Row {
        int type;
        std::optional<float> w, h;
        bool shows;
        float sx, sy; // expected scale; first frame sizes come from the file
    };
    // Scale is the wanted size over the first frame's size, each axis on its own. Type 1 has a 100
    // x 100 frame, so 200 x 50 gives 2 and 0.5; type 5 has 180 x 80, so 90 x 40 gives 0.5 on both.
    // A size of 0 counts as not given and leaves 1, and types outside 1 to 5 stay empty at scale
    // 1.
    const Row rows[] = {
        {0, 100.f, 100.f, false, 1, 1},
        {6, 100.f, 100.f, false, 1, 1},
        {-3, std::nullopt, std::nullopt, false, 1, 1},
        {1, std::nullopt, std::nullopt, true, 1, 1},
        {1, 200.f, 50.f, true, 2, 0.5f},
        {1, 0.f, 150.f, true, 1, 1.5f},
        {2, 50.f, std::nullopt, true, 0.5f, 1},
        {3, 80.f, 80.f, true, 0.5f, 0.5f},
        {4, 100.f, 200.f, true, 1, 2},
        {5, 90.f, 40.f, true, 0.5f, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        auto ring = NoviceCircle::create(r.type, r.w, r.h);
        EXPECT_EQ(ring->getContentSize().width > 0, r.shows);
        EXPECT_EQ(ring->getNumberOfRunningActions(), r.shows ? 1u : 0u);
        EXPECT_FLOAT_EQ(ring->getScaleX(), r.sx);
        EXPECT_FLOAT_EQ(ring->getScaleY(), r.sy);
        // An empty ring has no frame whose name could be read.
        if (r.shows) {
            EXPECT_EQ(ring->getSpriteFrame()->name, NoviceCircle::animationName(r.type) + "/01.png");
        }
    }
    // Snapshot: the five shapes at their own size, then scaled to 240 x 60.
    for (int t = 1; t <= 5; ++t) {
        auto ring = NoviceCircle::create(t);
        ring->setPosition(160.f + 200 * static_cast<float>(t - 1), 560);
        scene->addChild(ring);
    }
    auto square = NoviceCircle::create(NoviceCircle::CircleType::AROUND0, 240.f, 60.f);
    square->setPosition(640, 200);
    scene->addChild(square);
    snapshot("ring_shapes_and_scaled");

    // An animation without frames is never run.
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::create(), "effect/guide/around3");
    // Creation finds the frameless entry just put into the cache, so there is no first frame to
    // show or to measure a scale against. This comes last because later rings of this shape would
    // be empty too.
    auto frameless = NoviceCircle::create(NoviceCircle::CircleType::AROUND3, 100.f, 100.f);
    EXPECT_EQ(frameless->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(frameless->getContentSize().width, 0);
}

TEST_F(OverlayKitTest, BubbleLaysOutEachLayoutAndFollowsAWiderPortrait) {
    const float W = director->getWinSize().width;
    // Serves only to measure the box and the stock portrait, so the expected positions below
    // follow the image sizes instead of fixed numbers.
    auto probe = NoviceGuider::create();
    EXPECT_EQ(probe->getDirection(), 3) << "LEFT_UP when none is given";
    ASSERT_TRUE(probe->getRichTxt());
    const engine::Size box = probe->getBg()->getContentSize();
    // Ten units of margin on each side: the text starts at x = 10 in every layout.
    EXPECT_EQ(probe->getRichTxt()->getContentSize().width, box.width - 20);
    const engine::Size p = probe->getGuider()->getContentSize();

    // Lower-left corners of portrait and box in bubble coordinates, per layout.
    struct Row {
        NoviceGuider::DIRECTION d;
        bool portraitFlipped;
        Vec2 portraitLowerLeft;
        bool boxFlipX, boxFlipY;
        Vec2 boxLowerLeft;
        Vec2 text;
    };
    // In the two UP layouts the box overlaps the portrait by 125 and its top edge stands 50 above
    // the portrait's. In the two DOWN layouts it begins where the portrait ends, 20 above the
    // bottom. The RIGHT rows mirror the LEFT ones about the window's width: a left edge at p.width
    // - 125 becomes a right edge at W - p.width + 125.
    const Row rows[] = {
        {NoviceGuider::DIRECTION::LEFT_UP,
         true,
         {0, 0},
         false,
         false,
         {p.width - 125, p.height + 50 - box.height},
         {10, 20}},
        {NoviceGuider::DIRECTION::RIGHT_UP,
         false,
         {W - p.width, 0},
         true,
         false,
         {W - p.width + 125 - box.width, p.height + 50 - box.height},
         {10, 20}},
        {NoviceGuider::DIRECTION::LEFT_DOWN, true, {0, 0}, false, true, {p.width, 20}, {10, 0}},
        {NoviceGuider::DIRECTION::RIGHT_DOWN,
         false,
         {W - p.width, 0},
         true,
         true,
         {W - p.width - box.width, 20},
         {10, 0}},
    };
    // Taken from the bounding box, so the comparison does not depend on a part's anchor point.
    auto lowerLeft = [](const engine::NodePtr& n) { return n->getBoundingBox().origin; };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.d));
        auto bubble = NoviceGuider::create(r.d);
        // The portrait is held as a plain node, since setGuiderIcon also accepts other kinds;
        // flipping can only be read from a sprite.
        auto portrait = std::dynamic_pointer_cast<engine::Sprite>(bubble->getGuider());
        EXPECT_EQ(portrait->isFlippedX(), r.portraitFlipped);
        EXPECT_EQ(lowerLeft(portrait), r.portraitLowerLeft);
        EXPECT_EQ(bubble->getBg()->isFlippedX(), r.boxFlipX);
        EXPECT_EQ(bubble->getBg()->isFlippedY(), r.boxFlipY);
        EXPECT_EQ(lowerLeft(bubble->getBg()), r.boxLowerLeft);
        EXPECT_EQ(bubble->getRichTxt()->getPosition(), r.text);
        bubble->loadContent("{text[fc:60,30,10][fs:22]}Layout " + std::to_string(static_cast<int>(r.d)) + "{/text}");
        scene->addChild(bubble);
        snapshot("bubble_layout_" + std::to_string(static_cast<int>(r.d)));
        // Otherwise the next layout's snapshot would show this bubble as well.
        bubble->removeFromParent();
    }

    // A layout outside the table is kept and moves nothing.
    auto bubble = NoviceGuider::create(NoviceGuider::DIRECTION::LEFT_UP);
    const Vec2 before = bubble->getBg()->getPosition();
    bubble->setDirection(9);
    EXPECT_EQ(bubble->getDirection(), 9);
    EXPECT_EQ(bubble->getBg()->getPosition(), before);

    // A wider portrait: the box moves with its width; the text goes through the native call.
    bubble->setDirection(NoviceGuider::DIRECTION::LEFT_UP);
    auto wider = engine::LayerColor::create(engine::Color4B{120, 40, 160, 255}, p.width + 100, p.height);
    // Swapping the portrait must redo the layout by itself, as setDirection is not called again.
    // The box's left edge goes from p.width - 125 to p.width - 25.
    bubble->setGuiderIcon(wider);
    EXPECT_EQ(bubble->getGuider(), wider);
    EXPECT_EQ(lowerLeft(bubble->getBg()).x, p.width + 100 - 125);
    // The two are the portrait and the box; the rich text is a child of the box and does not count
    // here.
    EXPECT_EQ(bubble->getChildrenCount(), 2u) << "the old portrait is gone";
    // The four layouts above loaded text too, and their calls would spoil the count of one.
    game.clearCalls();
    bubble->loadContent("{text[fc:60,30,10][fs:22]}A wider portrait{/text}");
    ASSERT_EQ(game.callsOf(ScriptFunType::RICH_TXT_LOAD_TXT).size(), 1u);
    scene->addChild(bubble);
    snapshot("bubble_wider_portrait");
    bubble->removeFromParent();

    // No rich-text node from the native game: portrait and box, no text.
    game.overrideAnswer(ScriptFunType::CREATE_RICH_TXT, native::BridgeValue());
    auto textless = NoviceGuider::create();
    EXPECT_FALSE(textless->getRichTxt());
    // Must be harmless without a text node; the box then has no child at all.
    textless->loadContent("ignored");
    EXPECT_EQ(textless->getBg()->getChildrenCount(), 0u);
}

TEST_F(OverlayKitTest, PlacementsOnATargetNode) {
    //   scene
    //   └── holder at (100, 50), scale 1
    //       └── target at (200, 100), 80 x 40
    auto holder = engine::Node::create();
    // The holder's offset shows that placements are in window coordinates: the target's origin is
    // (100 + 200, 50 + 100) = (300, 150), not its own (200, 100).
    holder->setPosition(100, 50);
    auto target = engine::Node::create();
    target->setContentSize(engine::Size(80, 40));
    target->setPosition(200, 100);
    holder->addChild(target);
    scene->addChild(holder);
    // The friend window stands at scale 0.5; other windows are not open.
    game.overrideAnswer(ScriptFunType::MAIN_GETWINDOW_SCALE_BY_TYPE, [](const native::BridgeArgs& a) {
        return a[0] == native::BridgeValue(WindowsType::WINDOWS_FRIEND) ? native::BridgeValue(0.5)
                                                                        : native::BridgeValue();
    });

    using novice_placement::Anchor;
    auto corner = novice_placement::corner(target);
    ASSERT_TRUE(corner);
    // The target's position is taken as the lower-left corner, so the ring's centre is half a size
    // further on: 300 + 40 and 150 + 20.
    EXPECT_EQ(corner->rect, engine::Rect(300, 150, 80, 40));
    EXPECT_EQ(corner->ringCentre, Vec2(340, 170));
    EXPECT_EQ(corner->ringSize, engine::Size(80, 40));
    auto centred = novice_placement::centred(target);
    // Here the same position is the middle, so the rectangle starts half a size back, at 300 - 40
    // and 150 - 20, and the ring sits on the position itself.
    EXPECT_EQ(centred->rect, engine::Rect(260, 130, 80, 40));
    EXPECT_EQ(centred->ringCentre, Vec2(300, 150));
    auto scaled = novice_placement::scaled(target, Anchor::CORNER, WindowsType::WINDOWS_FRIEND);
    // The window's scale of 0.5 halves the rectangle to 40 x 20 and moves the ring's centre to
    // (320, 160), while ringSize keeps the unscaled 80 x 40.
    EXPECT_EQ(scaled->rect, engine::Rect(300, 150, 40, 20));
    EXPECT_EQ(scaled->ringCentre, Vec2(320, 160));
    EXPECT_EQ(scaled->ringSize, engine::Size(80, 40));
    // No scale from the native game reads 1.
    auto unscaled = novice_placement::scaled(target, Anchor::CORNER, WindowsType::WINDOWS_MAIL);
    EXPECT_EQ(unscaled->rect, engine::Rect(300, 150, 80, 40));

    // A getter's answer that is none or not a node gives no placement.
    for (const native::BridgeValue& v :
         {native::BridgeValue(), native::BridgeValue(3), native::BridgeValue("x"), native::BridgeValue::two(1.0, 2.0)})
        EXPECT_FALSE(novice_placement::corner(novice_placement::targetOf(v))) << v.toString();
    // A point getter: two numbers, or nothing.
    EXPECT_EQ(novice_placement::pointOf(native::BridgeValue::two(12.0, 34.0)), Vec2(12, 34));
    // The pair of strings has the right shape but the wrong content, so both the form and the type
    // of the parts have to be checked.
    for (const native::BridgeValue& v :
         {native::BridgeValue(), native::BridgeValue(5), native::BridgeValue::two(std::string("a"), std::string("b"))})
        EXPECT_FALSE(novice_placement::pointOf(v)) << v.toString();
}

} // namespace

// Highlight mask: the veil over a known scene (inside unchanged, outside dimmed by black at alpha 0.3 to the
// byte), the four corner marks mirrored towards their corners, and the touch rule.
#include "KitFixture.h"

#include "ui/novice/HighLightMask.h"

#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

#include <cmath>
#include <vector>

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

// Judges a mask by what it does to the frame and to touches. The drawing tests add one to the
// fixture's banded scene, have a frame drawn, then compare pixels with the band colour beneath,
// plain or dimmed. The touch tests send touches through the director and look at which callbacks
// ran and who claimed the touch. In both, the mask has to be in the running scene first, and it is
// taken out before another goes in, since two veils would dim the same pixels twice.
class HighLightMaskTest : public kittest::KitFixture {};

// What the veil makes of a background colour outside the rectangle, by the renderer's arithmetic.
Color4B dimmed(Color4B c, int veilAlpha) {
    // Adding 127 before the division by 255 rounds to the nearest integer. With a veil alpha of 77
    // the factor is 178, so 200 gives (35600 + 127) / 255 = 140, and the first band (200, 100, 50)
    // becomes (140, 70, 35).
    auto ch = [&](int v) { return static_cast<uint8_t>((v * (255 - veilAlpha) + 127) / 255); };
    return {ch(c.r), ch(c.g), ch(c.b), 0};
}
// Alpha is left out because the bands carry 255 while dimmed() returns 0 there.
bool sameRgb(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(HighLightMaskTest, VeilIsClearInsideTheRectangleAndDimsEverythingElse) {
    // The window is 1280 x 800; probes sit on pixel centres.
    struct Case {
        const char* name;
        Rect rect;
        std::vector<Vec2> clear, dim;
    };
    // Probes half a pixel either side of an edge pin it to the exact column or row: 299.5 reads
    // column 299, which is dim, and 300.5 reads column 300, which is clear. The negative case
    // probes (450, 300), which would be clear if a width of -100 were turned round to cover 400 to
    // 500.
    const std::vector<Case> cases = {
        {"inside the window",
         Rect(300, 200, 400, 300),
         {{300.5f, 200.5f}, {500, 350}, {699.5f, 499.5f}},
         {{299.5f, 350}, {700.5f, 350}, {500, 199.5f}, {500, 500.5f}, {10, 10}, {1270, 790}}},
        {"past the window's right and top edges",
         Rect(1180, 700, 300, 300),
         {{1181, 701}, {1279.5f, 799.5f}},
         {{1179.5f, 750}, {1230, 699.5f}, {640, 400}}},
        {"zero width", Rect(500, 200, 0, 300), {}, {{500.5f, 300}, {499.5f, 300}, {640, 400}}},
        {"negative size", Rect(500, 200, -100, 300), {}, {{450, 300}, {500.5f, 300}, {640, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mask = HighLightMask::create(c.rect, false);
        scene->addChild(mask);
        const int veilAlpha = mask->getVeil()->getImage().pixel(0, 0).a;
        // 0.3 * 255 is 76.5, which lround takes away from zero to 77. The dim colours are worked
        // out from the alpha read off the veil, so this line is what ties them to 0.3.
        EXPECT_EQ(veilAlpha, static_cast<int>(std::lround(0.3 * 255)));
        // pixel() reads the frame buffer, so the new mask must be drawn before the first probe.
        director->renderFrame();
        for (Vec2 p : c.clear) {
            Color4B got = pixel(p);
            EXPECT_TRUE(sameRgb(got, background(p))) << "clear at " << p.x << "," << p.y;
        }
        for (Vec2 p : c.dim) {
            Color4B got = pixel(p), want = dimmed(background(p), veilAlpha);
            EXPECT_TRUE(sameRgb(got, want))
                << "dim at " << p.x << "," << p.y << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
        // A mask left here would dim the next case's clear probes as well.
        mask->removeFromParent();
    }
}

TEST_F(HighLightMaskTest, CornerMarksSitOnTheCornersMirroredTowardsThem) {
    const Rect rect(400, 250, 300, 200);
    auto withCorners = HighLightMask::create(rect, true);
    EXPECT_TRUE(HighLightMask::create(rect, false)->getCorners().empty());
    scene->addChild(withCorners);
    // Besides writing the PNG, this supplies the frame that the pixel() calls below read; there is
    // no separate renderFrame.
    snapshot("mask_with_corners");
    const auto& marks = withCorners->getCorners();
    ASSERT_EQ(marks.size(), 4u);
    struct Corner {
        Vec2 at;
        bool flipX, flipY;
    };
    // The order is top right, top left, bottom right, bottom left. The image is drawn for the top
    // right, so a left corner flips X and a bottom corner flips Y.
    const Corner want[4] = {
        {{700, 450}, false, false}, {{400, 450}, true, false}, {{700, 250}, false, true}, {{400, 250}, true, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i]->getPosition(), want[i].at);
        EXPECT_EQ(marks[i]->isFlippedX(), want[i].flipX);
        EXPECT_EQ(marks[i]->isFlippedY(), want[i].flipY);
        // The mark's bend lies outward from the rectangle, its gold bright; inward there is no mark.
        const float sx = want[i].at.x > 500 ? 1.f : -1.f, sy = want[i].at.y > 300 ? 1.f : -1.f;
        // 500 and 300 split the corners into left and right, low and high. For the top right one,
        // (700, 450), both signs are 1: the bend is probed at (712, 462) and the inner point at
        // (688, 438).
        Color4B bend = pixel(want[i].at + Vec2(12 * sx, 12 * sy));
        // Even the brightest band, 250, dims to 175, so a red above 200 can only come from the
        // mark and not from the veiled background.
        EXPECT_GT(bend.r, 200) << int(bend.r) << "," << int(bend.g) << "," << int(bend.b);
        EXPECT_GT(bend.g, 170);
        Vec2 in = want[i].at + Vec2(-12 * sx, -12 * sy);
        EXPECT_TRUE(sameRgb(pixel(in), background(in)));
    }
    withCorners->removeFromParent();
    scene->addChild(HighLightMask::create(rect, false));
    snapshot("mask_without_corners");
}

// The touch rule, with the mask in a guide layer above a native control under the rectangle:
//
//   scene
//   ├── control   native button over (400, 250, 300, 200): claims touches inside it, fires on an end inside
//   └── host      guide layer at the origin; its listener notes each touch it sees and claims none
//       └── mask  rectangle (400, 250, 300, 200)
//
// Probes: on_edge (400, 250), inside (550, 350), outside (100, 100), far_inside (690, 440).
TEST_F(HighLightMaskTest, TouchRule) {
    enum class Claimer { NONE, MASK, CONTROL };
    // One touch from start to end, with what each party must have noticed. Where the touch begins
    // decides the outcome: inside, the callback runs and the touch passes down; outside, the mask
    // claims it.
    struct Row {
        const char* name;
        Rect rect;
        std::vector<Vec2> path; // began, moves..., ended
        bool removeInCallback;
        bool callbackRuns;
        bool hostSees;
        Claimer claimer;
        bool controlFires;
    };
    const Vec2 onEdge(400, 250), inside(550, 350), outside(100, 100), farInside(690, 440);
    const Rect r(400, 250, 300, 200);
    // Moving in later does not undo a claim made outside, and moving out later only stops the
    // control from firing. Edges count as inside, so a zero-width rectangle still lets x = 550
    // through but not 551. When the callback removes the host, the host no longer sees the touch,
    // yet the control beneath still gets it.
    const std::vector<Row> rows = {
        {"edge", r, {onEdge, onEdge}, false, true, true, Claimer::CONTROL, true},
        {"inside", r, {inside, inside}, false, true, true, Claimer::CONTROL, true},
        {"outside", r, {outside, outside}, false, false, false, Claimer::MASK, false},
        {"outside then in", r, {outside, inside, inside}, false, false, false, Claimer::MASK, false},
        {"inside then out", r, {inside, outside, outside}, false, true, true, Claimer::CONTROL, false},
        {"callback removes mask and host", r, {inside, farInside}, true, true, false, Claimer::CONTROL, true},
        {"zero width, on the line",
         Rect(550, 250, 0, 200),
         {inside, inside},
         false,
         true,
         true,
         Claimer::CONTROL,
         true},
        {"zero width, off the line",
         Rect(550, 250, 0, 200),
         {{551, 350}, {551, 350}},
         false,
         false,
         false,
         Claimer::MASK,
         false},
    };
    auto& events = director->getEventDispatcher();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int callbacks = 0, hostSeen = 0, fired = 0;
        auto control = engine::LayerColor::create(Color4B{0, 0, 0, 0}, r.size.width, r.size.height);
        control->setPosition(r.origin);
        auto controlListener = engine::EventListenerTouchOneByOne::create();
        controlListener->setSwallowTouches(true);
        engine::Node* c = control.get();
        // Converting to node space puts the control's lower-left corner at (0, 0), so the same
        // test serves both the beginning and the end of a touch.
        auto within = [c](engine::Touch* t) {
            Vec2 p = c->convertToNodeSpace(t->getLocation());
            return Rect(0, 0, c->getContentSize().width, c->getContentSize().height).containsPoint(p);
        };
        controlListener->onTouchBegan = within;
        controlListener->onTouchEnded = [&, within](engine::Touch* t) { fired += within(t) ? 1 : 0; };
        events.addEventListenerWithSceneGraphPriority(controlListener, c);
        scene->addChild(control);

        auto host = engine::Layer::create();
        auto hostListener = engine::EventListenerTouchOneByOne::create();
        hostListener->setSwallowTouches(true);
        // Returning false lets the touch travel on to the control; the swallow flag matters only
        // for a touch that is claimed.
        hostListener->onTouchBegan = [&](engine::Touch*) {
            ++hostSeen;
            return false;
        };
        events.addEventListenerWithSceneGraphPriority(hostListener, host.get());
        scene->addChild(host);
        auto mask = HighLightMask::create(row.rect, true);
        host->addChild(mask);
        engine::Node* m = mask.get();
        engine::Node* h = host.get();
        mask->setTouchCallback([&, m, h] {
            ++callbacks;
            if (row.removeInCallback) {
                m->removeFromParent();
                h->removeFromParent();
            }
        });
        // Drops the test's own reference, so in the removing row the mask can lose its last owner
        // while its callback is still running. The host stays alive through its local pointer,
        // which keeps h valid after m is removed.
        mask.reset();

        auto began = director->touchBegan(row.path.front());
        // Sends only the points between first and last: none for a path of two, one for a path of
        // three.
        for (size_t i = 1; i + 1 < row.path.size(); ++i) director->touchMoved(row.path[i]);
        director->touchEnded(row.path.back());

        EXPECT_EQ(callbacks, row.callbackRuns ? 1 : 0);
        EXPECT_EQ(hostSeen, row.hostSees ? 1 : 0);
        Claimer claimer = Claimer::NONE;
        if (!began.claimedBy.empty()) {
            engine::NodePtr n = began.claimedBy.back()->getNode();
            // The host claims nothing, so a claimer other than the control can only be the mask.
            claimer = n.get() == c ? Claimer::CONTROL : Claimer::MASK;
        }
        EXPECT_EQ(claimer, row.claimer);
        EXPECT_EQ(fired, row.controlFires ? 1 : 0);
        control->removeFromParent();
        // In the removing row the host has already left the scene, and this is a second call on a
        // node without a parent.
        host->removeFromParent();
    }
}

TEST_F(HighLightMaskTest, AnErrorInTheTouchCallbackReachesTheHandlerOnceAndTheTouchGoesOn) {
    std::vector<std::string> errors;
    engine::setErrorHandler([&](const std::string& m, const std::string&) { errors.push_back(m); });
    auto mask = HighLightMask::create(Rect(100, 100, 200, 200), false);
    scene->addChild(mask);
    mask->setTouchCallback([] { throw engine::TracedError("callback broke"); });
    const auto r = director->tap({150, 150});
    // Comparing the whole vector checks the count along with the text: a second report would fail
    // it.
    EXPECT_EQ(errors, std::vector<std::string>{"callback broke"});
    EXPECT_TRUE(r.claimedBy.empty()) << "not claimed: it goes on to what lies beneath";
    // The handler holds a reference to the local errors vector and the fixture's TearDown does not
    // clear it, so it must go before this test returns.
    engine::setErrorHandler({});
}

} // namespace

// Drawable nodes through the director's frame: the highlight veil (render texture punched by a colour
// layer), global z-order, sprite geometry (anchor, rotation, flips, trimmed frames), opacity cascade,
// per-node programs, 9-slices, the bar progress timer, clipping and determinism.
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ShaderProgram.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace engine;

namespace {

// Each test here builds a small scene graph in a 96 x 64 window, renders it in memory and compares
// single pixels with expected colours. The usual path is to add nodes to the fixture's scene, call
// frame() to run the director's render, then read the result with at(), which flips y to a
// bottom-left origin. Two tests drive the renderer's queue by hand to look at clipping and at
// switching targets. The frame buffer is shared between renders, so a test that compares two
// frames has to copy the first.
constexpr int W = 96, H = 64;
const Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255},
    BLACK{0, 0, 0, 255};

class Drawables : public ::testing::Test {
protected:
    // The window is sized before the scene is created, so the scene and the nodes made after it
    // work with W x H.
    void SetUp() override {
        Director::getInstance()->setWinSize(Size(W, H));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The director is a singleton, so it is reset after each test to keep one test's scene and
    // window size out of the next.
    void TearDown() override { Director::reset(); }

    // Returns a reference into the renderer, not a snapshot: a later render can change what it
    // shows. Store it by value to keep a frame across another call.
    const Image& frame() {
        Director::getInstance()->renderFrame();
        return Director::getInstance()->getRenderer().frameBuffer();
    }
    // Pixel at window point (x, y), origin bottom-left.
    static Color4B at(const Image& img, int x, int y) { return img.pixel(x, img.height() - 1 - y); }

    ScenePtr scene;
};

TexturePtr solid(int w, int h, Color4B c) { return std::make_shared<Texture2D>(Image(w, h, c)); }

// 2x2: top-left red, top-right green, bottom-left blue, bottom-right white.
TexturePtr quadTexture() {
    Image img(2, 2);
    img.setPixel(0, 0, RED);
    img.setPixel(1, 0, GREEN);
    img.setPixel(0, 1, BLUE);
    img.setPixel(1, 1, WHITE);
    return std::make_shared<Texture2D>(std::move(img));
}

// A window-size gradient standing for the screen beneath the veil.
SpritePtr backdrop() {
    Image img(W, H);
    // Red runs from 40 to 230 and green from 20 to 209, so neither wraps in a byte. Neighbouring
    // pixels differ, which makes a shift of one pixel visible. Here y counts image rows from the
    // top.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.setPixel(x, y, {uint8_t(x * 2 + 40), uint8_t(y * 3 + 20), 180, 255});
    auto s = Sprite::createWithTexture(std::make_shared<Texture2D>(std::move(img)));
    // The sprite is anchored at its centre, so this position makes it cover the window exactly.
    s->setPosition(W / 2.f, H / 2.f);
    return s;
}

} // namespace

// scene
//  +- backdrop (window-size gradient)
//  +- veil: RenderTexture W x H at the window centre, cleared to (0,0,0,0.3), punched at `rect`
TEST_F(Drawables, HighlightVeilShowsSceneInsideRectangleAndDimsByPointThreeOutside) {
    // The second rectangle spans 70..130 by 40..100, so just its 26 x 24 corner lies in the
    // window. The third has no area and must leave the whole window dimmed.
    struct Case {
        const char* what;
        Rect rect;
    } cases[] = {{"inside the window", Rect(20, 10, 30, 24)},
                 {"reaching past the window", Rect(70, 40, 60, 60)},
                 {"zero width", Rect(30, 10, 0, 30)}};
    for (const auto& c : cases) {
        scene->removeAllChildren();
        scene->addChild(backdrop());
        // A copy on purpose: with a reference, the later frame() call would have the veiled
        // picture compared with itself.
        const Image beneath = frame();

        auto veil = RenderTexture::create(W, H);
        // Black at alpha 0.3 leaves 0.7 of whatever lies beneath once the veil is blended over it.
        veil->clear(0, 0, 0, 0.3f);
        auto punch = LayerColor::create(WHITE, c.rect.size.width, c.rect.size.height);
        punch->setPosition(c.rect.origin);
        // The result is destination * (1 - source alpha). The layer is opaque, so the factor is 0
        // and colour and alpha in the texture both drop to zero, leaving a transparent hole. The
        // layer's own colour plays no part.
        punch->setBlendFunc({BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
        // Draws the layer into the texture although it is never added to the scene. Its position
        // and blend function must be set before this call.
        veil->visitInto(punch);
        // With this blend a texel of alpha 0 leaves the backdrop unchanged, which is why the
        // inside can be compared for exact equality.
        EXPECT_EQ(veil->getSprite()->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
        veil->setPosition(W / 2.f, H / 2.f);
        scene->addChild(veil);

        const Image& shown = frame();
        int inside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color4B below = at(beneath, x, y), got = at(shown, x, y);
                // Tests the pixel's centre, with the right and top edges excluded. For the first
                // rectangle, x = 49 is in (49.5 < 50) and x = 50 is out.
                if (c.rect.containsPoint(Vec2(x + 0.5f, y + 0.5f)) && x + 0.5f < c.rect.getMaxX() &&
                    y + 0.5f < c.rect.getMaxY()) {
                    ++inside;
                    ASSERT_EQ(got, below) << c.what << " at " << x << "," << y;
                } else {
                    // The tolerance of 1 covers rounding: alpha 0.3 would be 76.5 in a byte, so
                    // the stored veil cannot be exactly 0.3.
                    for (auto [g, b] : {std::pair{got.r, below.r}, {got.g, below.g}, {got.b, below.b}}) {
                        ASSERT_NEAR(g, b * 0.7, 1.0) << c.what << " at " << x << "," << y;
                    }
                }
            }
        // Makes sure the exact comparison really ran for the rectangles that have an area.
        if (c.rect.size.width > 0) {
            EXPECT_GT(inside, 0) << c.what;
        }
    }
}

TEST_F(Drawables, GlobalZOrderDecidesDrawOrderOverTreeOrder) {
    // Tree order: red, then green (drawn above). Global z lifts red above green; tree order breaks ties.
    auto red = LayerColor::create(RED, 10, 10);
    auto green = LayerColor::create(GREEN, 10, 10);
    auto holder = Node::create();
    holder->addChild(red);
    scene->addChild(holder);
    scene->addChild(green);
    EXPECT_EQ(at(frame(), 5, 5), GREEN);
    // Red now has 1 against green's 0 and is drawn last, although it comes first in the tree.
    red->setGlobalZOrder(1);
    EXPECT_EQ(at(frame(), 5, 5), RED);
    green->setGlobalZOrder(1);
    // With both at 1 the tie falls back to tree order, where green follows red.
    EXPECT_EQ(at(frame(), 5, 5), GREEN);
    // Global z is the node's own: a child of a lifted node stays at 0.
    auto blue = LayerColor::create(BLUE, 4, 4);
    green->addChild(blue);
    red->setGlobalZOrder(2);
    green->setGlobalZOrder(0);
    holder->setGlobalZOrder(5);
    // Red has 2 while green and blue have 0, so red covers this point even though blue is last in
    // the tree. The holder's 5 is not passed on to red.
    EXPECT_EQ(at(frame(), 2, 2), RED);
}

TEST_F(Drawables, SpriteAnchorScaleRotationAndFlip) {
    struct Case {
        const char* what;
        float rotation;
        bool flipX, flipY;
        // Expected colours of the quarters: bottom-left, bottom-right, top-left, top-right.
        // Positive rotation is clockwise, so at 90 the red top-left quarter moves to the top right
        // and the blue bottom-left one to the top left.
        Color4B bl, br, tl, tr;
    } cases[] = {
        {"upright", 0, false, false, BLUE, WHITE, RED, GREEN},
        {"rotated 90 clockwise", 90, false, false, WHITE, GREEN, BLUE, RED},
        {"rotated -90", -90, false, false, RED, BLUE, GREEN, WHITE},
        {"flipped x", 0, true, false, WHITE, BLUE, GREEN, RED},
        {"flipped y", 0, false, true, RED, GREEN, BLUE, WHITE},
    };
    for (const auto& c : cases) {
        scene->removeAllChildren();
        auto s = Sprite::createWithTexture(quadTexture());
        EXPECT_EQ(s->getContentSize(), Size(2, 2));
        // Each texel becomes a 10 x 10 block, so the samples at 35 and 45 fall well inside their
        // quarter.
        s->setScale(10);
        s->setPosition(40, 30); // centred there: covers (30..50, 20..40)
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene->addChild(s);
        const Image& f = frame();
        EXPECT_EQ(at(f, 35, 25), c.bl) << c.what;
        EXPECT_EQ(at(f, 45, 25), c.br) << c.what;
        EXPECT_EQ(at(f, 35, 35), c.tl) << c.what;
        EXPECT_EQ(at(f, 45, 35), c.tr) << c.what;
        // Pixels 29 and 50 are the first ones outside the covered span 30..49.
        EXPECT_EQ(at(f, 29, 25), BLACK) << c.what;
        EXPECT_EQ(at(f, 50, 35), BLACK) << c.what;
    }
}

TEST_F(Drawables, TrimmedFrameDrawsAtItsOffsetInsideTheUntrimmedBox) {
    // 4x2 trimmed picture of an 8x6 original, its centre 1 right and 1 up of the original's centre.
    auto frameRed = SpriteFrame::create(solid(4, 2, RED), Rect(0, 0, 4, 2), false, Vec2(1, 1), Size(8, 6));
    auto s = Sprite::createWithSpriteFrame(frameRed);
    // The size is that of the untrimmed original, so anchor and position do not depend on how much
    // was trimmed.
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(10, 10);
    scene->addChild(s);
    const Image& f = frame();
    // Trimmed lower-left = ((8-4)/2 + 1, (6-2)/2 + 1) = (3, 3) inside the box.
    for (int y = 10; y < 16; ++y)
        for (int x = 10; x < 18; ++x) {
            bool in = x >= 13 && x < 17 && y >= 13 && y < 15;
            EXPECT_EQ(at(f, x, y), in ? RED : BLACK) << x << "," << y;
        }
    s->setFlippedX(true); // the trim offset mirrors with the image
    const Image& g = frame();
    // Mirrored in the 8-wide box, the span 3..7 becomes 1..5, that is window x 11..15. Pixel 11
    // turns red, and 16, which was red before the flip, turns black.
    EXPECT_EQ(at(g, 11, 13), RED);
    EXPECT_EQ(at(g, 16, 13), BLACK);
}

TEST_F(Drawables, OpacityCascadesAndTintMultiplies) {
    auto parent = Node::create();
    // Without this switch the parent's opacity would not reach the sprite.
    parent->setCascadeOpacityEnabled(true);
    auto s = Sprite::createWithTexture(solid(10, 10, WHITE));
    s->setAnchorPoint(Vec2(0, 0));
    s->setColor(Color3B{255, 128, 0});
    parent->addChild(s);
    scene->addChild(parent);
    EXPECT_EQ(at(frame(), 5, 5), (Color4B{255, 128, 0, 255}));
    parent->setOpacity(128);
    Color4B p = at(frame(), 5, 5);
    // Tint and opacity multiply over black: 255 * 128/255 = 128 for red and 128 * 128/255, about
    // 64, for green.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_EQ(p.b, 0);
    parent->setOpacity(0);
    EXPECT_EQ(at(frame(), 5, 5), BLACK);
    // Hidden first, then the opacity goes back to full, so the black pixel can come from
    // visibility alone.
    s->setVisible(false);
    parent->setOpacity(255);
    EXPECT_EQ(at(frame(), 5, 5), BLACK);
}

TEST_F(Drawables, NodeProgramReplacesStandardShadingAndStandardRestoresIt) {
    // The shading is a C++ function run per fragment. It multiplies the texel by the vertex
    // colour, so tint and opacity still count, and weights the channels into one grey value.
    auto grey = std::make_shared<ShaderProgram>("grey", "", "", [](const FragmentInput& in) {
        float g = 0.299f * in.texel.r * in.vertexColor.r + 0.587f * in.texel.g * in.vertexColor.g +
                  0.114f * in.texel.b * in.vertexColor.b;
        return Color4F{g, g, g, in.texel.a * in.vertexColor.a};
    });
    auto s = Sprite::createWithTexture(solid(10, 10, {200, 40, 10, 255}));
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    s->setShaderProgram(grey);
    Color4B p = at(frame(), 5, 5);
    // 59.8 + 23.48 + 1.14 = 84.42, rounded to 84.
    int g = int(std::lround(0.299 * 200 + 0.587 * 40 + 0.114 * 10));
    EXPECT_NEAR(p.r, g, 1);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    s->setShaderProgram(ProgramCache::getInstance()->standardProgram());
    EXPECT_EQ(at(frame(), 5, 5), (Color4B{200, 40, 10, 255}));
}

TEST_F(Drawables, MissingImagesAndFramesRaiseEngineErrorNamingThem) {
    try {
        Sprite::createWithSpriteFrameName("ui/no/such_frame.png");
        // Reached only if no exception was thrown.
        ADD_FAILURE();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("ui/no/such_frame.png"), std::string::npos);
    }
    EXPECT_THROW(Sprite::create("no/such/image.png"), EngineError);
    EXPECT_THROW(Scale9Sprite::create("no/such/image.png", Rect(1, 1, 1, 1)), EngineError);
    EXPECT_THROW(Scale9Sprite::createWithSpriteFrameName("ui/no/such_frame.png"), EngineError);
    EXPECT_THROW(RenderTexture::create(0, 10), EngineError);
    auto s = Sprite::create();
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // The failed call must leave the sprite usable: it is added to the scene and rendered right
    // after.
    EXPECT_THROW(s->setSpriteFrame("ui/no/such_frame.png"), EngineError);
    scene->addChild(s);
    EXPECT_EQ(at(frame(), W / 2, H / 2), BLACK); // an empty sprite draws nothing
}

TEST_F(Drawables, Scale9KeepsCornersAndStretchesTheMiddle) {
    // 6x6 image: 2-pixel red corners, green edges, blue centre; cap insets (2, 2, 2, 2).
    Image img(6, 6, GREEN);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Columns and rows 0, 1, 4 and 5 are the outer bands. A pixel in both an outer column
            // and an outer row is a corner.
            bool cx = x < 2 || x >= 4, cy = y < 2 || y >= 4;
            img.setPixel(x, y, cx && cy ? RED : (!cx && !cy ? BLUE : GREEN));
        }
    auto frame9 = SpriteFrame::create(std::make_shared<Texture2D>(std::move(img)), Rect(0, 0, 6, 6));
    for (Rect insets : {Rect(2, 2, 2, 2), Rect()}) { // an empty rectangle cuts centred thirds: the same here
        scene->removeAllChildren();
        auto s = Scale9Sprite::createWithSpriteFrame(frame9, insets);
        EXPECT_EQ(s->getContentSize(), Size(6, 6));
        // At (10, 10) this covers x 10..50 and y 10..30. The corners keep their 2 pixels, so the
        // stretched part runs over x 12..48 and y 12..28.
        s->setPreferredSize(Size(40, 20));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(10, 10);
        scene->addChild(s);
        const Image& f = frame();
        EXPECT_EQ(at(f, 10, 10), RED);
        EXPECT_EQ(at(f, 11, 11), RED);
        EXPECT_EQ(at(f, 12, 10), GREEN); // bottom edge, stretched along x
        EXPECT_EQ(at(f, 47, 11), GREEN);
        EXPECT_EQ(at(f, 48, 10), RED);
        EXPECT_EQ(at(f, 49, 29), RED);
        EXPECT_EQ(at(f, 10, 20), GREEN); // left edge
        EXPECT_EQ(at(f, 30, 20), BLUE);  // centre
        EXPECT_EQ(at(f, 12, 12), BLUE);
        EXPECT_EQ(at(f, 50, 20), BLACK);
        EXPECT_EQ(at(f, 30, 30), BLACK);
    }
    auto insets = Scale9Sprite::createWithSpriteFrame(frame9);
    // The order is left, top, right, bottom. The caps become a rectangle measured from the top
    // left: width 6 - 1 - 3 = 2, height 6 - 2 - 1 = 3.
    insets->setInsets(1, 2, 3, 1);
    EXPECT_EQ(insets->getCapInsets(), Rect(1, 2, 2, 3));
    EXPECT_EQ(insets->getInsetLeft(), 1.f);
    EXPECT_EQ(insets->getInsetTop(), 2.f);
    EXPECT_EQ(insets->getInsetRight(), 3.f);
    EXPECT_EQ(insets->getInsetBottom(), 1.f);
    // Changing one inset keeps the other three, so the middle widens to 6 - 1 - 1 = 4.
    insets->setInsetRight(1);
    EXPECT_EQ(insets->getCapInsets(), Rect(1, 2, 4, 3));
    // Smaller than the corners: the corners share the size.
    auto small = Scale9Sprite::createWithSpriteFrame(frame9, Rect(2, 2, 2, 2));
    // Two 2-pixel corners do not fit into 2 pixels, so each shrinks to 1 and no edge or centre is
    // left to see.
    small->setContentSize(Size(2, 2));
    small->setAnchorPoint(Vec2(0, 0));
    scene->removeAllChildren();
    scene->addChild(small);
    const Image& f = frame();
    EXPECT_EQ(at(f, 0, 0), RED);
    EXPECT_EQ(at(f, 1, 1), RED);
    EXPECT_EQ(at(f, 2, 2), BLACK);
}

TEST_F(Drawables, BarProgressFillsFromTheLeftAtFullHeight) {
    auto inner = Sprite::createWithTexture(solid(20, 6, GREEN));
    auto bar = ProgressTimer::create(inner);
    bar->setType(ProgressTimer::Type::BAR);
    // x = 0 pins the fill to the left end; the change rate of (1, 0) below lets the width follow
    // the percentage while the height stays full.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(10, 10);
    scene->addChild(bar);
    // Filled columns out of 20: 25% gives 5. Values outside 0..100 are clamped, so 150 fills the
    // bar and -5 empties it.
    struct Case {
        float percent;
        int filled;
    } cases[] = {{100, 20}, {50, 10}, {25, 5}, {0, 0}, {150, 20}, {-5, 0}};
    for (const auto& c : cases) {
        bar->setPercentage(c.percent);
        const Image& f = frame();
        for (int x = 10; x < 30; ++x) {
            Color4B want = x - 10 < c.filled ? GREEN : BLACK;
            EXPECT_EQ(at(f, x, 10), want) << c.percent << "% at " << x;
            EXPECT_EQ(at(f, x, 15), want) << c.percent << "% at " << x;
        }
        // The bar is 6 high and covers y 10..15, so row 16 stays black at every percentage.
        EXPECT_EQ(at(f, 12, 16), BLACK);
    }
    // The last case set -5, and the getter reports the clamped value.
    EXPECT_EQ(bar->getPercentage(), 0.f);
}

TEST_F(Drawables, ClipRectLimitsQueuedDrawsToItsPixels) {
    auto layer = LayerColor::create(RED, W, H);
    scene->addChild(layer);
    Renderer& r = Director::getInstance()->getRenderer();
    // This test bypasses frame(), so it has to size and clear the buffer itself before queueing.
    r.resize(W, H);
    r.clear(BLACK);
    r.beginQueue();
    r.pushClipRect(Rect(10, 10, 20, 5));
    scene->visit(r, AffineTransform::identity());
    // The clip is popped before the queue is flushed and must still apply: a queued draw keeps the
    // clip that was in force when it was queued.
    r.popClipRect();
    r.flushQueue();
    const Image& f = r.frameBuffer();
    EXPECT_EQ(at(f, 10, 10), RED);
    // The clip covers x 10..29 and y 10..14, so this is its last pixel; the next three checks lie
    // just outside its right, left and top edges.
    EXPECT_EQ(at(f, 29, 14), RED);
    EXPECT_EQ(at(f, 30, 14), BLACK);
    EXPECT_EQ(at(f, 9, 10), BLACK);
    EXPECT_EQ(at(f, 10, 15), BLACK);
    EXPECT_FALSE(r.isClipping());
}

TEST_F(Drawables, DrawingIntoATargetDuringAQueuedFrameHappensAtOnce) {
    auto layer = LayerColor::create(GREEN, 4, 4);
    auto rt = RenderTexture::create(8, 8);
    Renderer& r = Director::getInstance()->getRenderer();
    r.resize(W, H);
    r.clear(BLACK);
    r.beginQueue();
    // Between begin() and end() the texture is the target, and draws go straight into it instead
    // of joining the open queue.
    rt->begin();
    layer->visit(r, AffineTransform::identity());
    rt->end();
    r.flushQueue();
    EXPECT_EQ(at(rt->getImage(), 3, 3), GREEN);
    // Beyond the 4 x 4 layer the new texture is still fully transparent.
    EXPECT_EQ(at(rt->getImage(), 4, 4), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(at(r.frameBuffer(), 1, 1), BLACK); // nothing was left in the frame's queue
    // Compares addresses: end() must have put the frame buffer itself back as the target.
    EXPECT_EQ(&r.target(), &r.frameBuffer());
}

TEST_F(Drawables, SameSceneGivesSameBytes) {
    // Builds all nodes and textures anew on each call, so equal output cannot come from reusing
    // the same objects.
    auto build = [&] {
        scene->removeAllChildren();
        scene->addChild(backdrop());
        for (int i = 0; i < 12; ++i) {
            auto s = Sprite::createWithTexture(quadTexture());
            // Fractional scales and odd angles put edges between pixels, where unstable rounding
            // would show. The opacity below ends at 210 and fits its byte.
            s->setScale(3.f + i * 0.7f);
            s->setRotation(i * 17.f);
            s->setOpacity(uint8_t(100 + i * 10));
            s->setPosition(8.f + i * 7.f, 6.f + i * 4.f);
            scene->addChild(s);
        }
        auto rt = RenderTexture::create(W, H);
        rt->clear(0, 0, 0, 0.3f);
        auto punch = LayerColor::create(WHITE, 20, 20);
        punch->setPosition(40, 20);
        punch->setBlendFunc({BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
        rt->visitInto(punch);
        rt->setPosition(W / 2.f, H / 2.f);
        scene->addChild(rt);
    };
    build();
    // A copy, because the second render would otherwise overwrite the bytes to compare.
    Image first = frame();
    build();
    const Image& second = frame();
    // Must hold before memcmp, which reads first.byteSize() bytes from both images.
    ASSERT_EQ(first.byteSize(), second.byteSize());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.byteSize()));
}

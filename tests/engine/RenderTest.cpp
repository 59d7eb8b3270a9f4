// Software renderer: blend arithmetic, coverage under transforms, texture mapping (flips, rotated sheet
// frames), tint and opacity, shader programs, render targets, PNG I/O and determinism.
#include "engine/Error.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/ShaderProgram.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <unistd.h>

using namespace engine;

namespace {

// Pixel at window point (x, y), origin bottom-left.
Color4B at(const Image& img, int x, int y) { return img.pixel(x, img.height() - 1 - y); }

AffineTransform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }

// Clockwise rotation by `deg` degrees about the origin (y up).
AffineTransform rotateCW(float deg) {
    // The standard cosine and sine take radians.
    float r = deg * std::numbers::pi_v<float> / 180.f;
    // The first two entries are where the x axis goes. At 90 degrees they are about (0, -1), so a
    // point on the right moves to the bottom, which is clockwise with y up.
    return {std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
}

// 2x2 texture: top-left red, top-right green, bottom-left blue, bottom-right white (image rows top-down).
std::shared_ptr<Texture2D> quadTexture() {
    // Four different texels make every flip and quarter turn of the texture recognisable from the
    // corners alone.
    Image img(2, 2);
    img.setPixel(0, 0, {255, 0, 0, 255});
    img.setPixel(1, 0, {0, 255, 0, 255});
    img.setPixel(0, 1, {0, 0, 255, 255});
    img.setPixel(1, 1, {255, 255, 255, 255});
    return std::make_shared<Texture2D>(std::move(img));
}

const Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255};

// Maps the whole texture onto a quad of `size` units, which `m` then places on the target. The
// quad keeps only a plain pointer, so the texture has to outlive it. Tint, flips, blend and
// program keep their defaults for the caller to change.
Renderer::TexturedQuad fullQuad(const Texture2D& tex, const AffineTransform& m, Size size) {
    Renderer::TexturedQuad q;
    q.texture = &tex;
    q.texRect = Rect(0, 0, float(tex.width()), float(tex.height()));
    q.toTarget = m;
    q.size = size;
    return q;
}

// Reference blend: result = src * srcFactor + dst * dstFactor per channel, in reals, clamped, rounded.
double refFactor(BlendFactor f, const double s[4], const double d[4], int k) {
    // Channels are indexed r, g, b, a from 0 to 3. A colour factor uses the channel being
    // computed, an alpha factor always uses index 3, so for k = 3 both kinds give the same value.
    switch (f) {
    case BlendFactor::ZERO: return 0;
    case BlendFactor::ONE: return 1;
    case BlendFactor::SRC_COLOR: return s[k];
    case BlendFactor::ONE_MINUS_SRC_COLOR: return 1 - s[k];
    case BlendFactor::SRC_ALPHA: return s[3];
    case BlendFactor::ONE_MINUS_SRC_ALPHA: return 1 - s[3];
    case BlendFactor::DST_ALPHA: return d[3];
    case BlendFactor::ONE_MINUS_DST_ALPHA: return 1 - d[3];
    case BlendFactor::DST_COLOR: return d[k];
    case BlendFactor::ONE_MINUS_DST_COLOR: return 1 - d[k];
    }
    // Reached only by a value outside the cases above.
    return 0;
}

// Each channel, alpha included, goes through the same formula, with factors taken from the
// unblended source and destination. {255, 0, 0, 128} over opaque blue by alpha gives red 128, blue
// 255 * (1 - 128/255) = 127 and alpha 255 * (0.252 + 0.498) = 191.
Color4B refBlend(Color4B src, Color4B dst, BlendFunc b) {
    double s[4] = {src.r / 255.0, src.g / 255.0, src.b / 255.0, src.a / 255.0};
    double d[4] = {dst.r / 255.0, dst.g / 255.0, dst.b / 255.0, dst.a / 255.0};
    uint8_t out[4];
    for (int k = 0; k < 4; ++k) {
        double v = s[k] * refFactor(b.src, s, d, k) + d[k] * refFactor(b.dst, s, d, k);
        // The clamp has to come before the narrowing: 200 + 100 under ONE/ONE is 300, which would
        // wrap to 44 as a byte instead of saturating at 255.
        out[k] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    return {out[0], out[1], out[2], out[3]};
}

// Repeatable pseudo-random bytes.
struct Bytes {
    // The whole state: equal seeds give equal sequences, and each call moves it on, so the number
    // and order of calls decide the values.
    uint32_t seed;
    uint8_t operator()() {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the byte comes from bits
        // 16 to 23.
        return uint8_t(seed >> 16);
    }
};

::testing::AssertionResult near(Color4B got, Color4B want, int tol) {
    // Works in int so that a difference of two bytes can be negative before abs.
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    // The casts print the channels as numbers; a uint8_t would be streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

} // namespace

TEST(RenderBlend, EveryFactorPairMatchesTheReferenceArithmetic) {
    // All ten factors on both sides, with four sources and three destinations, make 1200 one-pixel
    // draws.
    const BlendFactor all[] = {BlendFactor::ZERO,      BlendFactor::ONE,
                               BlendFactor::SRC_COLOR, BlendFactor::ONE_MINUS_SRC_COLOR,
                               BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA,
                               BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_DST_ALPHA,
                               BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_DST_COLOR};
    // The sources have full, partial and zero alpha. The third keeps its colour at alpha 0, so a
    // shortcut that skips transparent sources would show under factors that ignore alpha, such as
    // ONE.
    const Color4B srcs[] = {{255, 255, 255, 255}, {200, 100, 50, 128}, {10, 240, 77, 0}, {255, 0, 128, 77}};
    const Color4B dsts[] = {{0, 0, 0, 0}, {90, 180, 30, 255}, {255, 255, 255, 77}};
    Renderer r;
    r.resize(1, 1);
    for (auto sf : all)
        for (auto df : all)
            for (auto s : srcs)
                for (auto d : dsts) {
                    // The draws share one pixel, so it is set back to the destination colour
                    // before each of them.
                    r.clear(d);
                    r.drawColorQuad(AffineTransform::identity(), Size(1, 1), s, BlendFunc{sf, df});
                    Color4B got = at(r.frameBuffer(), 0, 0);
                    // No tolerance: the renderer's rounding has to equal rounding the real-valued
                    // result to the nearest byte.
                    ASSERT_EQ(got, refBlend(s, d, BlendFunc{sf, df}))
                        << "factors " << int(sf) << "/" << int(df) << " src " << int(s.r) << "," << int(s.a) << " dst "
                        << int(d.r) << "," << int(d.a);
                }
}

TEST(RenderBlend, KnownResults) {
    // The expected colours are written out, so these cases do not rest on refBlend being right.
    struct Case {
        const char* what;
        Color4B src, dst;
        BlendFunc blend;
        Color4B want;
    } cases[] = {
        {"punch-out clears to transparent",
         WHITE,
         {0, 0, 0, 77},
         {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA},
         {0, 0, 0, 0}},
        {"punch-out with transparent source keeps dst",
         {255, 255, 255, 0},
         {0, 0, 0, 77},
         {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA},
         {0, 0, 0, 77}},
        {"additive saturates",
         {200, 200, 200, 200},
         {100, 100, 100, 100},
         {BlendFactor::ONE, BlendFactor::ONE},
         {255, 255, 255, 255}},
        {"alpha over: half red on blue",
         {255, 0, 0, 128},
         BLUE,
         BlendFunc::ALPHA_NON_PREMULTIPLIED,
         {128, 0, 127, 191}},
        {"opaque source replaces", GREEN, BLUE, BlendFunc::ALPHA_NON_PREMULTIPLIED, GREEN},
        {"transparent source leaves dst", {255, 0, 0, 0}, BLUE, BlendFunc::ALPHA_NON_PREMULTIPLIED, BLUE},
        {"disable copies source", {1, 2, 3, 4}, WHITE, BlendFunc::DISABLE, {1, 2, 3, 4}},
        {"multiply",
         {128, 255, 0, 255},
         {255, 128, 128, 255},
         {BlendFactor::DST_COLOR, BlendFactor::ZERO},
         {128, 128, 0, 255}},
    };
    Renderer r;
    r.resize(1, 1);
    for (const auto& c : cases) {
        r.clear(c.dst);
        r.drawColorQuad(AffineTransform::identity(), Size(1, 1), c.src, c.blend);
        EXPECT_EQ(at(r.frameBuffer(), 0, 0), c.want) << c.what;
    }
}

TEST(RenderBlend, TexturedPathsAgreeWithColourPath) {
    // The same source through a texture (fast paths) and as a colour quad (general path) gives equal bytes.
    const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::DISABLE,
                                BlendFunc::ALPHA_PREMULTIPLIED,
                                {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA},
                                {BlendFactor::ZERO, BlendFactor::ONE}};
    // Partial, full and zero alpha, since a fast path may treat each of them differently.
    const Color4B texels[] = {{200, 100, 50, 128}, {9, 9, 9, 255}, {255, 255, 255, 0}, {17, 34, 51, 77}};
    const Color4B tints[] = {WHITE, {128, 255, 64, 200}};
    for (auto b : blends)
        for (auto t : texels)
            for (auto tint : tints) {
                auto tex = std::make_shared<Texture2D>(Image(1, 1, t));
                // One renderer for each path, both starting from the same background.
                Renderer a, c;
                a.resize(1, 1);
                c.resize(1, 1);
                a.clear({90, 180, 30, 200});
                c.clear({90, 180, 30, 200});
                auto q = fullQuad(*tex, AffineTransform::identity(), Size(1, 1));
                q.color = tint;
                q.blend = b;
                a.drawTexturedQuad(q);
                // Rounds x * y / 255 to the nearest integer: 200 * 128 = 25600, plus 127, divided
                // by 255 gives 100. As 255 is odd no product falls exactly halfway, so this equals
                // the lround form used in other tests. The product is computed in int and cannot
                // overflow.
                auto m = [](uint8_t x, uint8_t y) { return uint8_t((x * y + 127) / 255); };
                // The tint is multiplied in beforehand, because the textured path multiplies and
                // rounds to bytes before it blends.
                c.drawColorQuad(AffineTransform::identity(), Size(1, 1),
                                {m(t.r, tint.r), m(t.g, tint.g), m(t.b, tint.b), m(t.a, tint.a)}, b);
                ASSERT_EQ(at(a.frameBuffer(), 0, 0), at(c.frameBuffer(), 0, 0));
            }
}

TEST(RenderBlend, WideRowsMatchTheReferencePixelByPixel) {
    // Rows long enough for the vector paths, with transparent, opaque and partial texels mixed.
    const int w = 37, h = 5;
    // A width of 37 is no multiple of 4 or 8, so a row drawn in groups of either size leaves some
    // pixels over at its end.
    Image texels(w, h), below(w, h);
    Bytes next{12345u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Divisibility by 5 is tested first, so column 35 is clear and the opaque columns are
            // 7, 14, 21 and 28. The generator advances here only for the partial texels.
            uint8_t a = (x % 5 == 0) ? 0 : (x % 7 == 0) ? 255 : next();
            // Values in braces are evaluated left to right, so the bytes reach the channels in the
            // same order with every compiler.
            texels.setPixel(x, y, {next(), next(), next(), a});
            below.setPixel(x, y, {next(), next(), next(), next()});
        }
    auto tex = std::make_shared<Texture2D>(texels);
    for (Color4B tint : {WHITE, Color4B{90, 200, 255, 170}})
        for (bool flipX : {false, true}) {
            Renderer r;
            r.resize(w, h);
            // Replaces all pixels at once. The image has the size given to resize, so the target's
            // dimensions stay the same.
            r.frameBuffer() = below;
            auto q = fullQuad(*tex, AffineTransform::identity(), Size(w, h));
            q.color = tint;
            q.flipX = flipX;
            r.drawTexturedQuad(q);
            auto m = [](uint8_t x, uint8_t y) { return uint8_t(std::lround(x * y / 255.0)); };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // With the flip, pixel 0 reads column 36. Rows need no conversion, since the
                    // texture and the frame buffer both count from the top.
                    Color4B t = texels.pixel(flipX ? w - 1 - x : x, y);
                    Color4B src{m(t.r, tint.r), m(t.g, tint.g), m(t.b, tint.b), m(t.a, tint.a)};
                    // Compared with `below`, which the draw leaves untouched, not with the frame
                    // buffer that has been overwritten.
                    ASSERT_EQ(r.frameBuffer().pixel(x, y),
                              refBlend(src, below.pixel(x, y), BlendFunc::ALPHA_NON_PREMULTIPLIED))
                        << x << "," << y << " flip " << flipX;
                }
            // A colour quad over the same rows.
            r.frameBuffer() = below;
            // No blend is passed, so this also checks that the default is ALPHA_NON_PREMULTIPLIED.
            r.drawColorQuad(AffineTransform::identity(), Size(w, h), {200, 10, 99, 140});
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(r.frameBuffer().pixel(x, y),
                              refBlend({200, 10, 99, 140}, below.pixel(x, y), BlendFunc::ALPHA_NON_PREMULTIPLIED));
        }
}

TEST(RenderBlend, FlatRunsOfTexelsMatchTheReferencePixelByPixel) {
    // Runs of one translucent texel (a veil), switching between two such colours and broken by others.
    const int w = 45, h = 3;
    const Color4B veil{0, 0, 0, 77}, tinted{120, 30, 200, 140};
    Image texels(w, h), below(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The runs are 13, 9, 1, 8 and 14 texels long, 45 in all. The single odd texel at
            // column 22 parts two colours that are both translucent.
            Color4B t = x < 13 ? veil : x < 22 ? tinted : x == 22 ? Color4B{5, 6, 7, 8} : x < 31 ? veil : tinted;
            // In the middle row columns 4, 13, 22, 31 and 40 become clear. 13 and 31 are the first
            // texels of a run, so runs are broken at their start as well as inside.
            if (y == 1 && x % 9 == 4) t = Color4B{255, 255, 255, 0};
            texels.setPixel(x, y, t);
            // The background differs from pixel to pixel, so a flat source may not be turned into
            // a flat result.
            below.setPixel(x, y, {uint8_t(7 * x), uint8_t(31 * y + x), uint8_t(250 - x), uint8_t(100 + x)});
        }
    auto tex = std::make_shared<Texture2D>(texels);
    Renderer r;
    r.resize(w, h);
    r.frameBuffer() = below;
    r.drawTexturedQuad(fullQuad(*tex, AffineTransform::identity(), Size(w, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(r.frameBuffer().pixel(x, y),
                      refBlend(texels.pixel(x, y), below.pixel(x, y), BlendFunc::ALPHA_NON_PREMULTIPLIED))
                << x << "," << y;
}

TEST(RenderBlend, RowsDrawnRunByRunMatchTheReferencePixelByPixel) {
    // From its second draw on, a texture's rows are drawn run by run (clear skipped, opaque copied, flat
    // blended as one colour): each draw, flipped or tinted, from the whole texture or part of it, and after
    // a texel changes, gives the reference bytes.
    const int w = 70, h = 6;
    const Color4B veil{0, 0, 0, 77}, tinted{120, 30, 200, 140}, clear{255, 255, 255, 0};
    Image texels(w, h), below(w, h);
    Bytes next{777u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B opaque{uint8_t(3 * x), uint8_t(200 - x), uint8_t(x * y), 255};
            // Drawn for every texel, even where the row does not use it, so the noise stays the
            // same when the pattern of another row is edited.
            const Color4B any{next(), next(), next(), next()};
            Color4B t;
            switch (y) {
            case 0: t = x < 10 ? clear : x < 30 ? opaque : x < 50 ? veil : any; break; // one run of each kind
            case 1: t = veil; break;
            case 2: t = x % 3 == 0 ? clear : x % 3 == 1 ? opaque : veil; break; // too many runs
            case 3: t = x % 12 < 3 ? clear : opaque; break;                     // short gaps
            case 4: t = x < 25 ? tinted : x < 40 ? clear : veil; break;
            default: t = any;
            }
            texels.setPixel(x, y, t);
            below.setPixel(x, y, {uint8_t(7 * x), uint8_t(31 * y + x), uint8_t(250 - x), uint8_t(100 + x)});
        }
    auto tex = std::make_shared<Texture2D>(texels);
    // The same rounding to the nearest byte as a real-valued division, done in integers.
    auto m = [](uint8_t x, uint8_t y) { return uint8_t((x * y + 127) / 255); };
    struct Case {
        bool flipX;
        Color4B tint;
        // first + width has to stay within the 70 columns; the furthest case ends at 12 + 50 = 62.
        int first, width; // texel columns drawn
    } cases[] = {{false, WHITE, 0, w},
                 {true, WHITE, 0, w},
                 {false, {90, 200, 255, 170}, 0, w},
                 {true, {90, 200, 255, 170}, 5, 52},
                 {false, WHITE, 7, 41},
                 {true, {255, 255, 255, 128}, 12, 50}};
    // The texture is shared by all cases, so a texel changed in one case stays changed in those
    // after it.
    for (const auto& c : cases)
        for (int draw = 0; draw < 4; ++draw) {
            // Comes after three draws, when row data worked out from the old texels may be in use.
            // The fourth draw has to show the new texel. Column first + 20 lies inside every
            // case's rectangle.
            if (draw == 3) tex->image().setPixel(c.first + 20, 1, {9, 8, 7, 200}); // breaks the flat row
            // A new renderer for each draw: of the objects here only the texture lasts from one
            // draw to the next.
            Renderer r;
            // The target is exactly as wide as the drawn part, so target column 0 is the first or,
            // flipped, the last texel column of the rectangle.
            r.resize(c.width, h);
            r.frameBuffer() = below;
            Renderer::TexturedQuad q;
            q.texture = tex.get();
            q.texRect = Rect(float(c.first), 0, float(c.width), float(h));
            q.size = Size(float(c.width), float(h));
            q.flipX = c.flipX;
            q.color = c.tint;
            r.drawTexturedQuad(q);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // Reads the texture's present image and not `texels`, which lacks the change
                    // made at draw 3. In the fourth case pixel 0 reads column 5 + 51 = 56.
                    const Color4B t = tex->image().pixel(c.first + (c.flipX ? c.width - 1 - x : x), y);
                    const Color4B src{m(t.r, c.tint.r), m(t.g, c.tint.g), m(t.b, c.tint.b), m(t.a, c.tint.a)};
                    ASSERT_EQ(r.frameBuffer().pixel(x, y),
                              refBlend(src, below.pixel(x, y), BlendFunc::ALPHA_NON_PREMULTIPLIED))
                        << x << "," << y << " draw " << draw << " flip " << c.flipX << " first " << c.first;
                }
        }
}

// Scene beneath: a gradient; veil: black at alpha 0.3 with a punched-out rectangle, composited on top.
TEST(RenderMask, PunchedVeilLeavesRectangleUnchangedAndDimsTheRest) {
    const int W = 64, H = 48;
    Renderer r;
    r.resize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) r.frameBuffer().setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 5), 200, 255});
    // A copy, used both to restore the frame for each case and as the expected colour inside the
    // hole.
    const Image scene = r.frameBuffer();

    // The second rectangle runs from 50 to 80 and is cut at the right edge, and likewise at the
    // top. The third has no inside, so the whole frame has to be dimmed.
    struct Case {
        const char* what;
        Rect rect;
    } cases[] = {{"inside", Rect(10, 8, 20, 12)},
                 {"past the window", Rect(50, 40, 30, 30)},
                 {"zero width", Rect(20, 10, 0, 20)}};
    for (const auto& c : cases) {
        r.frameBuffer() = scene;
        auto veil = std::make_shared<Texture2D>(Image(W, H));
        // 0.3 * 255 is 76.5, which lround takes up to 77.
        veil->image().fill({0, 0, 0, uint8_t(std::lround(0.3f * 255))});
        // Until popTarget, drawing goes into the veil's own image. The pop has to come before the
        // veil is drawn, or it would be drawn into itself.
        r.pushTarget(&veil->image());
        // White has alpha 1, so the destination is multiplied by 1 - 1 = 0 and the source by ZERO:
        // colour and alpha both become 0, and the veil leaves those pixels alone.
        r.drawColorQuad(translate(c.rect.origin.x, c.rect.origin.y), c.rect.size, WHITE,
                        {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA});
        r.popTarget();
        r.drawTexturedQuad(fullQuad(*veil, AffineTransform::identity(), Size(W, H)));

        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color4B below = at(scene, x, y), got = at(r.frameBuffer(), x, y);
                // The bounds are half open: a pixel belongs to the rectangle when its centre does,
                // and with whole-number edges that is from the minimum up to but not including the
                // maximum.
                bool inside =
                    x >= c.rect.getMinX() && x < c.rect.getMaxX() && y >= c.rect.getMinY() && y < c.rect.getMaxY();
                if (inside) {
                    ASSERT_EQ(got, below) << c.what << " at " << x << "," << y;
                } else {
                    // Alpha is copied from the result, so it is not checked: blending the veil's
                    // alpha 77 over 255 gives about 201, not 255.
                    Color4B dimmed{uint8_t(std::lround(below.r * 0.7)), uint8_t(std::lround(below.g * 0.7)),
                                   uint8_t(std::lround(below.b * 0.7)), got.a};
                    // The veil really keeps 1 - 77/255 = 0.698 of the colour instead of 0.7. That
                    // differs by at most half a step before rounding, hence the tolerance of 1.
                    ASSERT_TRUE(near(got, dimmed, 1)) << c.what << " at " << x << "," << y;
                }
            }
    }
}

TEST(RenderCoverage, TranslatedQuadCoversExactlyItsPixels) {
    Renderer r;
    r.resize(20, 10);
    r.clear({0, 0, 0, 255});
    r.drawColorQuad(translate(3, 2), Size(5, 4), WHITE);
    int covered = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            bool in = x >= 3 && x < 8 && y >= 2 && y < 6;
            // Compares two truth values, so a pixel missing inside and a stray one outside both
            // fail.
            EXPECT_EQ(at(r.frameBuffer(), x, y) == WHITE, in) << x << "," << y;
            covered += in;
        }
    // Checks the ranges above as well: 5 x 4 pixels have to fall inside them.
    EXPECT_EQ(covered, 20);
    // Row 0 of the image is the top of the window.
    EXPECT_EQ(r.frameBuffer().pixel(3, 10 - 1 - 2), WHITE);
    // Image row 2 is window row 7, above the quad's rows 2 to 5. It would be white if y were not
    // turned over.
    EXPECT_EQ(r.frameBuffer().pixel(3, 2), (Color4B{0, 0, 0, 255}));
}

TEST(RenderCoverage, AdjacentQuadsNeitherOverlapNorLeaveGaps) {
    // Half-transparent quads sharing edges under a rotation: any overlap would show as a darker pixel.
    Renderer r;
    r.resize(64, 64);
    r.clear(WHITE);
    // The right-hand transform acts first: the grid is turned 33 degrees anticlockwise about its
    // own corner, then moved to (32, 4). There it fits within the target, so no part of its area
    // is cut off.
    AffineTransform base = translate(32, 4).concat(rotateCW(-33.f));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.drawColorQuad(base.concat(translate(i * 7.3f, j * 5.1f)), Size(7.3f, 5.1f), {0, 0, 0, 128});
    int gray = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Color4B p = at(r.frameBuffer(), x, y);
            // One layer of black at alpha 128 turns 255 into 127. A pixel drawn twice would be
            // about 63, so it is neither white nor 127 and fails.
            ASSERT_TRUE(p == WHITE || p.r == 127) << x << "," << y << " " << int(p.r);
            gray += p.r == 127;
        }
    // Gaps leave white pixels, which pass the check above but lower this count. The grid measures
    // 29.2 by 20.4, about 596 pixels; the margin allows for the slanted outer border, where pixels
    // are either in or out.
    EXPECT_NEAR(gray, 4 * 7.3 * 4 * 5.1, 30);
}

TEST(RenderTexture, MappingFlipsAndRotation) {
    auto tex = quadTexture();
    struct Case {
        const char* what;
        bool flipX, flipY;
        float rotation;         // clockwise degrees about the quad's lower-left corner
        // In the quarter turn the red texel goes from top left to top right and the others follow
        // clockwise.
        Color4B bl, br, tl, tr; // expected at window pixels
    } cases[] = {
        {"upright", false, false, 0, BLUE, WHITE, RED, GREEN},
        {"flip x", true, false, 0, WHITE, BLUE, GREEN, RED},
        {"flip y", false, true, 0, RED, GREEN, BLUE, WHITE},
        {"flip both", true, true, 0, GREEN, RED, WHITE, BLUE},
        {"rotated 90 clockwise", false, false, 90, WHITE, GREEN, BLUE, RED},
    };
    for (const auto& c : cases) {
        Renderer r;
        r.resize(2, 2);
        // Rotating about the quad's centre (1, 1) keeps it on the 2x2 target.
        AffineTransform m = translate(1, 1).concat(rotateCW(c.rotation)).concat(translate(-1, -1));
        // Texture and quad are both 2x2, so each pixel centre falls in the middle of one texel and
        // the tiny float error of a 90 degree cosine cannot pick a neighbour.
        auto q = fullQuad(*tex, m, Size(2, 2));
        q.flipX = c.flipX;
        q.flipY = c.flipY;
        r.drawTexturedQuad(q);
        const Image& f = r.frameBuffer();
        EXPECT_EQ(at(f, 0, 0), c.bl) << c.what;
        EXPECT_EQ(at(f, 1, 0), c.br) << c.what;
        EXPECT_EQ(at(f, 0, 1), c.tl) << c.what;
        EXPECT_EQ(at(f, 1, 1), c.tr) << c.what;
    }
}

TEST(RenderTexture, RotatedSheetFrameDrawsUpright) {
    // A 3x2 upright picture stored rotated 90 degrees clockwise (a 2x3 footprint) at (1,1) of a sheet.
    Image upright(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) upright.setPixel(x, y, {uint8_t(10 + x), uint8_t(20 + y), 0, 255});
    // The grey filler surrounds the stored frame, so a lookup outside it gives a colour that the
    // picture does not contain.
    Image sheet(5, 5, {9, 9, 9, 255});
    // The upright picture's top row becomes the right-hand column: its pixel (0, 0) is stored at
    // (2, 1) and (2, 0) at (2, 3). The footprint is columns 1 to 2 and rows 1 to 3.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) sheet.setPixel(1 + (2 - 1 - y), 1 + x, upright.pixel(x, y));
    Texture2D tex(std::move(sheet));

    for (bool flipX : {false, true}) {
        Renderer r;
        r.resize(3, 2);
        Renderer::TexturedQuad q;
        q.texture = &tex;
        // The origin is the stored corner, but the extent is the upright 3x2 and not the 2x3
        // footprint; `rotated` tells the renderer to swap it.
        q.texRect = Rect(1, 1, 3, 2);
        q.rotated = true;
        q.flipX = flipX;
        q.size = Size(3, 2);
        r.drawTexturedQuad(q);
        // The flip mirrors the upright picture. Mirroring the stored pixels instead would swap its
        // rows.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(r.frameBuffer().pixel(x, y), upright.pixel(flipX ? 2 - x : x, y)) << x << "," << y;
    }
}

TEST(RenderTexture, ScaledQuadSamplesNearestWithinItsRectangle) {
    // A 2x1 rectangle of a larger sheet scaled up 4x: no texel from outside the rectangle bleeds in.
    Image sheet(4, 1, {255, 0, 255, 255});
    sheet.setPixel(1, 0, RED);
    sheet.setPixel(2, 0, GREEN);
    Texture2D tex(std::move(sheet));
    Renderer r;
    r.resize(8, 4);
    Renderer::TexturedQuad q;
    q.texture = &tex;
    q.texRect = Rect(1, 0, 2, 1);
    // Each texel spans four columns. The centre of pixel 3 maps to 3.5 / 4 = 0.875, still in the
    // first texel, and that of pixel 4 to 1.125, in the second.
    q.size = Size(8, 4);
    r.drawTexturedQuad(q);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(r.frameBuffer(), x, y), x < 4 ? RED : GREEN) << x << "," << y;
}

TEST(RenderTexture, TintAndOpacityMultiplyTheTexel) {
    auto tex = std::make_shared<Texture2D>(Image(1, 1, {200, 100, 50, 255}));
    // In the last case red is 200 * 128/255, about 100, over black. Alpha is blended by the same
    // factors: 0.252 + 0.498 = 0.75, which is 191.
    struct Case {
        Color4B tint;
        Color4B dst;
        Color4B want;
    } cases[] = {
        {WHITE, {0, 0, 0, 255}, {200, 100, 50, 255}},
        {{128, 255, 0, 255}, {0, 0, 0, 255}, {100, 100, 0, 255}},
        {{255, 255, 255, 0}, {7, 8, 9, 255}, {7, 8, 9, 255}},       // opacity 0
        {{255, 255, 255, 128}, {0, 0, 0, 255}, {100, 50, 25, 191}}, // half opacity over black
    };
    for (const auto& c : cases) {
        Renderer r;
        r.resize(1, 1);
        r.clear(c.dst);
        auto q = fullQuad(*tex, AffineTransform::identity(), Size(1, 1));
        q.color = c.tint;
        r.drawTexturedQuad(q);
        // The tolerance covers the separate roundings of the tint and the blend.
        EXPECT_TRUE(near(at(r.frameBuffer(), 0, 0), c.want, 1));
    }
}

TEST(RenderProgram, CacheHoldsTheStandardProgramUnderBothNames) {
    auto* cache = ProgramCache::getInstance();
    auto standard = cache->getProgram(ProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_TRUE(standard);
    // Both names have to give the same object, not just an equal program.
    EXPECT_EQ(standard, cache->getProgram(ProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    EXPECT_EQ(standard, cache->standardProgram());
    // An unknown name gives null and not the standard program, so callers have to check the
    // result.
    EXPECT_FALSE(cache->getProgram("CUSTOM_SHADER_NAME_POSITION_TEXTURE_COLOR_GRAY"));
    // The counter covers the whole process and other tests raise it too, so only the difference
    // means anything.
    int before = ShaderProgram::compileCount();
    auto p = std::make_shared<ShaderProgram>("p", "v", "f", nullptr);
    // The cache is a singleton, and this test leaves "p" in it for whatever runs later in the
    // process.
    cache->addProgram(p, "p");
    EXPECT_EQ(ShaderProgram::compileCount(), before + 1);
    EXPECT_EQ(cache->getProgram("p"), p);
}

TEST(RenderProgram, CustomFragmentReplacesStandardShading) {
    auto tex = std::make_shared<Texture2D>(Image(2, 1, {200, 100, 50, 255}));
    // Clear black on the right: the second program must replace it with the colour to its left.
    tex->image().setPixel(1, 0, {0, 0, 0, 0});
    // A custom fragment function gets the texel and the tint separately, so it has to multiply
    // them itself or the tint is lost.
    auto grey = std::make_shared<ShaderProgram>("grey", "", "", [](const FragmentInput& in) {
        Color4F c{in.texel.r * in.vertexColor.r, in.texel.g * in.vertexColor.g, in.texel.b * in.vertexColor.b,
                  in.texel.a * in.vertexColor.a};
        float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        return Color4F{g, g, g, c.a};
    });
    // Reads a neighbour through the texture: the transparent texel shows its left neighbour's colour.
    auto neighbour = std::make_shared<ShaderProgram>("n", "", "", [](const FragmentInput& in) {
        // Texture coordinates run from 0 to 1, so in a texture two texels wide 0.5 is one texel:
        // the right pixel at 0.75 reads 0.25, the centre of the left texel.
        Color4F left = sampleTexture(*in.texture, {in.texCoord.x - 0.5f, in.texCoord.y});
        return in.texel.a > 0 ? in.texel : left;
    });

    Renderer r;
    r.resize(2, 1);
    r.clear({0, 0, 0, 255});
    auto q = fullQuad(*tex, AffineTransform::identity(), Size(2, 1));
    // The quad holds a plain pointer, so the shared pointer has to live until the draw is done.
    q.program = grey.get();
    r.drawTexturedQuad(q);
    // 59.8 + 58.7 + 5.7 = 124.2, so the expected grey is 124.
    uint8_t g = uint8_t(std::lround((0.299 * 200 + 0.587 * 100 + 0.114 * 50)));
    EXPECT_TRUE(near(at(r.frameBuffer(), 0, 0), {g, g, g, 255}, 1));

    // The pixels are cleared again so that nothing of the grey draw is left to blend with.
    r.clear({0, 0, 0, 255});
    q.program = neighbour.get();
    r.drawTexturedQuad(q);
    // The neighbour's colour is opaque, so the black background does not show through.
    EXPECT_EQ(at(r.frameBuffer(), 1, 0), (Color4B{200, 100, 50, 255}));

    // The standard program named explicitly draws the same bytes as no program.
    Renderer a, b;
    a.resize(2, 1);
    b.resize(2, 1);
    auto s = fullQuad(*tex, AffineTransform::identity(), Size(2, 1));
    s.color = {100, 200, 255, 150};
    b.drawTexturedQuad(s);
    // Set only after b has drawn, so b stays the reference without a program.
    s.program = ProgramCache::getInstance()->standardProgram().get();
    a.drawTexturedQuad(s);
    // A program without a fragment function falls back to the standard shading.
    std::shared_ptr<ShaderProgram> plain = std::make_shared<ShaderProgram>("plain", "", "", nullptr);
    Renderer c;
    c.resize(2, 1);
    s.program = plain.get();
    c.drawTexturedQuad(s);
    EXPECT_EQ(0, std::memcmp(a.frameBuffer().data(), b.frameBuffer().data(), a.frameBuffer().byteSize()));
    EXPECT_EQ(0, std::memcmp(c.frameBuffer().data(), b.frameBuffer().data(), c.frameBuffer().byteSize()));
}

TEST(RenderProgram, SampleTextureClampsToTheEdge) {
    auto tex = quadTexture();
    EXPECT_TRUE(near({}, {}, 0));
    // Far below 0 in both directions lands on texel (0, 0). Clamped, not wrapped, and with the
    // origin at the top left of the image.
    auto c = sampleTexture(*tex, {-3.f, -3.f});
    EXPECT_FLOAT_EQ(c.r, 1.f); // top-left red
    c = sampleTexture(*tex, {5.f, 5.f});
    EXPECT_FLOAT_EQ(c.g, 1.f); // bottom-right white
    EXPECT_FLOAT_EQ(c.r, 1.f);
    // 0.75 * 2 = 1.5 picks column 1 and 0.25 * 2 = 0.5 picks row 0.
    c = sampleTexture(*tex, {0.75f, 0.25f});
    EXPECT_FLOAT_EQ(c.r, 0.f); // top-right green
    EXPECT_FLOAT_EQ(c.g, 1.f);
}

TEST(RenderTarget, StackRoutesDrawingToTheTopTarget) {
    Renderer r;
    r.resize(4, 4);
    // The targets are pushed by address, so they have to stay alive until they are popped.
    Image a(2, 2), b(3, 3);
    r.pushTarget(&a);
    r.pushTarget(&b);
    // Goes to b alone, the last one pushed; neither a nor the frame buffer may change.
    r.clear(RED);
    r.popTarget();
    // After one pop drawing returns to a, not straight to the frame buffer.
    r.drawColorQuad(AffineTransform::identity(), Size(1, 1), GREEN);
    r.popTarget();
    r.popTarget(); // popping an empty stack is harmless
    r.drawColorQuad(AffineTransform::identity(), Size(4, 4), BLUE);
    EXPECT_EQ(b.pixel(2, 2), RED);
    EXPECT_EQ(at(a, 0, 0), GREEN);
    // A new image starts out fully transparent, and the 1x1 quad did not reach this pixel.
    EXPECT_EQ(at(a, 1, 1), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(at(r.frameBuffer(), 3, 3), BLUE);
    EXPECT_EQ(&r.target(), &r.frameBuffer());
}

TEST(RenderDeterminism, SameDrawsGiveSameBytes) {
    auto tex = std::make_shared<Texture2D>(Image(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tex->image().setPixel(x, y, {uint8_t(x * 16), uint8_t(y * 16), uint8_t(x ^ y), uint8_t(128 + x * 8)});
    // Both runs use the same texture, so the second starts with one that has already been drawn 40
    // times. Anything kept from those draws must not alter the bytes.
    auto drawAll = [&](Renderer& r) {
        r.resize(120, 90);
        r.clear({30, 30, 30, 255});
        for (int i = 0; i < 40; ++i) {
            // From right to left: stretch, then turn, then move. The stretch therefore follows the
            // quad's own axes and there is no shear.
            AffineTransform m = translate(10.f + i * 2.3f, 5.f + i * 1.7f)
                                    .concat(rotateCW(i * 13.f))
                                    .concat(AffineTransform{1.f + i * 0.05f, 0, 0, 0.8f, 0, 0});
            auto q = fullQuad(*tex, m, Size(16, 16));
            // At i = 39 green is 161 and alpha 138, so neither wraps.
            q.color = {255, uint8_t(200 - i), 255, uint8_t(255 - i * 3)};
            q.flipX = i % 2;
            r.drawTexturedQuad(q);
            r.drawColorQuad(m, Size(4, 4), {uint8_t(i * 6), 0, 0, 100}, {BlendFactor::ONE, BlendFactor::ONE});
        }
    };
    Renderer a, b;
    drawAll(a);
    drawAll(b);
    ASSERT_EQ(a.frameBuffer().byteSize(), b.frameBuffer().byteSize());
    EXPECT_EQ(0, std::memcmp(a.frameBuffer().data(), b.frameBuffer().data(), a.frameBuffer().byteSize()));
    // 40 rounds of two quads. Neither resize nor clear counts as a draw call.
    EXPECT_EQ(a.drawCalls(), 80u);
}

TEST(RenderDegenerate, EmptyOrSingularQuadsDrawNothing) {
    Renderer r;
    r.resize(8, 8);
    r.clear(WHITE);
    auto tex = quadTexture();
    r.drawColorQuad(translate(1, 1), Size(0, 5), RED);
    // All basis entries are 0, so the determinant is 0 and there is no inverse to map pixels back
    // into the quad.
    r.drawColorQuad(AffineTransform{0, 0, 0, 0, 3, 3}, Size(5, 5), RED);
    // These coordinates are far beyond the range of int, and converting such a float is undefined,
    // so the bounds have to be limited first.
    r.drawColorQuad(translate(1e30f, -1e30f), Size(5, 5), RED);
    // Every ordered comparison with NaN is false, so a range check must be written to reject it.
    r.drawColorQuad(AffineTransform{NAN, 0, 0, 1, 0, 0}, Size(5, 5), RED);
    // A sound quad that lies wholly outside the target.
    auto q = fullQuad(*tex, translate(-100, -100), Size(2, 2));
    r.drawTexturedQuad(q);
    q.texture = nullptr;
    r.drawTexturedQuad(q);
    // One check after all the draws is enough, since the frame started white and none of them may
    // touch it.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(r.frameBuffer(), x, y), WHITE);
}

TEST(ImagePng, RoundTripKeepsEveryByte) {
    Image img(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.setPixel(x, y, {uint8_t(x * 30), uint8_t(y * 50), uint8_t(x * y), uint8_t(x * 36)});
    // The process id keeps test processes that run side by side from using the same file.
    auto path = std::filesystem::temp_directory_path() / ("render_roundtrip_" + std::to_string(::getpid()) + ".png");
    img.savePNG(path.string());
    Image back = Image::loadPNG(path.string());
    // Removed before the checks, so a failed ASSERT leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), 7);
    ASSERT_EQ(back.height(), 5);
    // Column 0 has alpha 0 but a green value that grows with y. Saving premultiplied colours would
    // lose it.
    EXPECT_EQ(0, std::memcmp(back.data(), img.data(), img.byteSize()));
}

TEST(ImagePng, SnapshotWritesKeepEveryByteAndAreDeterministic) {
    // Small and large images, with and without alpha; the large one has flat areas and noise.
    auto dir = std::filesystem::temp_directory_path();
    auto a = dir / ("render_snap_a_" + std::to_string(::getpid()) + ".png");
    auto b = dir / ("render_snap_b_" + std::to_string(::getpid()) + ".png");
    // Reads in binary mode, so the bytes are compared just as they lie on disk.
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    Image small(9, 4), large(301, 203);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            small.setPixel(x, y, {uint8_t(x * 28), uint8_t(y * 60), uint8_t(x ^ y), uint8_t(255 - x * 20)});
    Bytes next{99u};
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 301; ++x)
            large.setPixel(x, y, x < 150 ? Color4B{40, 90, uint8_t(y), 255} : Color4B{next(), next(), next(), next()});
    for (const Image* img : {&small, &large})
        for (bool opaque : {false, true}) {
            img->saveSnapshotPNG(a.string(), opaque);
            // The same image under another name: the file must not depend on its path or on the
            // time it was written.
            img->saveSnapshotPNG(b.string(), opaque);
            EXPECT_EQ(bytes(a), bytes(b));
            const Image back = Image::loadPNG(a.string());
            ASSERT_EQ(back.width(), img->width());
            ASSERT_EQ(back.height(), img->height());
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < img->width(); ++x) {
                    Color4B want = img->pixel(x, y);
                    // The opaque form sets alpha to 255 and leaves the colour as it is, without
                    // blending it over anything.
                    if (opaque) want.a = 255;
                    ASSERT_EQ(back.pixel(x, y), want) << x << "," << y << " opaque " << opaque;
                }
        }
    std::filesystem::remove(a);
    std::filesystem::remove(b);
    // The parent directory is not there, so the file cannot be opened for writing.
    const std::string unwritable = (dir / "render_no_such_dir" / "x.png").string();
    try {
        small.saveSnapshotPNG(unwritable);
        ADD_FAILURE() << "no error for " << unwritable;
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find(unwritable), std::string::npos) << e.what();
    }
}

TEST(ImagePng, MissingOrUndecodableFilesRaiseEngineErrorNamingThem) {
    auto dir = std::filesystem::temp_directory_path();
    // The file starts with the real PNG signature, so a check of the signature alone would accept
    // it. The temporary stream closes at the end of its statement, before the file is read.
    auto bad = dir / ("render_bad_" + std::to_string(::getpid()) + ".png");
    { std::ofstream(bad, std::ios::binary) << "\x89PNG\r\n\x1a\n this is not a png"; }
    struct Case {
        std::string path;
    } cases[] = {{(dir / "render_no_such_file.png").string()}, {bad.string()}};
    for (const auto& c : cases) {
        try {
            Image::loadPNG(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const EngineError& e) {
            // The full path has to be in the message, so that a failed load can be traced to its
            // file.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(bad);
    const uint8_t junk[] = {1, 2, 3};
    // Three bytes are fewer than the eight of a PNG signature.
    EXPECT_THROW(Image::decodePNG(junk, sizeof junk), EngineError);
    EXPECT_THROW(Image::decodePNG(nullptr, 0), EngineError);
}

TEST(RenderProgram, StandardGlslValidatesAndLinks) {
    // The shell's `command -v` fails when the tool is not on the path; the test is then skipped,
    // not failed.
    if (std::system("command -v glslangValidator >/dev/null 2>&1") != 0) GTEST_SKIP() << "glslangValidator missing";
    auto standard = ProgramCache::getInstance()->standardProgram();
    auto dir = std::filesystem::temp_directory_path() / ("render_glsl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // GLSL wants #version ahead of any other code, so it is put before the program's source. Each
    // temporary stream closes with its statement, so both files are complete when the tool starts.
    std::ofstream(dir / "p.vert") << "#version 100\n" << standard->vertexSource();
    std::ofstream(dir / "p.frag") << "#version 100\n" << standard->fragmentSource();
    // The tool tells the stages apart by the .vert and .frag endings, and -l links them, so a
    // varying that does not match between the two fails as well.
    std::string cmd =
        "glslangValidator -l '" + (dir / "p.vert").string() + "' '" + (dir / "p.frag").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::filesystem::remove_all(dir);
}

TEST(TextureCacheTest, LoadsEachFileOnceAndReportsBadFiles) {
    auto dir = std::filesystem::temp_directory_path() / ("render_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.png").string(), bad = (dir / "bad.png").string();
    Image(3, 2, {1, 2, 3, 255}).savePNG(good);
    std::ofstream(bad) << "not a png";
    auto* cache = TextureCache::getInstance();
    auto t = cache->addImage(good);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getContentSize(), Size(3, 2));
    // The same pointer, so the second request did not make another texture.
    EXPECT_EQ(cache->addImage(good), t);
    EXPECT_EQ(cache->getTextureForKey(good), t);
    for (const std::string& path : {bad, (dir / "missing.png").string()}) {
        try {
            cache->addImage(path);
            ADD_FAILURE() << path;
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // A failed load leaves no entry, so the bad file is not taken for a loaded texture later on.
    EXPECT_FALSE(cache->getTextureForKey(bad));
    // The cache is shared by the whole process, so the entries are dropped before their files are
    // deleted.
    cache->removeAll();
    EXPECT_FALSE(cache->getTextureForKey(good));
    std::filesystem::remove_all(dir);
}

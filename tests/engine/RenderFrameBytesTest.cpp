// The renderer's bytes for a frame of many varied quads (rotated, sheared, mirrored, scaled up and down,
// flipped, sheet-rotated, tinted, every blend kind, custom programs, clipped, partly off the target) are
// pinned by a digest: any change to sampling, span set-up or blending shows here, however small.
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/ShaderProgram.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace engine;

namespace {

struct Random {
    uint32_t seed;
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
    float real(float lo, float hi) { return lo + (hi - lo) * float(next() & 0xFFFF) / 65535.f; }
    uint8_t byte() { return uint8_t(next()); }
};

uint64_t digest(const Image& img) {
    uint64_t h = 1469598103934665603ull;
    const uint8_t* p = img.data();
    for (size_t i = 0; i < img.byteSize(); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Texels: clear, opaque and translucent mixed (some rows flat), and a soft-edged disc.
std::shared_ptr<Texture2D> mixedTexture(Random& rnd) {
    Image img(37, 29);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int k = (x * 7 + y * 3) % 11;
            const uint8_t a = k < 3 ? 0 : k < 7 ? 255 : rnd.byte();
            img.setPixel(x, y, y % 9 == 4 ? Color4B{10, 20, 30, 90} : Color4B{rnd.byte(), rnd.byte(), rnd.byte(), a});
        }
    return std::make_shared<Texture2D>(std::move(img));
}

std::shared_ptr<Texture2D> discTexture() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f, d = std::sqrt(dx * dx + dy * dy);
            const uint8_t a = d < 28 ? 255 : d < 32 ? uint8_t((32 - d) * 64) : 0;
            img.setPixel(x, y, {uint8_t(200 - x), uint8_t(3 * y), 90, a});
        }
    return std::make_shared<Texture2D>(std::move(img));
}

Color4F inverted(const FragmentInput& in) {
    return {1.f - in.texel.r * in.vertexColor.r, 1.f - in.texel.g * in.vertexColor.g, in.texel.b * in.vertexColor.b,
            in.texel.a * in.vertexColor.a};
}

// Draws the frame: `rounds` of quads of every kind over a background of random bytes.
Image drawFrame() {
    Random rnd{20261228u};
    const auto mixed = mixedTexture(rnd), disc = discTexture();
    const auto perPixel = std::make_shared<ShaderProgram>("frame_bytes_pixel", "", "", inverted);
    const auto spans = std::make_shared<ShaderProgram>("frame_bytes_span", "", "", inverted, [](const FragmentSpan& s) {
        constexpr float k = 1.f / 255.f;
        for (int i = 0; i < s.count; ++i) {
            FragmentInput in;
            in.vertexColor = s.vertexColor;
            const uint8_t* t = s.texels + size_t(i) * 4;
            in.texel = {t[0] * k, t[1] * k, t[2] * k, t[3] * k};
            const Color4F c = inverted(in);
            uint8_t* o = s.out + size_t(i) * 4;
            o[0] = fragmentByte(c.r);
            o[1] = fragmentByte(c.g);
            o[2] = fragmentByte(c.b);
            o[3] = fragmentByte(c.a);
        }
    });
    Renderer r;
    r.resize(211, 157);
    Image& fb = r.frameBuffer();
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) fb.setPixel(x, y, {rnd.byte(), rnd.byte(), rnd.byte(), rnd.byte()});
    const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                BlendFunc::DISABLE,
                                BlendFunc::ALPHA_PREMULTIPLIED,
                                {BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_SRC_ALPHA}};
    // Rotations as cosine and sine (no library trigonometry, so the digest depends on IEEE arithmetic alone).
    const float half = std::sqrt(0.5f);
    const float turns[][2] = {{1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {half, half}, {0.8f, -0.6f}};
    for (int i = 0; i < 400; ++i) {
        const bool useDisc = rnd.below(2) == 0;
        const Texture2D& tex = useDisc ? *disc : *mixed;
        Renderer::TexturedQuad q;
        q.texture = &tex;
        q.rotated = !useDisc && rnd.below(4) == 0;
        const float tw = float(tex.width()), th = float(tex.height());
        const float rw = q.rotated ? th : tw, rh = q.rotated ? tw : th; // the stored rectangle's extent
        const float x0 = float(rnd.below(int(rw) / 3)), y0 = float(rnd.below(int(rh) / 3));
        const float sw = rw - x0 - float(rnd.below(int(rw) / 3)), sh = rh - y0 - float(rnd.below(int(rh) / 3));
        // texRect keeps the upright extent; a rotated frame stores it turned.
        q.texRect = q.rotated ? Rect(x0, y0, sh, sw) : Rect(x0, y0, sw, sh);
        q.size = q.rotated ? Size(sh, sw) : Size(sw, sh);
        q.flipX = rnd.below(2) == 0;
        q.flipY = rnd.below(4) == 0;
        const int shape = rnd.below(6);
        float c, s;
        if (shape < 4) {
            const auto& t = turns[rnd.below(6)];
            c = t[0], s = t[1];
        } else {
            c = rnd.real(-1.f, 1.f);
            s = std::sqrt(1.f - c * c) * (rnd.below(2) ? 1.f : -1.f);
        }
        float sx = 1.f, sy = 1.f, shear = 0.f;
        switch (shape) {
        case 0: break;
        case 1: sx = sy = float(1 + rnd.below(3)) * 0.5f; break;
        case 2: sx = rnd.real(0.3f, 3.f), sy = rnd.real(0.3f, 3.f); break;
        case 3: sx = -1.f; break; // mirrored
        case 4: sx = sy = rnd.real(0.5f, 1.6f); break;
        default: sx = rnd.real(0.05f, 6.f), sy = rnd.real(0.05f, 6.f), shear = rnd.real(-0.7f, 0.7f);
        }
        const float tx = rnd.real(-40.f, 230.f), ty = rnd.real(-40.f, 180.f);
        const bool whole = rnd.below(3) == 0;
        q.toTarget = {
            c * sx, -s * sx, s * sy + shear, c * sy, whole ? std::round(tx) : tx, whole ? std::round(ty) : ty};
        q.color = rnd.below(3) == 0 ? Color4B{255, 255, 255, 255}
                                    : Color4B{rnd.byte(), rnd.byte(), rnd.byte(), uint8_t(rnd.below(256))};
        q.blend = rnd.below(3) == 0 ? blends[rnd.below(4)] : blends[0];
        const int program = rnd.below(8);
        q.program = program == 0 ? perPixel.get() : program == 1 ? spans.get() : nullptr;
        const bool clip = rnd.below(4) == 0;
        if (clip)
            r.pushClipRect(Rect(rnd.real(0.f, 120.f), rnd.real(0.f, 90.f), rnd.real(5.f, 120.f), rnd.real(5.f, 90.f)));
        r.drawTexturedQuad(q);
        // The same quad drawn twice more: kept shaded texels and row runs serve later draws.
        if (i % 5 == 0) r.drawTexturedQuad(q);
        if (rnd.below(5) == 0)
            r.drawColorQuad(q.toTarget, Size(rnd.real(1.f, 40.f), rnd.real(1.f, 40.f)),
                            {rnd.byte(), rnd.byte(), rnd.byte(), rnd.byte()}, q.blend);
        if (clip) r.popClipRect();
    }
    return fb;
}

constexpr uint64_t kFrameDigest = 0xa19c2becdd6c9757ull;

} // namespace

TEST(RenderFrameBytes, AFrameOfVariedQuadsKeepsItsBytes) {
    const Image frame = drawFrame();
    EXPECT_EQ(digest(frame), digest(drawFrame())); // deterministic within the process
    const uint64_t want = kFrameDigest;
    EXPECT_EQ(digest(frame), want) << std::hex << "digest 0x" << digest(frame);
}

TEST(RenderFrameBytes, TheNarrowRowsGiveTheSameFrame) {
    // What a processor without AVX2 draws: the SSE2 and scalar rows.
    Renderer::setWideRows(false);
    EXPECT_FALSE(Renderer::wideRows());
    const Image frame = drawFrame();
    Renderer::setWideRows(true);
    EXPECT_EQ(digest(frame), kFrameDigest) << std::hex << "digest 0x" << digest(frame);
}

TEST(RenderFrameBytes, WideAndNarrowRowsAgreeOnShortRowsAtTheTargetsEdges) {
    // Rows of 1 to 19 pixels, starting before the target's left edge, at it and inside, ending at its right
    // edge or short of it: the wide rows' last pixels are masked, and no pixel beside a row may change.
    if (!Renderer::wideRows()) GTEST_SKIP() << "no AVX2 here";
    Random rnd{77u};
    const auto mixed = mixedTexture(rnd), disc = discTexture();
    const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::DISABLE};
    for (int n = 1; n < 20; ++n)
        for (int shape = 0; shape < 4; ++shape) // straight, flipped, scaled, turned
            for (int variant = 0; variant < 8; ++variant) {
                Renderer::TexturedQuad q;
                q.texture = variant % 2 ? disc.get() : mixed.get();
                q.texRect = Rect(float(rnd.below(8)), float(rnd.below(8)), float(n), 6.f);
                q.size = Size(float(n), 6.f);
                q.flipX = shape == 1;
                q.color = variant / 2 % 2 ? Color4B{200, 90, 255, 170} : Color4B{255, 255, 255, 255};
                q.blend = blends[variant / 4];
                const float x = float(rnd.below(5)) - 2.f;
                q.toTarget = shape == 2   ? AffineTransform{1.5f, 0, 0, 1.f, x, 1}
                             : shape == 3 ? AffineTransform{0.8f, -0.6f, 0.6f, 0.8f, x + 2.f, 1}
                                          : AffineTransform{1, 0, 0, 1, x, 1};
                Image frames[2];
                for (bool wide : {true, false}) {
                    Renderer::setWideRows(wide);
                    Renderer r;
                    r.resize(n + 2, 9);
                    Image& fb = r.frameBuffer();
                    Random below{uint32_t(n * 100 + shape * 10 + variant)};
                    for (int y = 0; y < fb.height(); ++y)
                        for (int x = 0; x < fb.width(); ++x)
                            fb.setPixel(x, y, {below.byte(), below.byte(), below.byte(), below.byte()});
                    for (int draw = 0; draw < 3; ++draw) r.drawTexturedQuad(q); // from the second on, by runs
                    frames[wide ? 0 : 1] = fb;
                }
                Renderer::setWideRows(true);
                ASSERT_EQ(digest(frames[0]), digest(frames[1]))
                    << "n " << n << " shape " << shape << " variant " << variant;
            }
}

TEST(RenderFrameBytes, AWindowSizeBackgroundIsCopiedAsItsRowsAre) {
    // Whole opaque rows that follow on in memory are copied at once; upside down, shifted, clipped, tinted or
    // with a clear texel they are not, and every way gives the narrow rows' bytes.
    if (!Renderer::wideRows()) GTEST_SKIP() << "no AVX2 here";
    Random rnd{5u};
    const int w = 40, h = 30;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, {rnd.byte(), rnd.byte(), rnd.byte(), 255});
    img.setPixel(7, 11, {1, 2, 3, 0});
    const auto tex = std::make_shared<Texture2D>(std::move(img));
    struct Case {
        bool flipY, clip;
        float x;
        Color4B tint;
        BlendFunc blend;
    } cases[] = {{false, false, 0.f, {255, 255, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED},
                 {true, false, 0.f, {255, 255, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED},
                 {false, true, 0.f, {255, 255, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED},
                 {false, false, 0.4f, {255, 255, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED},
                 {false, false, 0.f, {255, 255, 255, 255}, BlendFunc::DISABLE},
                 {false, false, 0.f, {250, 255, 255, 255}, BlendFunc::DISABLE}};
    for (const auto& c : cases) {
        Image frames[2];
        for (bool wide : {true, false}) {
            Renderer::setWideRows(wide);
            Renderer r;
            r.resize(w, h);
            r.clear({9, 9, 9, 9});
            Renderer::TexturedQuad q;
            q.texture = tex.get();
            q.texRect = Rect(0, 0, float(w), float(h));
            q.size = Size(float(w), float(h));
            q.flipY = c.flipY;
            q.color = c.tint;
            q.blend = c.blend;
            q.toTarget = {1, 0, 0, 1, c.x, 0};
            if (c.clip) r.pushClipRect(Rect(0, 3, float(w - 5), float(h - 6)));
            for (int draw = 0; draw < 3; ++draw) r.drawTexturedQuad(q);
            frames[wide ? 0 : 1] = r.frameBuffer();
        }
        Renderer::setWideRows(true);
        EXPECT_EQ(digest(frames[0]), digest(frames[1])) << "flipY " << c.flipY << " clip " << c.clip << " x " << c.x;
    }
}

TEST(RenderFrameBytes, TintedTexelsKeptForLaterDrawsGiveTheFirstDrawsBytes) {
    // A renderer drawing a tinted quad again reads the tinted texels it kept from the draw before: straight,
    // flipped, scaled, turned and sheet-rotated quads from part of a texture, in every blend kind and with
    // the wide rows on and off, give a first draw's bytes; after a texel changes, the new texel's.
    Random rnd{31u};
    const auto mixed = mixedTexture(rnd);
    const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::DISABLE, BlendFunc::ALPHA_PREMULTIPLIED};
    const AffineTransform shapes[] = {{1, 0, 0, 1, 3, 2},
                                      {1, 0, 0, 1, 3, 2},
                                      {1.7f, 0, 0, 0.6f, 1, 4},
                                      {0, 1, -1, 0, 30, 1},
                                      {0.8f, -0.6f, 0.6f, 0.8f, 6, 20}};
    for (bool wide : {true, false})
        for (int shape = 0; shape < 5; ++shape)
            for (const BlendFunc& blend : blends) {
                Renderer::setWideRows(wide);
                Renderer::TexturedQuad q;
                q.texture = mixed.get();
                q.rotated = shape == 3;
                q.texRect = Rect(5, 3, 24, 19);
                q.size = Size(24, 19);
                q.flipX = shape == 1;
                q.toTarget = shapes[shape];
                q.color = {200, 90, 255, 170};
                q.blend = blend;
                Image background(41, 37);
                for (int y = 0; y < background.height(); ++y)
                    for (int x = 0; x < background.width(); ++x)
                        background.setPixel(x, y, {rnd.byte(), rnd.byte(), rnd.byte(), rnd.byte()});
                Renderer again;
                again.resize(background.width(), background.height());
                for (int round = 0; round < 2; ++round) {
                    if (round == 1) mixed->image().setPixel(9, 8, {rnd.byte(), rnd.byte(), rnd.byte(), 140});
                    Renderer first; // has seen no tint yet
                    first.resize(background.width(), background.height());
                    first.frameBuffer() = background;
                    first.drawTexturedQuad(q);
                    for (int draw = 0; draw < 3; ++draw) {
                        again.frameBuffer() = background;
                        again.drawTexturedQuad(q);
                        ASSERT_EQ(digest(again.frameBuffer()), digest(first.frameBuffer()))
                            << "wide " << wide << " shape " << shape << " round " << round << " draw " << draw;
                    }
                }
            }
    Renderer::setWideRows(true);
}

TEST(RenderFrameBytes, RowsOfLongRunsAreDrawnRunByRunAsTheNarrowRowsDrawThem) {
    // Wide rows go run by run where a row's runs are long (clear skipped, opaque copied, flat blended as
    // one colour); straight, flipped, tinted and from part of the texture, they give the narrow rows' bytes.
    if (!Renderer::wideRows()) GTEST_SKIP() << "no AVX2 here";
    Random rnd{9u};
    const int w = 160, h = 4;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B clear{1, 2, 3, 0}, flat{40, 50, 60, 120}, opaque{uint8_t(x), uint8_t(y * 40), 7, 255},
                any{rnd.byte(), rnd.byte(), rnd.byte(), rnd.byte()};
            const Color4B rows[4][4] = {{clear, opaque, flat, any}, // 40 texels each
                                        {opaque, opaque, opaque, opaque},
                                        {clear, clear, any, any},
                                        {flat, flat, opaque, opaque}};
            img.setPixel(x, y, rows[y][x / 40]);
        }
    const auto tex = std::make_shared<Texture2D>(std::move(img));
    struct Case {
        bool flipX;
        Color4B tint;
        int first, width;
    } cases[] = {{false, {255, 255, 255, 255}, 0, w},    {true, {255, 255, 255, 255}, 0, w},
                 {false, {255, 255, 255, 255}, 13, 130}, {true, {255, 255, 255, 255}, 29, 120},
                 {false, {90, 200, 255, 170}, 0, w},     {true, {90, 200, 255, 170}, 5, 140}};
    for (const auto& c : cases) {
        Image frames[2];
        for (bool wide : {true, false}) {
            Renderer::setWideRows(wide);
            Renderer r;
            r.resize(c.width + 3, h + 2);
            Image& fb = r.frameBuffer();
            Random below{uint32_t(c.first * 7 + c.width)};
            for (int y = 0; y < fb.height(); ++y)
                for (int x = 0; x < fb.width(); ++x)
                    fb.setPixel(x, y, {below.byte(), below.byte(), below.byte(), below.byte()});
            Renderer::TexturedQuad q;
            q.texture = tex.get();
            q.texRect = Rect(float(c.first), 0, float(c.width), float(h));
            q.size = Size(float(c.width), float(h));
            q.flipX = c.flipX;
            q.color = c.tint;
            q.toTarget = {1, 0, 0, 1, 2, 1};
            for (int draw = 0; draw < 3; ++draw) r.drawTexturedQuad(q); // from the second on, by runs
            frames[wide ? 0 : 1] = fb;
        }
        Renderer::setWideRows(true);
        EXPECT_EQ(digest(frames[0]), digest(frames[1])) << "flip " << c.flipX << " first " << c.first;
    }
}

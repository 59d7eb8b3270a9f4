// Draws the UI toolkit's art into the resource tree: window backgrounds, buttons, close buttons, toast and
// tip-box frames, item slot parts, quality rings, page dots, scroll bars, the busy spinner, item icons,
// the property-list sheets that hold the frames, and the bitmap fonts of the title and button texts.
//   make-ui-art [resource dir]      (default: the build's resource root)
// Everything is drawn from code, so running it again gives the same files.
#include "engine/Image.h"
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "art/ArtKit.h"
#include "art/GuideArt.h"
#include "art/RaidArt.h"
#include "art/TutorialArt.h"

namespace {

using namespace art;
using engine::Color4B;
using engine::Image;

// ---- windows ----

// Wooden panel with a gold frame, corner studs and a header band for the title.
Image windowLite() {
    // All drawing here works in pixels with y growing downward from the top edge, and later fills
    // cover earlier ones, so the order of the layers matters.
    const int W = 720, H = 500;
    Image img(W, H);
    auto outer = roundRect(0, 0, W, H, 24);
    fill(img, outer, vertical(GOLD_LIGHT, GOLD_DARK, 0, H));
    // Insetting the wood by 6 on each side leaves that much of the gold panel showing as the
    // frame. The radius shrinks from 24 to 19 so the rim keeps roughly the same thickness round
    // the corners.
    auto inner = roundRect(6, 6, W - 12, H - 12, 19);
    fill(img, inner, [&](float x, float y) {
        RGBA c = mix(WOOD_LIGHT, WOOD_DARK, y / H);
        // Planks: a darker seam every 46 pixels and a faint grain.
        float seam = std::fmod(y + 10, 46.f);
        // The offset of 10 puts seams at y 36, 82, 128 and so on. The one at 36 disappears under
        // the header band, which spans 6 to 78, so the first visible seam is at 82.
        if (seam < 2) c = shade(c, 0.72f);
        // The sine swings the brightness between 0.92 and 1.0. Mixing x and y in its argument
        // tilts the grain instead of leaving it in straight rows.
        c = shade(c, 0.96f + 0.04f * std::sin(x * 0.05f + y * 0.31f));
        return c;
    });
    // Header band behind the title, 40 below the top edge.
    fill(img, roundRect(6, 6, W - 12, 72, 19), vertical(rgb(60, 36, 22), rgb(36, 22, 14), 6, 78));
    // The gold line sits at y 79, just under the header band's lower edge at 78, and hides the
    // join with the planks.
    fill(img, segment(30, 79, W - 30, 79, 3), GOLD);
    fill(img, ring(roundRect(14, 14, W - 28, H - 28, 14), 2), rgb(196, 150, 64, 0.8f));
    // Only the first entry names std::pair, because a bare braced list has no type to deduce; the
    // others convert to it. Removing that name stops the loop from compiling.
    for (auto [cx, cy] : {std::pair{24.f, 24.f}, {W - 24.f, 24.f}, {24.f, H - 24.f}, {W - 24.f, H - 24.f}}) {
        fill(img, circle(cx, cy, 8), vertical(GOLD_LIGHT, GOLD_DARK, cy - 8, cy + 8));
        fill(img, circle(cx - 2, cy - 2, 2.5f), rgb(255, 250, 220, 0.9f));
    }
    return img;
}

// Large parchment sheet in a thick wooden frame.
Image windowBig() {
    const int W = 900, H = 600;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 28), vertical(WOOD_LIGHT, WOOD_DARK, 0, H));
    fill(img, ring(roundRect(0, 0, W, H, 28), 4), vertical(GOLD_LIGHT, GOLD_DARK, 0, H));
    fill(img, roundRect(26, 26, W - 52, H - 52, 12), [&](float x, float y) {
        // Distance to the nearest side of the sheet, so the darkening follows all four edges and
        // not just one axis.
        float edge = std::min({x - 26, y - 26, W - 26 - x, H - 26 - y});
        float t = std::clamp(edge / 70.f, 0.f, 1.f);
        // Smoothstep over the outer 70 pixels: at distance 35, t is 0.5 and the mix is half and
        // half; at 17.5, t is 0.25 and the mix is about 0.16. The curve is flat at both ends, so
        // no visible line appears where the shading stops.
        return mix(PARCHMENT_DARK, PARCHMENT, t * t * (3 - 2 * t));
    });
    fill(img, ring(roundRect(26, 26, W - 52, H - 52, 12), 3), GOLD_DARK);
    // The title plate is centred, x 270 to 630, and drawn last because it overlaps the sheet,
    // which starts at y 26, while the plate reaches down to 48.
    fill(img, roundRect(W / 2.f - 180, 4, 360, 44, 16), vertical(GOLD_LIGHT, GOLD_DARK, 4, 48));
    fill(img, roundRect(W / 2.f - 174, 9, 348, 34, 12), vertical(rgb(96, 56, 30), rgb(58, 32, 18), 9, 43));
    return img;
}

// Blue-grey stone panel for 9-slicing: decoration stays within 100 pixels of the edges, the middle is even.
Image tipWindow() {
    const int W = 800, H = 500;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 30), vertical(GOLD_LIGHT, GOLD_DARK, 0, H));
    // The three pieces meet in the same colour, STONE_LIGHT shaded by 0.85, at y 100 and y 400.
    // Changing that factor in one place only would draw a step across the panel, and a gradient in
    // the middle piece would be stretched with it.
    fill(img, roundRect(5, 5, W - 10, H - 10, 26), [&](float, float y) {
        if (y < 100) return mix(STONE_LIGHT, shade(STONE_LIGHT, 0.85f), y / 100);
        if (y > H - 100) return mix(shade(STONE_LIGHT, 0.85f), STONE_DARK, (y - (H - 100)) / 100);
        return shade(STONE_LIGHT, 0.85f);
    });
    fill(img, ring(roundRect(16, 16, W - 32, H - 32, 18), 2), rgb(220, 190, 120, 0.7f));
    // The corner diamonds reach 10 pixels from centres at 40, so they end 50 from the edges, well
    // inside the fixed margin.
    for (auto [cx, cy] : {std::pair{40.f, 40.f}, {W - 40.f, 40.f}, {40.f, H - 40.f}, {W - 40.f, H - 40.f}}) {
        fill(img, polygon({{cx, cy - 10}, {cx + 10, cy}, {cx, cy + 10}, {cx - 10, cy}}), GOLD);
        fill(img, polygon({{cx, cy - 5}, {cx + 5, cy}, {cx, cy + 5}, {cx - 5, cy}}), GOLD_LIGHT);
    }
    return img;
}

// Draws rim, body and cross as concentric layers whose measures nearly all scale with size, so the
// 60 and 40 pixel buttons share one design. The pressed state keeps the geometry and only darkens
// the colours and drops the highlight, so swapping the two images does not shift the button.
Image closeButton(bool pressed, int size, const RGBA& body, const RGBA& rim, const RGBA& cross) {
    Image img(size, size);
    // The radius stays 1.5 short of the image edge so the soft rim of the circle is not cut off.
    float c = size / 2.f, r = size / 2.f - 1.5f;
    float k = pressed ? 0.8f : 1.f;
    fill(img, circle(c, c, r), vertical(shade(rim, k * 1.1f), shade(rim, k * 0.7f), 0, float(size)));
    fill(img, circle(c, c, r - size * 0.08f), vertical(shade(body, k * 1.15f), shade(body, k * 0.65f), 0, float(size)));
    // At size 60 the arm offset is 13.2, so the cross ends about 18.7 from the centre, inside the
    // body radius of 23.7.
    float a = size * 0.22f, t = size * 0.1f;
    fill(img, segment(c - a, c - a, c + a, c + a, t), shade(cross, k));
    fill(img, segment(c - a, c + a, c + a, c - a, t), shade(cross, k));
    if (!pressed) fill(img, circle(c - r * 0.35f, c - r * 0.45f, r * 0.18f), rgb(255, 255, 255, 0.35f));
    return img;
}

// Tip-box frame: a dark panel (its message is white) with a gold border; cap insets lie 30 inside each edge.
Image miniTipFrame() {
    const int S = 120;
    Image img(S, S);
    // The outer radius of 18 and the inner line, inset 10 with radius 9, both finish their curves
    // within the 30 pixel caps, so 9-slicing does not stretch the corners.
    fill(img, roundRect(0, 0, S, S, 18), vertical(GOLD_LIGHT, GOLD_DARK, 0, S));
    fill(img, roundRect(4, 4, S - 8, S - 8, 14), vertical(rgb(66, 46, 32), rgb(40, 27, 19), 4, S - 4));
    fill(img, ring(roundRect(10, 10, S - 20, S - 20, 9), 1.5f), rgb(200, 156, 80, 0.7f));
    return img;
}

// ---- buttons (image files, 9-sliced with insets 40/20) ----

Image button(const RGBA& top, const RGBA& bottom, bool pressed) {
    // With insets 40 and 20 the stretchable middle is 50 by 20 pixels. The corner radius of 16
    // fits inside both insets; a radius above 20 would be distorted when the button is resized.
    const int W = 130, H = 60;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 16), rgb(48, 24, 10));
    float k = pressed ? 0.78f : 1.f;
    fill(img, roundRect(2, 2, W - 4, H - 4, 14), vertical(shade(top, k), shade(bottom, k), 2, H - 2));
    // Gloss on the upper part only; leaving it out, along with the darker fill and weaker rim,
    // makes the button look pushed in.
    if (!pressed) fill(img, roundRect(8, 5, W - 16, 16, 8), rgb(255, 255, 255, 0.22f));
    fill(img, ring(roundRect(2, 2, W - 4, H - 4, 14), 1.5f), rgb(255, 230, 160, pressed ? 0.3f : 0.55f));
    return img;
}

// ---- item slot parts ----

Image slotEmpty() {
    // Same size and outer corner radius as qualityRing, so a ring laid over the slot follows its
    // border exactly. Change both together.
    const int S = 84;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 12), vertical(rgb(120, 92, 60), rgb(70, 50, 32), 0, S));
    fill(img, roundRect(4, 4, S - 8, S - 8, 9), vertical(rgb(30, 24, 20), rgb(52, 42, 34), 4, S - 4));
    fill(img, ring(roundRect(4, 4, S - 8, S - 8, 9), 1.5f), rgb(0, 0, 0, 0.5f));
    return img;
}

Image money() {
    const int S = 30;
    Image img(S, S);
    fill(img, circle(15, 15, 13.5f), vertical(GOLD_LIGHT, GOLD_DARK, 1, 29));
    fill(img, ring(circle(15, 15, 10), 2), rgb(150, 100, 30));
    fill(img, segment(15, 9, 15, 21, 3), rgb(150, 100, 30));
    return img;
}

// Builds a border for an item slot in the colour c; the middle stays transparent so that whatever
// lies beneath shows through.
Image qualityRing(const RGBA& c) {
    const int S = 84;
    Image img(S, S);
    // Six faint rings of falling width pile up: the outermost pixels lie in all six and the
    // innermost in just one, which gives a glow fading inward. The alpha of c is replaced by 0.12
    // here.
    for (int i = 6; i >= 1; --i) fill(img, ring(roundRect(0, 0, S, S, 12), float(i)), RGBA{c.r, c.g, c.b, 0.12f});
    fill(img, ring(roundRect(1, 1, S - 2, S - 2, 11), 3.5f), vertical(mix(c, rgb(255, 255, 255), 0.45f), c, 0, S));
    return img;
}

// ---- navigation widgets ----

Image pageDot(bool mark) {
    // Both states use the same image size although the marked dot is smaller, so switching between
    // them does not move the row of dots.
    const int S = 22;
    Image img(S, S);
    if (mark) {
        fill(img, circle(11, 11, 8), rgb(255, 220, 120, 0.35f));
        fill(img, circle(11, 11, 6), vertical(rgb(255, 246, 200), GOLD, 5, 17));
    } else {
        fill(img, circle(11, 11, 9.5f), rgb(20, 14, 10, 0.8f));
        fill(img, ring(circle(11, 11, 9.5f), 2), rgb(190, 150, 90));
    }
    return img;
}

// Makes either the track or the thumb of a scroll bar, upright or lying, depending on which of w
// and h is larger. Half the shorter side as radius gives fully rounded ends, 7 for a 14 pixel bar.
Image scrollPart(int w, int h, bool thumb) {
    Image img(w, h);
    float r = std::min(w, h) / 2.f;
    if (thumb) {
        bool vert = h > w;
        fill(img, roundRect(0, 0, float(w), float(h), r), [&](float x, float y) {
            // The gradient runs across the short side, so the thumb looks like a round rod. A 14
            // by 36 thumb shades over x / 14 and a 36 by 14 one over y / 14.
            float t = vert ? x / w : y / h;
            return mix(GOLD_LIGHT, GOLD_DARK, t);
        });
    } else {
        fill(img, roundRect(0, 0, float(w), float(h), r), rgb(16, 10, 6, 0.75f));
        fill(img, ring(roundRect(0, 0, float(w), float(h), r), 1.5f), rgb(150, 110, 60, 0.9f));
    }
    return img;
}

// Spinner: eight dots on a ring, the bright one a step further in each frame.
Image spinnerFrame(int step) {
    const int S = 72;
    Image img(S, S);
    for (int i = 0; i < 8; ++i) {
        // Subtracting a quarter turn puts dot 0 at the top, and since y grows downward the dots
        // then follow clockwise.
        float ang = float(i) / 8.f * 6.2831853f - 1.5707963f;
        // Number of steps since dot i was the bright one. Adding 8 keeps the remainder from going
        // negative: for step 2 and dot 5 it is (2 - 5 + 8) % 8 = 5. The step must not be negative.
        int age = (step - i + 8) % 8;
        // The oldest dot, age 7, still has alpha 0.23 and radius 3.85. More dots or a steeper fade
        // could push these values to zero or below.
        float a = 1.f - age * 0.11f;
        float r = 7.f - age * 0.45f;
        fill(img, circle(36 + 24 * std::cos(ang), 36 + 24 * std::sin(ang), r), RGBA{255, 222, 120, a});
    }
    return img;
}

// ---- item icons ----

Image iconBase() { return Image(64, 64); }

// Blade, guard, grip and pommel lie along one diagonal; the guard comes after the blade so that it
// covers the blade's lower end.
Image swordIcon(const RGBA& blade) {
    Image img = iconBase();
    fill(img, segment(18, 46, 48, 16, 7), vertical(mix(blade, rgb(255, 255, 255), 0.5f), blade, 10, 50));
    fill(img, segment(14, 38, 26, 50, 5), GOLD);
    fill(img, segment(10, 54, 18, 46, 5), rgb(96, 60, 30));
    fill(img, circle(9, 55, 3.5f), GOLD_LIGHT);
    return img;
}

Image bowIcon(const RGBA& wood) {
    Image img = iconBase();
    // The full circle is masked by returning a transparent colour from x 22 on, which leaves only
    // the left arc as the bow's limb.
    fill(img, ring(circle(44, 32, 30), 5), [&](float x, float) { return x < 22 ? wood : RGBA{0, 0, 0, 0}; });
    fill(img, segment(19, 8, 19, 56, 1.5f), rgb(230, 230, 230));
    fill(img, segment(20, 32, 56, 32, 2.5f), rgb(140, 100, 60));
    fill(img, polygon({{56, 26}, {62, 32}, {56, 38}}), rgb(200, 200, 210));
    return img;
}

Image staffIcon(const RGBA& orb) {
    Image img = iconBase();
    fill(img, segment(22, 58, 40, 18, 5), vertical(WOOD_LIGHT, WOOD, 18, 58));
    // The wider, mostly transparent disc goes on before the solid orb with the same centre, so it
    // shows only as a halo around it.
    fill(img, circle(42, 14, 11), RGBA{orb.r, orb.g, orb.b, 0.35f});
    fill(img, circle(42, 14, 7.5f), vertical(mix(orb, rgb(255, 255, 255), 0.6f), orb, 6, 22));
    return img;
}

Image armourIcon(const RGBA& metal) {
    Image img = iconBase();
    // The outline is kept in a variable because body and rim must use the same shape; edit the
    // points here and both follow.
    auto shield = polygon({{10, 10}, {54, 10}, {54, 34}, {32, 58}, {10, 34}});
    fill(img, shield, vertical(mix(metal, rgb(255, 255, 255), 0.35f), shade(metal, 0.6f), 10, 58));
    fill(img, ring(shield, 3), GOLD);
    fill(img, segment(32, 16, 32, 48, 4), GOLD_LIGHT);
    return img;
}

Image necklaceIcon() {
    Image img = iconBase();
    // Cuts away the top of the chain above y 20. The rest hangs down to y 42, where the pendant,
    // whose tip is at 40, covers its lowest point.
    fill(img, ring(circle(32, 24, 18), 2.5f), [](float, float y) { return y > 20 ? GOLD : RGBA{0, 0, 0, 0}; });
    fill(img, polygon({{32, 40}, {42, 50}, {32, 60}, {22, 50}}),
         vertical(rgb(140, 220, 255), rgb(40, 110, 200), 40, 60));
    return img;
}

Image gemIcon(const RGBA& c) {
    Image img = iconBase();
    auto gem = polygon({{18, 14}, {46, 14}, {56, 26}, {32, 56}, {8, 26}});
    fill(img, gem, vertical(mix(c, rgb(255, 255, 255), 0.55f), shade(c, 0.7f), 14, 56));
    // The pale facet shares its upper edge, x 18 to 46, with the gem outline, so the two point
    // lists must be moved together.
    fill(img, polygon({{18, 14}, {46, 14}, {40, 26}, {24, 26}}), RGBA{255, 255, 255, 0.35f});
    fill(img, ring(gem, 1.5f), shade(c, 0.5f));
    return img;
}

Image boxIcon(const RGBA& c) {
    Image img = iconBase();
    fill(img, roundRect(8, 22, 48, 34, 4), vertical(c, shade(c, 0.6f), 22, 56));
    // The lid is 2 pixels wider than the body on each side and overlaps its top from y 22 to 26,
    // so no gap can show between them.
    fill(img, roundRect(6, 12, 52, 14, 5), vertical(mix(c, rgb(255, 255, 255), 0.2f), c, 12, 26));
    fill(img, roundRect(28, 10, 8, 46, 2), GOLD);
    fill(img, roundRect(27, 24, 10, 10, 2), GOLD_LIGHT);
    return img;
}

Image cardIcon() {
    Image img = iconBase();
    fill(img, roundRect(14, 6, 36, 52, 5), vertical(GOLD_LIGHT, GOLD, 6, 58));
    fill(img, ring(roundRect(14, 6, 36, 52, 5), 2), GOLD_DARK);
    std::vector<std::pair<float, float>> star;
    // Ten points, 36 degrees apart, alternate between radius 13 and 6 to form a five-pointed star.
    // Point 0 lies straight up at (32, 19) and point 5 straight down at (32, 38).
    for (int i = 0; i < 10; ++i) {
        float a = i * 3.14159265f / 5 - 1.5707963f;
        float r = i % 2 ? 6.f : 13.f;
        star.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
    }
    fill(img, polygon(star), rgb(200, 80, 30));
    return img;
}

Image seedIcon() {
    Image img = iconBase();
    // The shape is a function that is negative inside and zero on the rim. hypot gives 1 on an
    // ellipse with half axes 14 and 20, and scaling by 14 turns that into pixels along x: -14 at
    // the centre, 0 at (46, 36). Along y the value is only approximate.
    fill(
        img, [](float x, float y) { return std::hypot((x - 32) / 14, (y - 36) / 20) * 14 - 14; },
        vertical(rgb(170, 230, 110), rgb(60, 140, 40), 16, 56));
    fill(img, segment(32, 18, 40, 6, 3), rgb(60, 140, 40));
    return img;
}

// Coin-like disc with a short text in the middle. The mark is drawn last and in white, so c should
// be dark enough to keep it readable.
Image tokenIcon(const RGBA& c, const std::string& mark) {
    Image img = iconBase();
    fill(img, circle(32, 32, 26), vertical(mix(c, rgb(255, 255, 255), 0.4f), shade(c, 0.6f), 6, 58));
    fill(img, ring(circle(32, 32, 26), 3), shade(c, 0.45f));
    text(img, mark, 24, rgb(255, 255, 255), 32, 32);
    return img;
}

// ---- bitmap fonts ----

struct BmfStyle {
    std::string file; // under fonts/
    // Font size given to the label renderer, also written to the descriptor's info line.
    int size;
    RGBA top, bottom, outline;
    // Pixels the outline extends beyond the letter on every side; each cell grows by twice this
    // amount.
    int outlineWidth;
};

// Works in passes that depend on each other: render all glyphs to learn the tallest line, place
// the cells to learn the page height, paint the page, then write the descriptor from the same
// placements. The image and the .fnt therefore have to be written together.
void writeBitmapFont(const BmfStyle& st) {
    struct Glyph {
        uint32_t code;
        // Only the alpha channel is read, as letter coverage; the colours come from the style.
        Image cov;
        int advance;
    };
    std::vector<Glyph> glyphs;
    int lineHeight = 0;
    // Printable ASCII, codes 32 to 126, which makes 95 glyphs. Text with any other character has
    // no entry in these fonts.
    for (uint32_t c = 32; c < 127; ++c) {
        auto label = engine::Label::createWithTTF(std::string(1, char(c)), kBoldFont, float(st.size));
        Glyph g{c, label->getRenderedImage(), int(std::ceil(label->getContentSize().width))};
        lineHeight = std::max(lineHeight, int(std::ceil(label->getContentSize().height)));
        glyphs.push_back(std::move(g));
    }
    // One empty pixel between cells keeps a neighbour's edge from bleeding in when the texture is
    // filtered.
    const int o = st.outlineWidth, pad = 1;
    const int cellH = lineHeight + 2 * o;
    const int pageW = 512;
    int x = 0, y = 0;
    struct Place {
        int x, y, w;
    };
    std::vector<Place> places;
    for (const auto& g : glyphs) {
        // An empty glyph image still gets a cell at least one pixel wide plus outline, so glyphs
        // and places keep matching indices.
        int w = std::max(g.cov.width(), 1) + 2 * o;
        // The gap counts as part of the cell: at x 490 a 22 pixel cell needs 513 and moves to the
        // next row.
        if (x + w + pad > pageW) {
            x = 0;
            y += cellH + pad;
        }
        places.push_back({x, y, w});
        x += w + pad;
    }
    // Doubles until the last row fits, giving a power-of-two texture height: a last row at y 128
    // with cells 40 high needs 168 and gets 256.
    int pageH = 1;
    while (pageH < y + cellH) pageH *= 2;
    Image page(pageW, pageH);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Image& cov = glyphs[i].cov;
        const Place& p = places[i];
        // Returns zero outside the glyph image, because the outline search below reads beyond its
        // borders on every side.
        auto coverage = [&](int gx, int gy) -> float {
            if (gx < 0 || gy < 0 || gx >= cov.width() || gy >= cov.height()) return 0.f;
            return cov.pixel(gx, gy).a / 255.f;
        };
        for (int gy = 0; gy < cellH; ++gy)
            for (int gx = 0; gx < p.w; ++gx) {
                // Converts from cell to glyph coordinates. With an outline of 2, the cell's corner
                // (0, 0) reads the glyph at (-2, -2), which is outline space.
                int sx = gx - o, sy = gy - o;
                float edge = 0;
                // Takes the strongest coverage within a small disc, which thickens the letter by o
                // pixels. The + 1 rounds the disc more evenly: for o = 2 the limit is 5, so offset
                // (1, 2) counts but (2, 2), at 8, does not.
                for (int dy = -o; dy <= o; ++dy)
                    for (int dx = -o; dx <= o; ++dx)
                        if (dx * dx + dy * dy <= o * o + 1) edge = std::max(edge, coverage(sx + dx, sy + dy));
                if (edge > 0) blend(page, p.x + gx, p.y + gy, st.outline, edge);
                // The fill goes over the outline, so soft letter edges blend into the outline
                // colour and not into the transparent page. Its gradient uses the cell height, so
                // all letters have the same colour at the same height.
                float fillCov = coverage(sx, sy);
                if (fillCov > 0)
                    blend(page, p.x + gx, p.y + gy, mix(st.top, st.bottom, float(gy) / float(cellH)), fillCov);
            }
    }
    // The stem serves as face name and page image name; bmf_button.fnt gets its pixels from
    // bmf_button.png beside it.
    std::string stem = std::filesystem::path(st.file).stem().string();
    std::string pageName = stem + ".png";
    savePng(page, "fonts/" + pageName);
    std::string out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 outline=%d\n",
                  stem.c_str(), st.size, o);
    out += buf;
    // The baseline is estimated at 80 percent of the line height and cut to a whole number, so 33
    // gives 26.
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight,
                  int(lineHeight * 0.8f), pageW, pageH);
    out += buf;
    out += "page id=0 file=\"" + pageName + "\"\n";
    out += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Negative offsets move the enlarged cell back so the letter itself starts at the pen
        // position. The advance excludes the outline, which keeps the plain font's spacing and
        // lets neighbouring outlines overlap.
        std::snprintf(buf, sizeof buf,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      glyphs[i].code, places[i].x, places[i].y, places[i].w, cellH, -o, -o, glyphs[i].advance);
        out += buf;
    }
    saveText(out, "fonts/" + st.file);
}

// ---- the whole set ----

void makeAll() {
    // Window presets, toast backing.
    writeSheet("ui/common.1.plist", {{"ui/common/window_bg_9.png", windowLite()}, {"ui/common/text_bg.png", textBg()}});
    writeSheet("ui/common.2.plist", {{"ui/common/window.png", windowBig()}});
    savePng(tipWindow(), "ui/common/tipwindow.png");

    // Factory buttons.
    const RGBA orangeTop = rgb(236, 160, 62), orangeBottom = rgb(150, 70, 20);
    const RGBA blueTop = rgb(96, 168, 240), blueBottom = rgb(28, 66, 150);
    savePng(button(orangeTop, orangeBottom, false), "ui/common/btn_normal_n.png");
    savePng(button(orangeTop, orangeBottom, true), "ui/common/btn_normal_p.png");
    // The grey version reuses the unpressed shape, so all button images share one size and one set
    // of insets.
    savePng(button(rgb(150, 150, 150), rgb(84, 84, 84), false), "ui/common/btn_normal_d.png");
    savePng(button(blueTop, blueBottom, false), "ui/common/btn_normal_blue_n.png");
    savePng(button(blueTop, blueBottom, true), "ui/common/btn_normal_blue_p.png");

    // Close buttons, tip frame, quality rings, page dots, scroll bars.
    std::vector<Frame> sub;
    // Frames are collected first and written in one go, since a sheet needs all its images before
    // it can be laid out.
    sub.push_back({"ui/commonSub/close_n.png", closeButton(false, 60, rgb(196, 48, 36), GOLD, rgb(255, 244, 220))});
    sub.push_back({"ui/commonSub/close_p.png", closeButton(true, 60, rgb(196, 48, 36), GOLD, rgb(255, 244, 220))});
    sub.push_back({"ui/commonSub/tip_close_n.png", closeButton(false, 40, rgb(150, 64, 40), GOLD, PARCHMENT)});
    sub.push_back({"ui/commonSub/tip_close_p.png", closeButton(true, 40, rgb(150, 64, 40), GOLD, PARCHMENT)});
    sub.push_back({"ui/commonSub/mini_tipframe.png", miniTipFrame()});
    sub.push_back({"ui/commonSub/slot_bg.png", slotBackground()});
    // Levels run from 2 to 6 and the number becomes part of the frame name, such as quality_2.png.
    // The ordered map keeps the frames in the same sequence on each run.
    const std::map<int, RGBA> quality = {{2, rgb(86, 206, 80)},
                                         {3, rgb(70, 140, 255)},
                                         {4, rgb(182, 92, 236)},
                                         {5, rgb(255, 150, 40)},
                                         {6, rgb(232, 60, 60)}};
    for (const auto& [q, c] : quality)
        sub.push_back({"ui/commonSub/quality_" + std::to_string(q) + ".png", qualityRing(c)});
    sub.push_back({"ui/commonSub/pagebar_0.png", pageDot(false)});
    sub.push_back({"ui/commonSub/pagebar_1.png", pageDot(true)});
    // Track and thumb share a thickness of 14, and the horizontal pair below swaps width and
    // height, so change all four together.
    sub.push_back({"ui/commonSub/scroll_bar_bg.png", scrollPart(14, 120, false)});
    sub.push_back({"ui/commonSub/scroll_bar.png", scrollPart(14, 36, true)});
    sub.push_back({"ui/commonSub/scroll_bar_h_bg.png", scrollPart(120, 14, false)});
    sub.push_back({"ui/commonSub/scroll_bar_h.png", scrollPart(36, 14, true)});
    writeSheet("ui/commonSub.1.plist", sub);

    // Sheets of the other asset rules: their frames belong to the windows that draw them.
    writeSheet("ui/spell.1.plist", {});

    // Item slot.
    writeSheet("ui/bag.1.plist", {{"ui/bag/slot_empty.png", slotEmpty()}, {"ui/bag/money.png", money()}});

    // Busy spinner: its frames and the animation that names their sheet.
    std::vector<Image> spin;
    // The frame count must equal the spinner's eight dots; then the last frame leads back into the
    // first without a jump.
    for (int i = 0; i < 8; ++i) spin.push_back(spinnerFrame(i));
    writeFrameAnimation("effect/ui/loding", spin, 0.08f);

    // Item icons of the item templates ("items/" + icon + ".png").
    const RGBA steel = rgb(200, 210, 225), violet = rgb(170, 110, 240);
    std::vector<std::pair<std::string, Image>> icons = {
        {"sword_1", swordIcon(steel)},
        {"sword_4", swordIcon(rgb(255, 170, 80))},
        {"bow_1", bowIcon(rgb(150, 100, 50))},
        {"bow_4", bowIcon(rgb(120, 60, 170))},
        {"staff_1", staffIcon(rgb(80, 170, 255))},
        {"staff_4", staffIcon(violet)},
        {"armour_1", armourIcon(rgb(150, 160, 180))},
        {"necklace_1", necklaceIcon()},
        {"gem_red_1", gemIcon(rgb(230, 50, 60))},
        {"gem_blue_1", gemIcon(rgb(50, 120, 240))},
        {"gem_green_1", gemIcon(rgb(60, 200, 90))},
        {"box_1", boxIcon(rgb(150, 96, 50))},
        {"box_2", boxIcon(rgb(70, 110, 170))},
        {"box_3", boxIcon(rgb(150, 70, 170))},
        {"card_gold", cardIcon()},
        {"seed_1", seedIcon()},
        {"token_1", tokenIcon(rgb(200, 140, 60), "1")},
        {"token_2", tokenIcon(rgb(150, 160, 180), "2")},
        {"token_3", tokenIcon(rgb(230, 190, 60), "3")},
    };
    // The first member of each pair becomes the file name, so renaming an entry also changes the
    // path under items/.
    for (const auto& [name, img] : icons) savePng(img, "items/" + name + ".png");

    // Bitmap fonts: titles and buttons, raid text, target-list and ranking titles.
    writeBitmapFont({"bmf_button.fnt", 26, rgb(255, 246, 196), rgb(236, 170, 60), rgb(60, 30, 10), 2});
    writeBitmapFont({"bmf_neirong1.fnt", 24, rgb(255, 255, 240), rgb(226, 206, 160), rgb(70, 40, 20), 2});
    writeBitmapFont({"bmf_title2.fnt", 30, rgb(255, 232, 150), rgb(230, 120, 30), rgb(50, 20, 6), 2});
    writeBitmapFont({"bmf_title1.fnt", 30, rgb(255, 240, 190), rgb(240, 160, 40), rgb(70, 20, 6), 2});

    makeGuideArt();
    makeRaidArt();
    makeTutorialArt();
}

} // namespace

int main(int argc, char** argv) {
    // The root has to be set before makeAll, because the output paths used there are relative. The
    // first argument wins over the built-in directory; further arguments are ignored.
    art::g_root = argc > 1 ? argv[1] : std::string(GL_RES_DIR);
    try {
        // An exception ends the run at that point with exit code 1, and files written before it
        // stay on disk.
        makeAll();
    } catch (const std::exception& e) {
        std::cerr << "make-ui-art: " << e.what() << "\n";
        return 1;
    }
    std::cout << "make-ui-art: wrote the UI art under " << art::g_root << "\n";
    return 0;
}

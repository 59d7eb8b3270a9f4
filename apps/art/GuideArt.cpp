/*
 * Paints each picture in code and writes it out as a sheet frame, a single PNG or an animation.
 * The painters lay filled shapes over one another from back to front, so the order of the fill
 * calls decides what stays visible. They share nothing but constants and small helpers such as
 * goldFramed and menuIcon, and hand back finished images by value. makeGuideArt is the entry
 * point: it calls the painters and pairs each result with its output name, while slotBackground
 * returns its image for the caller to place.
 */
#include "art/GuideArt.h"

#include "art/ArtKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

using engine::Image;

constexpr float PI = 3.14159265f;

// ---- ui/weaknovice: the veil's corner mark and the function-open card ----

// The top-right mark: an L of gold whose bend lies towards the image's top-right corner.
Image cornerMark() {
    Image img(36, 36);
    // The same L is drawn twice, wide and dark, then narrow and light, so the first pass is left
    // showing as an edge round the second. The wide one must come first or it would hide the gold.
    for (float w : {9.f, 5.f}) {
        RGBA c = w > 6 ? rgb(70, 40, 10, 0.9f) : GOLD_LIGHT;
        fill(img, segment(6, 6, 30, 6, w), c);
        fill(img, segment(30, 6, 30, 30, w), c);
    }
    return img;
}

// Declared ahead of its definition because cardPanel and nicknameFrame call it before it appears.
Image goldFramed(int w, int h, float radius, float rim, const RGBA& top, const RGBA& bottom);

Image cardPanel() {
    Image img = goldFramed(560, 300, 26, 6, rgb(62, 40, 26), rgb(30, 20, 14));
    // The title band starts at the rim's inner edge: with a rim of 6 on a width of 560, the inside
    // is 548 wide, and the band runs from y 6 to 62, the same range as its gradient.
    fill(img, roundRect(6, 6, 548, 56, 20), vertical(rgb(96, 58, 28), rgb(58, 34, 18), 6, 62));
    return img;
}

// The panel's frame: an ornamental border with a clear middle.
Image cardFrame() {
    const int W = 560, H = 300;
    Image img(W, H);
    fill(img, ring(roundRect(14, 14, W - 28, H - 28, 16), 3), rgb(226, 186, 100, 0.9f));
    // The four centres sit 30 in from each side, over the frame line's corners, so the diamonds
    // hide its bends.
    for (auto [cx, cy] : {std::pair{30.f, 30.f}, {W - 30.f, 30.f}, {30.f, H - 30.f}, {W - 30.f, H - 30.f}}) {
        fill(img, polygon({{cx, cy - 11}, {cx + 11, cy}, {cx, cy + 11}, {cx - 11, cy}}), GOLD);
        fill(img, polygon({{cx, cy - 5}, {cx + 5, cy}, {cx, cy + 5}, {cx - 5, cy}}), GOLD_LIGHT);
    }
    return img;
}

Image iconBacking() {
    const int S = 140;
    Image img(S, S);
    // Ten faint discs of radius 70 down to 43 lie over one another, so the halo builds up towards
    // the middle. At the image's edge just one disc counts, while close to the medallion of radius
    // 46 nine of them add up.
    for (int i = 10; i >= 1; --i) fill(img, circle(70, 70, 40.f + 3 * i), rgb(255, 220, 120, 0.05f));
    fill(img, circle(70, 70, 46), vertical(rgb(120, 80, 40), rgb(60, 36, 20), 24, 116));
    fill(img, ring(circle(70, 70, 46), 4), vertical(GOLD_LIGHT, GOLD_DARK, 24, 116));
    return img;
}

// ---- ui/novice: the bubble's speech box and the nickname dialog ----

// Parchment box with its tail at the lower left (towards the portrait in the LEFT_UP layout).
Image speechBox() {
    const int W = 440, H = 170;
    Image img(W, H);
    // The box gives up the image's lowest part to the tail: it ends at y 144 of 170, and the
    // tail's tip reaches y 168.
    auto box = roundRect(4, 4, W - 8, H - 30, 18);
    auto tail = polygon({{70, H - 30.f}, {110, H - 30.f}, {56, H - 2.f}});
    // The smaller of two distances is the union of both shapes. Filling box and tail as one shape
    // leaves no seam between them, and the tail starts at y 140, 4 above the box's lower edge, so
    // that they do overlap.
    Sdf shape = [=](float x, float y) { return std::min(box(x, y), tail(x, y)); };
    fill(img, shape, GOLD_DARK);
    auto innerBox = roundRect(7, 7, W - 14, H - 36, 15);
    // The inner tail is drawn in from the outer one on every side, and starts above the inner
    // box's lower edge (136 against 141). That keeps the parchment continuous and a dark gold
    // border all round.
    auto innerTail = polygon({{74, H - 34.f}, {104, H - 34.f}, {62, H - 8.f}});
    fill(
        img, [=](float x, float y) { return std::min(innerBox(x, y), innerTail(x, y)); },
        vertical(PARCHMENT, PARCHMENT_DARK, 7, H - 8.f));
    return img;
}

Image nicknameFrame() {
    Image img = goldFramed(460, 300, 24, 6, WOOD_LIGHT, WOOD_DARK);
    text(img, "Your name", 26, GOLD_LIGHT, 230, 40);
    return img;
}

Image inputField() {
    const int W = 300, H = 50;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 12), rgb(20, 14, 10));
    // The lighter field is inset by 3 on each side and its radius drops from 12 to 10, which
    // leaves the dark shape beneath as a border.
    fill(img, roundRect(3, 3, W - 6, H - 6, 10), vertical(rgb(250, 242, 220), PARCHMENT_DARK, 3, H - 3));
    return img;
}

Image confirmButton(bool pressed) {
    const int W = 160, H = 60;
    Image img(W, H);
    // Pressing alters just the brightness of the face. Size, border and label stay the same, so
    // the two states can replace each other without a jump.
    float k = pressed ? 0.78f : 1.f;
    fill(img, roundRect(0, 0, W, H, 16), rgb(48, 24, 10));
    fill(img, roundRect(2, 2, W - 4, H - 4, 14),
         vertical(shade(rgb(120, 200, 90), k), shade(rgb(40, 110, 30), k), 2, H - 2));
    text(img, "OK", 26, rgb(255, 255, 240), W / 2.f, H / 2.f);
    return img;
}

// ---- ui/drama: portraits and bars ----

struct Look {
    // The portrait table fills these by position, and all four have one type, so changing their
    // order would swap colours without a compile error.
    RGBA skin, hair, robe, trim;
    bool longHair;
};

// A bust facing left (towards the window's middle when it stands bottom right): shoulders, robe with trim,
// head with hair and an eye. The bust is 260 by 340; scaled by k it stands at the bottom of a frame 260k wide
// and `height` tall, the room above it left clear.
Image portrait(const Look& l, float k = 1.f, int height = 340) {
    const int W = static_cast<int>(std::lround(260 * k)), H = height;
    // The offset that stands the bust on the frame's lower edge. At k 1 and height 340 it is 0; at
    // k 0.5 and the same height it is 170, so the upper half stays empty.
    const float top = static_cast<float>(H) - 340 * k;
    // X and Y turn coordinates of the 260 by 340 bust into image pixels. Lengths and radii do not
    // pass through them and must be multiplied by k by hand.
    auto X = [k](float x) { return x * k; };
    auto Y = [k, top](float y) { return top + y * k; };
    Image img(W, H);
    // The body reaches down to 370 in bust units, 30 past the bottom, so its lower rounded corners
    // are cut off and only the shoulders look round.
    fill(img, roundRect(X(20), Y(210), 220 * k, 160 * k, 70 * k),
         vertical(l.robe, shade(l.robe, 0.55f), Y(210), static_cast<float>(H)));
    fill(img, polygon({{X(110), Y(210)}, {X(150), Y(210)}, {X(130), Y(290)}}), l.trim);
    fill(img, roundRect(X(112), Y(160), 36 * k, 60 * k, 12 * k), shade(l.skin, 0.85f));
    // Long hair goes in before the face, which then covers its middle and leaves hair at both
    // sides. The fringe follows after the face, so that it lies over the forehead.
    if (l.longHair) fill(img, roundRect(X(70), Y(70), 120 * k, 190 * k, 50 * k), shade(l.hair, 0.8f));
    fill(img, circle(X(130), Y(120), 58 * k), vertical(l.skin, shade(l.skin, 0.82f), Y(62), Y(178)));
    fill(img, roundRect(X(68), Y(52), 124 * k, 56 * k, 28 * k), l.hair);
    // The one eye, at 104, and the mouth, from 98 to 120, sit left of the head's centre at 130.
    // That shift is what makes the bust face left.
    fill(img, circle(X(104), Y(124), 6 * k), rgb(40, 30, 30));
    fill(img, segment(X(98), Y(150), X(120), Y(152), 3 * k), shade(l.skin, 0.6f));
    return img;
}

Image bar(int w, int h, bool top) {
    Image img(w, h);
    // The rectangle starts 20 left of the image and ends 20 right of it, so the fill has no
    // visible ends when the bar spans the window.
    fill(img, roundRect(-20, 0, w + 40.f, float(h), 0), rgb(10, 8, 6, 0.85f));
    // The gold rule lies on the edge that faces the scene: near the bottom of the top bar (y 86
    // for a height of 90) and near the top, at y 3, of the bottom bar.
    float rule = top ? h - 4.f : 3.f;
    fill(img, segment(0, rule, float(w), rule, 3), GOLD);
    return img;
}

// A rounded panel of two shades inside a gold rim.
Image goldFramed(int w, int h, float radius, float rim, const RGBA& top, const RGBA& bottom) {
    Image img(w, h);
    fill(img, roundRect(0, 0, float(w), float(h), radius), vertical(GOLD_LIGHT, GOLD_DARK, 0, float(h)));
    // Taking the rim from the radius keeps both curves concentric and the rim equally wide at the
    // corners. The radius therefore has to be larger than the rim, as in all the calls here: 26
    // and 6 give an inner radius of 20.
    fill(img, roundRect(rim, rim, w - 2 * rim, h - 2 * rim, radius - rim), vertical(top, bottom, rim, h - rim));
    return img;
}

Image namePlate() { return goldFramed(220, 46, 20, 3, rgb(96, 56, 30), rgb(50, 28, 14)); }

// A pointing finger over a round backing: the "tap to go on" sign.
Image handIcon() {
    Image img(48, 48);
    fill(img, circle(24, 24, 22), rgb(255, 230, 150, 0.35f));
    fill(img, roundRect(14, 20, 20, 22, 7), rgb(255, 224, 190));
    // The finger runs down to y 28 and the hand begins at y 20, so the two overlap and read as one
    // shape in the same skin colour.
    fill(img, roundRect(20, 4, 8, 24, 4), rgb(255, 224, 190));
    fill(img, ring(roundRect(14, 20, 20, 22, 7), 1.5f), rgb(120, 80, 50));
    return img;
}

// ---- scene/menu: main-menu icons of the function-open cards ----

Image menuIcon(const RGBA& c, const std::string& mark) {
    Image img(64, 64);
    fill(img, circle(32, 32, 30), vertical(GOLD_LIGHT, GOLD_DARK, 2, 62));
    // The coloured disc is 4 smaller in radius than the gold one beneath it, which leaves the rim.
    // Its tint comes from the one colour passed in, lightened at the top and darkened at the
    // bottom.
    fill(img, circle(32, 32, 26), vertical(mix(c, rgb(255, 255, 255), 0.35f), shade(c, 0.55f), 6, 58));
    text(img, mark, 26, rgb(255, 255, 240), 32, 32);
    return img;
}

Image starIcon() {
    Image img = menuIcon(rgb(70, 60, 170), "");
    std::vector<std::pair<float, float>> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners stand 36 degrees apart. As y grows downwards, starting at minus 90 degrees
        // puts the first corner at the top.
        float a = i * PI / 5 - PI / 2;
        // Even corners are the tips at 18 and odd ones the notches at 8, which gives five points.
        // The first tip lands at y 15, just inside the gradient's start at 14.
        float r = i % 2 ? 8.f : 18.f;
        star.push_back({32 + r * std::cos(a), 33 + r * std::sin(a)});
    }
    fill(img, polygon(star), vertical(rgb(255, 250, 200), GOLD, 14, 50));
    return img;
}

Image autoIcon() {
    const int W = 90, H = 50;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 14), rgb(40, 20, 10));
    fill(img, roundRect(2, 2, W - 4, H - 4, 12), vertical(rgb(110, 190, 250), rgb(30, 80, 170), 2, H - 2));
    text(img, "AUTO", 20, rgb(255, 255, 240), W / 2.f, H / 2.f);
    return img;
}

Image stampIcon() {
    Image img(64, 64);
    // The handle ends at y 32 and the block starts at y 30, so no gap shows between them. The
    // translucent strip below, apart from the block, is the print.
    fill(img, roundRect(22, 6, 20, 26, 8), vertical(rgb(170, 110, 60), rgb(100, 60, 30), 6, 32));
    fill(img, roundRect(10, 30, 44, 14, 5), vertical(rgb(200, 60, 50), rgb(130, 30, 24), 30, 44));
    fill(img, roundRect(6, 46, 52, 10, 3), rgb(200, 60, 50, 0.8f));
    return img;
}

Image whirlwindIcon() {
    Image img(64, 64);
    fill(img, roundRect(0, 0, 64, 64, 10), vertical(rgb(60, 110, 170), rgb(20, 40, 80), 0, 64));
    // Three arcs of radius 10, 18 and 26, each cut open at a different angle so that they seem to
    // turn.
    for (int i = 0; i < 3; ++i) {
        float r = 10.f + 8 * i;
        fill(
            img,
            [=](float x, float y) {
                // Distance to the circle line, negative inside the circle and positive outside it;
                // its absolute value less 2.5 makes a band 5 wide.
                float d = std::hypot(x - 32, y - 32) - r;
                float a = std::atan2(y - 32, x - 32);
                // Taking the larger value intersects the band with the allowed angles: 3 counts as
                // outside and cuts the band away, and minus 1 lets it through. The gap runs from
                // minus PI up to -PI / 2 + i, so each wider arc begins one radian later.
                return std::max(std::fabs(d) - 2.5f, a < -PI / 2 + i ? 3.f : -1.f);
            },
            rgb(220, 240, 255));
    }
    return img;
}

// ---- animations ----

// The arrow points towards +x; its frames move the arrow towards its tip and back.
std::vector<Image> arrowFrames() {
    std::vector<Image> out;
    // Steps of 0, 5, 10 and back to 5 let the loop close without a jump. At 10 the tip reaches x
    // 90, exactly the image's width, so a larger shift would cut it off.
    for (float dx : {0.f, 5.f, 10.f, 5.f}) {
        Image img(90, 54);
        auto shape = polygon(
            {{4 + dx, 18}, {50 + dx, 18}, {50 + dx, 4}, {80 + dx, 27}, {50 + dx, 50}, {50 + dx, 36}, {4 + dx, 36}});
        fill(img, shape, rgb(90, 30, 0));
        auto inner = polygon(
            {{8 + dx, 22}, {54 + dx, 22}, {54 + dx, 12}, {74 + dx, 27}, {54 + dx, 42}, {54 + dx, 32}, {8 + dx, 32}});
        fill(img, inner, vertical(rgb(255, 246, 160), rgb(250, 150, 30), 12, 42));
        out.push_back(std::move(img));
    }
    return out;
}

// A glowing outline of the shape, its glow breathing over the frames.
std::vector<Image> ringFrames(int w, int h, const Sdf& shape, const std::vector<Sdf>& points) {
    std::vector<Image> out;
    for (int f = 0; f < 6; ++f) {
        // Six steps of 60 degrees make one full sine wave, so the last frame leads back to the
        // first. The glow starts at 0.5, peaks near 0.93 in the second and third frames and drops
        // near 0.07 in the last two.
        float glow = 0.5f + 0.5f * std::sin(f * PI / 3);
        Image img(w, h);
        // Bands of width 12, 10, 8 and 6 overlap, so the glow gathers towards the outline. The
        // solid ring of width 4 has to follow, or the haze would dull it.
        for (int i = 4; i >= 1; --i) fill(img, ring(shape, 4.f + 2 * i), rgb(255, 210, 80, 0.08f + 0.06f * glow));
        fill(img, ring(shape, 4), vertical(rgb(255, 250, 190), rgb(255, 170, 40), 0, float(h)));
        for (const Sdf& p : points) fill(img, p, rgb(255, 236, 140, 0.7f + 0.3f * glow));
        out.push_back(std::move(img));
    }
    return out;
}

// Four triangles on the diagonals round a centre, each with its base at distance r and its tip len
// nearer to the centre. With r 48 and len 14 the tip stands at 34, so it crosses a ring of radius
// 40.
std::vector<Sdf> pointers(float cx, float cy, float r, float len) {
    std::vector<Sdf> out;
    for (int i = 0; i < 4; ++i) {
        float a = i * PI / 2 + PI / 4;
        float ox = cx + r * std::cos(a), oy = cy + r * std::sin(a);
        float tx = cx + (r - len) * std::cos(a), ty = cy + (r - len) * std::sin(a);
        // The direction turned by 90 degrees and scaled to 7; adding it and taking it away gives
        // the two base corners, 14 apart.
        float nx = -std::sin(a) * 7, ny = std::cos(a) * 7;
        out.push_back(polygon({{ox + nx, oy + ny}, {tx, ty}, {ox - nx, oy - ny}}));
    }
    return out;
}

// Sparks flying out from the centre and fading.
std::vector<Image> burstFrames(int size, int count, const RGBA& c, int rays) {
    std::vector<Image> out;
    float mid = size / 2.f;
    for (int f = 0; f < count; ++f) {
        // Time runs from 1 / count to exactly 1, so the first frame already shows a burst and the
        // last one is its widest.
        float t = (f + 1.f) / count;
        Image img(size, size);
        // The fade ends at 0.15 and not at 0, so the final frame is faint but still visible.
        float fade = 1.f - t * 0.85f;
        fill(img, circle(mid, mid, mid * (0.2f + 0.5f * t)), RGBA{c.r, c.g, c.b, 0.35f * fade});
        for (int i = 0; i < rays; ++i) {
            // The rays are spread evenly over the circle, and the term with t turns them all by up
            // to 0.6 radians as they fly.
            float a = i * 2 * PI / rays + t * 0.6f;
            // A ray's outer end gets to 0.95 of the half size at t 1, 85.5 of 90 in an image of
            // 180, so the sparks stay inside the frame.
            float r0 = mid * 0.15f + mid * 0.5f * t, r1 = r0 + mid * 0.3f;
            fill(img,
                 segment(mid + r0 * std::cos(a), mid + r0 * std::sin(a), mid + r1 * std::cos(a), mid + r1 * std::sin(a),
                         4.f * fade + 1),
                 RGBA{255, 250, 220, fade});
        }
        out.push_back(std::move(img));
    }
    return out;
}

// A rising column of light for the revive effect.
// The revive: a ring of light widens on the ground, a pillar of healing light rises and fades, and sparks
// spiral up through it; six frames played three times over.
std::vector<Image> reviveFrames() {
    std::vector<Image> out;
    const int W = 140, H = 180, N = 6;
    for (int f = 0; f < N; ++f) {
        Image img(W, H);
        // Dividing by N - 1 makes t run from 0 to 1 inclusive. The glow is half a sine with its
        // ends trimmed: about 0.45, 0.79, 0.98, 0.98, 0.79, 0.45, so the light is never fully out.
        const float t = float(f) / (N - 1), glow = std::sin(PI * (0.15f + 0.7f * t));
        const float cx = W / 2.f, ground = H - 24.f;
        // Ground ring, an ellipse that widens and fades.
        const float r = 22 + 40 * t;
        fill(
            img,
            [=](float x, float y) {
                // Squashes the y axis to 0.32, measures as if on a circle and scales back by r.
                // The result is true along x and compressed along y, so the ring's line is thinner
                // at front and back, as if seen lying flat.
                float d = std::hypot((x - cx) / r, (y - ground) / (r * 0.32f)) * r;
                return std::fabs(d - r) - 3.f;
            },
            rgb(200, 255, 170, 0.85f * (1 - 0.7f * t)));
        // The pillar: soft edges, brightest in the middle of the play.
        fill(img, roundRect(cx - 26, 10, 52, ground - 10, 26), [=](float x, float y) {
            // Full strength on the centre line, falling evenly to 0 at 26 to either side, where
            // the shape ends too.
            float edge = 1 - std::min(1.f, std::fabs(x - cx) / 26);
            // Weakens the light with height: 1 at the ground, 0.7 halfway up and 0.4 at the top.
            float up = 1 - std::clamp((ground - y) / (ground - 10), 0.f, 1.f) * 0.6f;
            return RGBA{220, 255, 200, 0.55f * glow * edge * up};
        });
        fill(img, roundRect(cx - 7, 24, 14, ground - 24, 7), RGBA{255, 255, 235, 0.6f * glow});
        // Sparks on a spiral, each a four-pointed star.
        for (int i = 0; i < 10; ++i) {
            // The start heights differ by 17 per spark, and the remainder by 150 sends a spark
            // that passes the top back to the ground. Spark 9 at t 1 gives 110 + 153 = 263, which
            // becomes 113.
            float rise = std::fmod(t * 110 + i * 17.f, 150.f);
            // Sparks sway up to 30 from the centre and shrink as they climb, from a scale of 4.5
            // at the ground to about 2 at the top, so the scale stays positive.
            float y = ground - rise, x = cx + 30 * std::sin(i * 1.7f + t * 6.3f), s = 4.5f - rise / 60;
            RGBA c = i % 2 ? rgb(255, 240, 150) : rgb(190, 255, 190);
            fill(img,
                 polygon({{x, y - 2.2f * s},
                          {x + 0.6f * s, y - 0.6f * s},
                          {x + 2.2f * s, y},
                          {x + 0.6f * s, y + 0.6f * s},
                          {x, y + 2.2f * s},
                          {x - 0.6f * s, y + 0.6f * s},
                          {x - 2.2f * s, y},
                          {x - 0.6f * s, y - 0.6f * s}}),
                 c);
        }
        // A healing cross that shows at the height of the glow.
        if (glow > 0.8f) {
            // The condition holds for the third and fourth frames alone, where the glow is about
            // 0.98. The neighbouring frames reach 0.79 and miss it.
            fill(img, roundRect(cx - 5, 40, 10, 30, 3), rgb(255, 255, 240, glow));
            fill(img, roundRect(cx - 15, 50, 30, 10, 3), rgb(255, 255, 240, glow));
        }
        out.push_back(std::move(img));
    }
    return out;
}

} // namespace

// Stands outside the unnamed namespace because the header offers it to other code; makeGuideArt
// does not write it.
engine::Image slotBackground() { return goldFramed(84, 84, 12, 4, rgb(40, 34, 30), rgb(20, 16, 14)); }

void makeGuideArt() {
    writeSheet("ui/weaknovice.1.plist", {{"ui/weaknovice/corner.png", cornerMark()},
                                         {"ui/weaknovice/bg.png", cardPanel()},
                                         {"ui/weaknovice/bg2.png", cardFrame()},
                                         {"ui/weaknovice/icon_bg.png", iconBacking()}});
    writeSheet("ui/novice.1.plist", {{"ui/novice/description_bg.png", speechBox()},
                                     {"ui/novice/nickname/bg.png", nicknameFrame()},
                                     {"ui/novice/nickname/input_bg.png", inputField()},
                                     {"ui/novice/nickname/confirm_btn_n.png", confirmButton(false)},
                                     {"ui/novice/nickname/confirm_btn_p.png", confirmButton(true)}});

    // Portraits, one sheet each: "ui/drama/<name>.plist" holds "ui/drama/<name>.png".
    const RGBA skin = rgb(240, 200, 160), dark = rgb(70, 44, 30), blond = rgb(230, 190, 90);
    // Each entry gives skin, hair, robe, trim and long hair, in the order of Look. The first entry
    // must remain the default bust, since the small version below takes its colours from front().
    const std::vector<std::pair<std::string, Look>> portraits = {
        {"1001_half", {skin, rgb(200, 200, 210), rgb(60, 120, 80), GOLD, true}},
        {"1010_half", {rgb(220, 170, 130), dark, rgb(130, 140, 160), rgb(200, 60, 50), false}},
        {"warrior_man_half", {skin, dark, rgb(150, 60, 40), GOLD, false}},
        {"warrior_woman_half", {skin, rgb(160, 60, 30), rgb(150, 60, 40), GOLD, true}},
        {"master_man_half", {skin, rgb(90, 90, 100), rgb(70, 60, 160), rgb(200, 200, 255), false}},
        {"master_woman_half", {skin, blond, rgb(70, 60, 160), rgb(200, 200, 255), true}},
        {"archer_man_half", {skin, blond, rgb(60, 110, 50), rgb(180, 140, 80), false}},
        {"archer_woman_half", {skin, dark, rgb(60, 110, 50), rgb(180, 140, 80), true}},
    };
    for (const auto& [name, look] : portraits)
        writeSheet("ui/drama/" + name + ".plist", {{"ui/drama/" + name + ".png", portrait(look)}});
    // The default bust at half size in a frame of the full height: a bubble with it keeps its speech box at
    // the usual height and 130 further left (the trait change, whose area starts at x 470).
    writeSheet("ui/drama/1001_small.plist", {{"ui/drama/1001_small.png", portrait(portraits.front().second, 0.5f)}});
    savePng(bar(1280, 90, true), "ui/drama/top_bg.png");
    savePng(bar(1280, 200, false), "ui/drama/buttom_bg.png");
    savePng(namePlate(), "ui/drama/name_bg.png");
    savePng(handIcon(), "ui/drama/hand_icon.png");

    writeSheet("scene/menu.1.plist", {{"scene/menu/btn_horoscope_n.png", starIcon()},
                                      {"scene/menu/btn_workshop_n.png", menuIcon(rgb(150, 110, 70), "W")},
                                      {"scene/menu/btn_guild_n.png", menuIcon(rgb(60, 130, 90), "G")},
                                      {"scene/menu/btn_gold_n.png", menuIcon(rgb(220, 170, 40), "$")},
                                      {"scene/menu/btn_soul_n.png", menuIcon(rgb(150, 70, 200), "S")},
                                      {"scene/menu/btn_friend_n.png", menuIcon(rgb(220, 110, 140), "F")},
                                      {"scene/menu/btn_force_n.png", menuIcon(rgb(180, 60, 50), "A")},
                                      {"scene/menu/btn_spell_n.png", menuIcon(rgb(50, 110, 210), "K")},
                                      {"scene/menu/btn_tutorial_n.png", menuIcon(rgb(80, 160, 170), "?")},
                                      {"scene/menu/btn_scratch_n.png", menuIcon(rgb(200, 120, 40), "%")}});
    writeSheet("scene/game.1.plist", {{"scene/game/auto_n.png", autoIcon()}});
    writeSheet("ui/help.1.plist", {{"ui/help/stamp_n.png", stampIcon()}});
    savePng(whirlwindIcon(), "spell/icon_whirlwind.png");

    // The last argument is the time per frame: four frames at 0.15 make a loop of 0.6 s, as do the
    // six ring frames at 0.1.
    writeFrameAnimation("effect/guide/arrow", arrowFrames(), 0.15f);
    writeFrameAnimation("effect/guide/around0", ringFrames(100, 100, circle(50, 50, 42), {}), 0.1f);
    // The ring is smaller here than in the plain version, 40 against 42, and the pointers start
    // outside it at 48, still inside the image of 100.
    writeFrameAnimation("effect/guide/around1", ringFrames(100, 100, circle(50, 50, 40), pointers(50, 50, 48, 14)),
                        0.1f);
    writeFrameAnimation("effect/guide/around2", ringFrames(160, 160, circle(80, 80, 64), pointers(80, 80, 78, 22)),
                        0.1f);
    writeFrameAnimation("effect/guide/around3", ringFrames(100, 100, roundRect(8, 8, 84, 84, 12), {}), 0.1f);
    writeFrameAnimation("effect/guide/around4", ringFrames(180, 80, roundRect(8, 8, 164, 64, 30), {}), 0.1f);
    // Eight frames at 0.1 last 0.8 s, with 12 rays. The next burst is a small, short one: 6 rays,
    // four frames, 0.6 s.
    writeFrameAnimation("effect/guide/building", burstFrames(180, 8, rgb(255, 220, 120), 12), 0.1f);
    writeFrameAnimation("effect/guide/sbtw", burstFrames(40, 4, rgb(255, 240, 160), 6), 0.15f);
    // 11 frames at 0.15 s: the burst outlasts the 1.5 s after which the menu button shows again.
    writeFrameAnimation("effect/guide/appear", burstFrames(150, 11, rgb(255, 230, 140), 16), 0.15f);
    writeFrameAnimation("effect/ty/fusu", reviveFrames(), 0.15f);
}

} // namespace art

// Art of the simulated game. Whole images: the tutorial map "scene/sim/map.png" (2000 x 1500, the map layer's
// size), the battle ground "scene/sim/battle.png" (the window) and the main city "scene/sim/city.png"
// (1700 x 1060). Sheets: "scene/sim.1.plist" (figures, fighters, bars, skill and auto buttons),
// "scene/simcity.1.plist" (the eleven buildings, 320 x 260 each) and "ui/sim.1.plist" (window frame, buttons,
// close button, slot, items, tip, notice, dialogue panel and portrait, tool bar, menu buttons). Every frame is
// drawn at the size of the control it dresses, so nothing is scaled when it is shown.
#include "art/TutorialArt.h"

#include "art/ArtKit.h"
#include "art/CampaignGrounds.h"
#include "art/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {
namespace {

using engine::Image;

constexpr float PI = 3.14159265f;
const RGBA INK = rgb(30, 20, 14), SKIN = rgb(236, 196, 156), WHITE = rgb(255, 255, 255);

// Shapes in a figure's own units, placed on the image by an offset and a uniform scale.
struct Pen {
    Image& img;
    float ox = 0, oy = 0, s = 1;
    float X(float x) const { return ox + x * s; }
    float Y(float y) const { return oy + y * s; }
    void circle(float x, float y, float r, const Paint& p) const { fill(img, art::circle(X(x), Y(y), r * s), p); }
    void circle(float x, float y, float r, const RGBA& c) const { fill(img, art::circle(X(x), Y(y), r * s), c); }
    void line(float ax, float ay, float bx, float by, float t, const RGBA& c) const {
        fill(img, segment(X(ax), Y(ay), X(bx), Y(by), t * s), c);
    }
    void rect(float x, float y, float w, float h, float r, const Paint& p) const {
        fill(img, roundRect(X(x), Y(y), w * s, h * s, r * s), p);
    }
    void rect(float x, float y, float w, float h, float r, const RGBA& c) const {
        fill(img, roundRect(X(x), Y(y), w * s, h * s, r * s), c);
    }
    void poly(std::vector<std::pair<float, float>> pts, const Paint& p) const {
        for (auto& [x, y] : pts) x = X(x), y = Y(y);
        fill(img, polygon(std::move(pts)), p);
    }
    void poly(std::vector<std::pair<float, float>> pts, const RGBA& c) const {
        poly(std::move(pts), [c](float, float) { return c; });
    }
    void arc(float cx, float cy, float r, float width, float from, float to, const RGBA& c) const {
        const float X0 = X(cx), Y0 = Y(cy), R = r * s, W = width * s;
        fill(
            img,
            [=](float x, float y) {
                float a = std::atan2(y - Y0, x - X0);
                float d = std::fabs(std::hypot(x - X0, y - Y0) - R) - W / 2;
                return (a >= from && a <= to) ? d : std::max(d, 2.f);
            },
            c);
    }
    Paint down(const RGBA& top, const RGBA& bottom, float y0, float y1) const {
        return vertical(top, bottom, Y(y0), Y(y1));
    }
};

// A pen that draws a figure of `uw` x `uh` units as large as fits the image, standing on its bottom edge.
Pen fitted(Image& img, float uw, float uh) {
    float s = std::min(img.width() / uw, img.height() / uh);
    return {img, (img.width() - uw * s) / 2, img.height() - uh * s, s};
}

// Soft shadow under a figure's feet.
void shadow(const Pen& p, float cx, float y, float rx) {
    const float X0 = p.X(cx), Y0 = p.Y(y), R = rx * p.s;
    fill(
        p.img, [=](float x, float yy) { return std::hypot((x - X0) / R, (yy - Y0) / (R * 0.35f)) * R - R; },
        rgb(0, 0, 0, 0.28f));
}

// ---- figures, in units of 40 x 60 (the hero, the elder) or 60 x 70 (goblins, the captain) ----

enum class HeroClass { WARRIOR, MAGE, ARCHER };

void legs(const Pen& p, const RGBA& c) {
    p.line(16, 44, 15, 57, 5, c);
    p.line(24, 44, 25, 57, 5, c);
    p.rect(11, 55, 8, 4, 2, INK);
    p.rect(21, 55, 8, 4, 2, INK);
}

void hero(const Pen& p, HeroClass cls) {
    shadow(p, 20, 58, 14);
    switch (cls) {
    case HeroClass::WARRIOR: {
        const RGBA steel = rgb(176, 186, 204), red = rgb(190, 40, 36);
        p.poly({{10, 24}, {30, 24}, {27, 8}, {20, 2}, {13, 8}}, red); // cape behind
        legs(p, rgb(90, 90, 110));
        p.rect(10, 22, 20, 24, 5, p.down(WHITE, steel, 22, 46)); // breastplate
        p.rect(10, 38, 20, 5, 2, rgb(120, 80, 40));              // belt
        p.circle(20, 15, 7, SKIN);
        p.poly({{12, 15}, {13, 7}, {20, 4}, {27, 7}, {28, 15}}, p.down(WHITE, steel, 4, 15)); // helmet
        p.line(20, 5, 22, -2, 3, red);                                                        // plume
        p.line(31, 38, 38, 10, 3, rgb(230, 236, 244));                                        // sword
        p.line(28, 33, 35, 36, 2.5f, GOLD);
        p.circle(8, 32, 9, p.down(rgb(90, 130, 220), rgb(30, 60, 140), 23, 41)); // round shield
        p.circle(8, 32, 3, GOLD);
        fill(p.img, ring(art::circle(p.X(8), p.Y(32), 9 * p.s), 1.6f * p.s), GOLD);
        break;
    }
    case HeroClass::MAGE: {
        const RGBA robe = rgb(110, 60, 180), dark = rgb(60, 30, 110);
        p.line(33, 58, 33, 10, 2.5f, rgb(130, 90, 50)); // staff
        p.circle(33, 9, 5, rgb(140, 220, 255, 0.45f));
        p.circle(33, 9, 3, rgb(200, 245, 255));
        p.poly({{20, 20}, {33, 57}, {7, 57}}, p.down(robe, dark, 20, 57)); // robe to the ground
        p.poly({{20, 26}, {23, 57}, {17, 57}}, rgb(230, 190, 80));         // trim
        p.circle(20, 17, 6.5f, SKIN);
        p.line(17, 22, 23, 22, 4, rgb(230, 230, 230));                     // beard
        p.poly({{9, 13}, {31, 13}, {22, -2}}, p.down(robe, dark, -2, 13)); // pointed hat
        p.rect(8, 11, 24, 4, 2, dark);
        p.circle(25, 4, 1.5f, GOLD_LIGHT);
        p.line(27, 30, 33, 28, 3, robe); // sleeve to the staff
        break;
    }
    case HeroClass::ARCHER: {
        const RGBA green = rgb(60, 140, 70), dark = rgb(30, 80, 40);
        p.rect(4, 18, 6, 20, 2, rgb(130, 80, 40)); // quiver
        for (float x : {5.f, 7.f, 9.f}) p.line(x, 18, x - 1, 13, 1.3f, rgb(240, 240, 230));
        legs(p, rgb(100, 70, 40));
        p.poly({{11, 23}, {29, 23}, {31, 46}, {9, 46}}, p.down(green, dark, 23, 46)); // tunic
        p.rect(9, 37, 22, 4, 2, rgb(120, 80, 40));
        p.circle(20, 16, 6.5f, SKIN);
        p.poly({{12, 18}, {13, 9}, {20, 5}, {27, 9}, {28, 18}, {25, 12}, {15, 12}}, dark); // hood
        p.arc(26, 30, 15, 2.6f, -1.2f, 1.2f, rgb(150, 100, 50));                           // bow
        p.line(32, 16, 32, 44, 0.9f, rgb(240, 240, 240));                                  // string
        break;
    }
    }
}

// The village elder: long robe, white beard, a crooked staff.
void elder(const Pen& p) {
    shadow(p, 20, 58, 13);
    p.line(8, 58, 8, 12, 2.5f, rgb(110, 70, 40));
    p.arc(11, 12, 3.5f, 2.5f, -PI, 0, rgb(110, 70, 40));
    p.poly({{20, 20}, {32, 58}, {8, 58}}, p.down(rgb(150, 110, 70), rgb(90, 60, 36), 20, 58));
    p.rect(12, 36, 16, 4, 2, rgb(200, 170, 90));
    p.circle(20, 15, 7, SKIN);
    p.poly({{14, 17}, {26, 17}, {20, 32}}, rgb(240, 240, 236)); // beard
    p.rect(12, 6, 16, 6, 3, rgb(230, 230, 230));                // hair
    p.circle(17.5f, 14, 1, INK);
    p.circle(22.5f, 14, 1, INK);
}

// A goblin of 60 x 70 units: big ears, green skin, a crude club.
void goblin(const Pen& p, const RGBA& skin) {
    shadow(p, 30, 67, 20);
    const RGBA dark = shade(skin, 0.6f);
    p.line(24, 52, 22, 66, 6, dark);
    p.line(36, 52, 38, 66, 6, dark);
    p.rect(16, 32, 28, 24, 10, p.down(skin, dark, 32, 56));
    p.poly({{16, 46}, {44, 46}, {40, 58}, {20, 58}}, rgb(120, 80, 40)); // loincloth
    p.poly({{14, 20}, {2, 10}, {16, 28}}, skin);                        // ears
    p.poly({{46, 20}, {58, 10}, {44, 28}}, skin);
    p.circle(30, 22, 14, p.down(mix(skin, WHITE, 0.2f), skin, 8, 36));
    p.circle(24, 20, 3.2f, rgb(255, 230, 80));
    p.circle(36, 20, 3.2f, rgb(255, 230, 80));
    p.circle(24, 20, 1.4f, INK);
    p.circle(36, 20, 1.4f, INK);
    p.poly({{22, 28}, {38, 28}, {30, 33}}, rgb(80, 20, 20));
    p.poly({{25, 28}, {27, 28}, {26, 31}}, WHITE);
    p.poly({{33, 28}, {35, 28}, {34, 31}}, WHITE);
    p.line(46, 46, 56, 24, 4, rgb(130, 90, 50)); // club
    p.circle(56, 23, 5, rgb(110, 76, 44));
    p.line(14, 42, 10, 50, 4, skin); // arm
}

// The wounded captain, 60 x 70 units: sitting against a rock, bandaged head, dented armour, broken sword.
void captain(const Pen& p) {
    shadow(p, 30, 66, 26);
    p.rect(30, 30, 28, 36, 12, p.down(rgb(130, 130, 120), rgb(80, 80, 74), 30, 66)); // rock behind
    p.line(10, 60, 28, 58, 7, rgb(70, 70, 96));                                      // legs along the ground
    p.line(10, 64, 30, 63, 7, rgb(70, 70, 96));
    p.rect(6, 58, 6, 8, 2, INK);
    p.rect(24, 30, 20, 30, 6, p.down(rgb(200, 206, 220), rgb(110, 120, 140), 30, 60)); // armour
    p.line(30, 36, 40, 50, 2, rgb(80, 80, 90));                                        // a dent
    p.poly({{24, 34}, {44, 34}, {46, 40}, {22, 40}}, rgb(40, 70, 150));                // sash
    p.circle(34, 22, 8, SKIN);
    p.rect(26, 14, 16, 6, 3, rgb(245, 245, 240)); // bandage
    p.circle(38, 16, 2, rgb(200, 30, 30));
    p.line(30, 24, 32, 24, 1.2f, INK); // closed eyes
    p.line(36, 24, 38, 24, 1.2f, INK);
    p.line(22, 44, 14, 52, 4, rgb(200, 206, 220));   // arm
    p.line(4, 66, 14, 54, 2.5f, rgb(220, 226, 236)); // the broken sword
    p.line(12, 56, 16, 60, 2, GOLD);
    p.circle(48, 44, 1.5f, rgb(200, 30, 30, 0.8f)); // blood on the rock
}

// The weapon lying on the ground, with a glint.
Image weaponProp() {
    Image img(30, 30);
    fill(img, circle(15, 15, 14), rgb(255, 240, 160, 0.35f));
    fill(img, segment(6, 24, 22, 8, 4), vertical(WHITE, rgb(170, 180, 200), 8, 24));
    fill(img, segment(5, 18, 12, 25, 3), GOLD);
    fill(img, segment(3, 27, 7, 23, 3), rgb(110, 70, 40));
    fill(img,
         polygon({{23, 3}, {24.5f, 6.5f}, {28, 8}, {24.5f, 9.5f}, {23, 13}, {21.5f, 9.5f}, {18, 8}, {21.5f, 6.5f}}),
         rgb(255, 255, 230));
    return img;
}

Image pickupGlow() {
    Image img(80, 80);
    for (int i = 8; i >= 1; --i) fill(img, circle(40, 40, 5.f * i), rgb(255, 236, 140, 0.12f));
    for (int i = 0; i < 8; ++i) {
        float a = i * PI / 4;
        fill(img,
             segment(40 + 12 * std::cos(a), 40 + 12 * std::sin(a), 40 + 36 * std::cos(a), 40 + 36 * std::sin(a), 3),
             rgb(255, 250, 210, 0.8f));
    }
    fill(img, circle(40, 40, 8), rgb(255, 255, 240));
    return img;
}

// A panel: a rim shaded gold to dark gold around a body shaded top to bottom, and a fine line inside (none
// when `line` is 0).
Image panel(int w, int h, float radius, float rim, const RGBA& top, const RGBA& bottom, float line,
            const RGBA& lineColour) {
    Image img(w, h);
    fill(img, roundRect(0, 0, float(w), float(h), radius), vertical(GOLD_LIGHT, GOLD_DARK, 0, float(h)));
    fill(img, roundRect(rim, rim, w - 2 * rim, h - 2 * rim, radius - rim), vertical(top, bottom, rim, h - rim));
    if (line > 0)
        fill(img, ring(roundRect(line, line, w - 2 * line, h - 2 * line, std::max(2.f, radius - line)), 1.3f),
             lineColour);
    return img;
}

Image figure(int w, int h, float uw, float uh, const std::function<void(const Pen&)>& draw) {
    Image img(w, h);
    Pen p = fitted(img, uw, uh);
    draw(p);
    return img;
}

// ---- battle HUD ----

Image healthBar(bool fillPart) {
    Image img(70, 8);
    if (fillPart) {
        fill(img, roundRect(0, 0, 70, 8, 4), vertical(rgb(170, 255, 140), rgb(40, 150, 50), 0, 8));
    } else {
        fill(img, roundRect(0, 0, 70, 8, 4), rgb(20, 12, 8, 0.9f));
        fill(img, ring(roundRect(0, 0, 70, 8, 4), 1.2f), GOLD_DARK);
    }
    return img;
}

// Round skill button: a gold rim around the skill's picture; an empty slot shows a dim socket.
Image skillButton(int kind) {
    const int S = 70;
    Image img(S, S);
    fill(img, circle(35, 35, 34), vertical(GOLD_LIGHT, GOLD_DARK, 1, 69));
    if (kind < 0) {
        fill(img, circle(35, 35, 29), vertical(rgb(30, 26, 24), rgb(60, 52, 46), 6, 64));
        fill(img, ring(circle(35, 35, 29), 2), rgb(0, 0, 0, 0.6f));
        fill(img, segment(27, 35, 43, 35, 3), rgb(120, 110, 100));
        fill(img, segment(35, 27, 35, 43, 3), rgb(120, 110, 100));
        return img;
    }
    static const RGBA bodies[] = {rgb(200, 70, 40), rgb(60, 120, 220), rgb(120, 70, 190)};
    const RGBA c = bodies[kind % 3];
    fill(img, circle(35, 35, 29), vertical(mix(c, WHITE, 0.35f), shade(c, 0.5f), 6, 64));
    if (kind == 0) { // a slash
        fill(img, segment(20, 50, 50, 20, 6), rgb(255, 250, 230));
        fill(img, segment(18, 42, 28, 52, 4), GOLD_LIGHT);
        fill(img, ring(circle(35, 35, 22), 2), rgb(255, 220, 180, 0.6f));
    } else if (kind == 1) { // a whirl
        for (int i = 0; i < 3; ++i) {
            float r = 8.f + 7 * i;
            fill(
                img,
                [=](float x, float y) {
                    float a = std::atan2(y - 35, x - 35);
                    float d = std::fabs(std::hypot(x - 35, y - 35) - r) - 2.2f;
                    return a > -PI / 2 + i ? d : std::max(d, 3.f);
                },
                rgb(230, 245, 255));
        }
    } else { // a star burst
        std::vector<std::pair<float, float>> star;
        for (int i = 0; i < 10; ++i) {
            float a = i * PI / 5 - PI / 2, r = i % 2 ? 8.f : 20.f;
            star.push_back({35 + r * std::cos(a), 35 + r * std::sin(a)});
        }
        fill(img, polygon(star), vertical(rgb(255, 250, 210), GOLD, 15, 55));
    }
    fill(img, circle(26, 22, 7), rgb(255, 255, 255, 0.22f));
    return img;
}

Image autoButton() {
    const int W = 90, H = 50;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 14), INK);
    fill(img, roundRect(2, 2, W - 4, H - 4, 12), vertical(rgb(120, 200, 250), rgb(30, 80, 170), 2, H - 2));
    fill(img, roundRect(8, 5, W - 16, 14, 7), rgb(255, 255, 255, 0.22f));
    fill(img, ring(circle(20, 25, 10), 2.5f), WHITE); // a looping arrow
    fill(img, polygon({{26, 13}, {33, 17}, {25, 21}}), WHITE);
    text(img, "AUTO", 17, WHITE, 57, 25);
    return img;
}

// ---- the tutorial map ----

Image mapGround() {
    const int W = 2000, H = 1500;
    Image img(W, H);
    // Image rows run downwards: a map point (x, y) is pixel (x, 1500 - y).
    const std::vector<Seg> road = polyline({{0, 880},
                                            {280, 885},
                                            {600, 925},
                                            {800, 1010},
                                            {950, 1035},
                                            {1010, 900},
                                            {980, 720},
                                            {1000, 630},
                                            {1180, 562},
                                            {1320, 525},
                                            {1620, 480},
                                            {2000, 470}});
    const std::vector<Seg> lane = polyline({{600, 925}, {560, 1130}, {520, 1500}});
    auto riverX = [](float y) { return 1190 + 60 * std::sin(y / 220) + 14 * std::sin(y / 47); };
    paintAll(img, [&](float x, float y) {
        // Grass in broad soft patches, a darker rim towards the map's edges.
        float n = std::sin(x / 97) * std::sin(y / 131) + 0.5f * std::sin((x + y) / 53) * std::sin((x - y) / 71);
        RGBA c = mix(rgb(86, 150, 70), rgb(118, 176, 84), 0.5f + 0.35f * n);
        float edge = std::min({x, y, W - x, H - y});
        if (edge < 120) c = mix(shade(c, 0.7f), c, edge / 120);
        // The village green: paler grass around the square.
        float dv = std::hypot((x - 470) / 330, (y - 900) / 230);
        if (dv < 1) c = mix(rgb(150, 186, 96), c, dv * dv);
        // The river with its banks and ripples.
        float dr = std::fabs(x - riverX(y));
        if (dr < 48) c = mix(rgb(120, 110, 70), c, std::clamp((dr - 38) / 10, 0.f, 1.f));
        if (dr < 38) {
            c = mix(rgb(70, 140, 210), rgb(40, 90, 170), dr / 38);
            if (std::sin(y / 9 + std::sin(x / 13) * 2) > 0.93f) c = mix(c, WHITE, 0.35f);
        }
        // Roads: packed dirt with worn edges and wheel ruts.
        float d = std::min(pathDist(road, x, y) - 21, pathDist(lane, x, y) - 14);
        if (d < 4) c = mix(rgb(150, 120, 76), c, std::clamp(d / 4, 0.f, 1.f));
        if (d < 0) {
            c = mix(rgb(196, 166, 110), rgb(170, 138, 88), std::clamp(-d / 21, 0.f, 1.f));
            if (std::fabs(d + 10) < 1.2f) c = shade(c, 0.9f);
        }
        // The goblins' camp: trampled earth around the rescue site.
        float dc = std::hypot((x - 975) / 150, (y - 610) / 90);
        if (dc < 1) c = mix(rgb(150, 126, 86), c, dc * dc * dc);
        return c;
    });

    // The bridge where the road crosses the river.
    {
        const float cx = riverX(548), cy = 548;
        const float ang = std::atan2(525.f - 562.f, 1320.f - 1180.f);
        const float ux = std::cos(ang), uy = std::sin(ang), vx = -uy, vy = ux;
        auto quad = [&](float l, float w) {
            return polygon({{cx - ux * l - vx * w, cy - uy * l - vy * w},
                            {cx + ux * l - vx * w, cy + uy * l - vy * w},
                            {cx + ux * l + vx * w, cy + uy * l + vy * w},
                            {cx - ux * l + vx * w, cy - uy * l + vy * w}});
        };
        fillBox(img, cx - 90, cy - 60, cx + 90, cy + 60, quad(80, 30), rgb(0, 0, 0, 0.3f));
        fillBox(img, cx - 90, cy - 60, cx + 90, cy + 60, quad(76, 26), [&](float x, float y) {
            float along = (x - cx) * ux + (y - cy) * uy;
            RGBA c = mix(rgb(170, 116, 66), rgb(130, 84, 46), 0.5f + 0.5f * std::sin(along / 3.2f));
            return std::fmod(along + 200, 13.f) < 1.6f ? shade(c, 0.6f) : c;
        });
        for (float side : {-1.f, 1.f})
            fillBox(img, cx - 90, cy - 60, cx + 90, cy + 60,
                    segment(cx - ux * 78 + vx * 27 * side, cy - uy * 78 + vy * 27 * side, cx + ux * 78 + vx * 27 * side,
                            cy + uy * 78 + vy * 27 * side, 5),
                    rgb(96, 60, 32));
        for (float l : {-78.f, -26.f, 26.f, 78.f})
            for (float side : {-1.f, 1.f}) {
                float px = cx + ux * l + vx * 27 * side, py = cy + uy * l + vy * 27 * side;
                fillBox(img, px - 6, py - 6, px + 6, py + 6, circle(px, py, 5), rgb(80, 50, 28));
            }
    }

    // The village: houses around the square, a well, a fence.
    house(img, 180, 760, 110, rgb(180, 60, 40));
    house(img, 330, 700, 90, rgb(70, 100, 170));
    house(img, 160, 960, 100, rgb(150, 90, 40));
    house(img, 680, 760, 96, rgb(180, 60, 40));
    house(img, 330, 1050, 90, rgb(90, 130, 70));
    house(img, 660, 1090, 100, rgb(150, 90, 40));
    fillBox(img, 430, 960, 470, 1000, circle(450, 980, 18), rgb(120, 120, 130));
    fillBox(img, 430, 960, 470, 1000, circle(450, 980, 11), rgb(40, 70, 120));
    fillBox(img, 430, 950, 470, 1000, segment(434, 960, 466, 960, 4), rgb(110, 70, 40));
    for (float x = 100; x < 330; x += 18) {
        fillBox(img, x - 3, 1160, x + 3, 1190, roundRect(x - 2, 1162, 4, 26, 1), rgb(120, 84, 50));
    }
    fillBox(img, 96, 1166, 330, 1176, segment(96, 1170, 330, 1170, 3), rgb(120, 84, 50));

    // The camp: a burnt-out fire, torn tents and crates.
    fillBox(img, 880, 560, 940, 600, polygon({{880, 600}, {910, 548}, {940, 600}}), rgb(150, 120, 90));
    fillBox(img, 880, 560, 940, 600, polygon({{900, 600}, {910, 575}, {920, 600}}), rgb(60, 40, 30));
    fillBox(img, 1060, 640, 1100, 680, circle(1080, 660, 16), rgb(60, 50, 40));
    for (int i = 0; i < 5; ++i) {
        float a = i * 2 * PI / 5;
        fillBox(img, 1060, 640, 1100, 680, segment(1080, 660, 1080 + 14 * std::cos(a), 660 + 14 * std::sin(a), 4),
                rgb(40, 30, 24));
    }
    fillBox(img, 1072, 650, 1090, 668, circle(1081, 659, 5), rgb(255, 140, 40, 0.7f));
    fillBox(img, 830, 660, 870, 700, roundRect(832, 662, 34, 30, 3), rgb(140, 96, 50));
    fillBox(img, 830, 660, 870, 700, ring(roundRect(832, 662, 34, 30, 3), 2), rgb(80, 50, 26));

    // Trees and stones scattered away from the roads, the river, the village and the places figures stand.
    const std::vector<std::pair<float, float>> keepClear = {
        {600, 900}, {760, 1020}, {480, 840}, {942, 1038}, {900, 620}, {1030, 600}, {1300, 520}, {470, 900}, {975, 610}};
    Lcg rnd{20261227u};
    for (int i = 0; i < 420; ++i) {
        float x = 20 + rnd.next() * (W - 40), y = 20 + rnd.next() * (H - 40), r = 16 + rnd.next() * 16;
        bool isStone = rnd.next() < 0.15f;
        if (pathDist(road, x, y) < 50 + r || pathDist(lane, x, y) < 40 + r) continue;
        if (std::fabs(x - riverX(y)) < 60 + r) continue;
        if (std::hypot((x - 470) / 380, (y - 920) / 300) < 1) continue;
        bool clear = true;
        for (auto [kx, ky] : keepClear)
            if (std::hypot(x - kx, y - ky) < 150) clear = false;
        if (!clear) continue;
        if (isStone) stone(img, x, y, r);
        else tree(img, x, y, r);
    }
    return img;
}

// ---- the battle ground ----

Image battleGround() {
    const int W = 1280, H = 800;
    Image img(W, H);
    paintAll(img, [&](float x, float y) {
        if (y < 330) { // sky and far hills
            RGBA c = mix(rgb(120, 170, 230), rgb(220, 230, 230), y / 330);
            float hill = 250 + 40 * std::sin(x / 140) + 20 * std::sin(x / 47 + 1);
            if (y > hill) c = mix(rgb(90, 130, 110), rgb(70, 110, 90), (y - hill) / 80);
            return c;
        }
        float t = (y - 330) / (H - 330.f);
        RGBA c = mix(rgb(110, 160, 80), rgb(70, 120, 56), t);
        c = shade(c, 0.95f + 0.05f * std::sin(x / 31 + y / 17));
        // The trampled field the fighters stand on.
        float d = std::hypot((x - 520) / 520, (y - 520) / 150);
        if (d < 1) c = mix(rgb(170, 140, 96), c, d * d);
        return c;
    });
    for (int i = 0; i < 9; ++i) {
        float x = 60 + 150.f * i, y = 330 + 10 * std::sin(float(i));
        tree(img, x, y - 10, 22);
    }
    // The skill bar's wooden plate along the bottom left, under the three skill buttons.
    fill(img, roundRect(10, H - 112, 310, 104, 20), rgb(0, 0, 0, 0.35f));
    fill(img, roundRect(14, H - 110, 302, 100, 18), vertical(WOOD_LIGHT, WOOD_DARK, H - 110, H - 10));
    fill(img, ring(roundRect(14, H - 110, 302, 100, 18), 3), GOLD);
    return img;
}

// ---- the main city ----

// Building spots, each 320 x 260 around its centre (in the city layer, y up).
const std::vector<std::pair<float, float>>& buildingSpots() {
    static const std::vector<std::pair<float, float>> spots = {{1050, 530}, {650, 530},  {250, 860}, {1450, 200},
                                                               {1050, 860}, {1450, 530}, {250, 200}, {1450, 860},
                                                               {650, 200},  {650, 860},  {1050, 200}};
    return spots;
}

// Streets between the columns and rows of building plots (city coordinates, y up). The ground reaches past
// the city's box (1700 by 1060) by 400 left and right and 200 below and above, so that a view centred on any
// building still stands on it; its lower-left corner is the city point (-400, -200).
constexpr float kStreetColumns[] = {450, 850, 1250};
constexpr float kStreetRows[] = {365, 695};
constexpr float kGroundLeft = 400, kGroundBelow = 200;

Image cityGround() {
    const int W = 1700 + 800, H = 1060 + 400;
    Image img(W, H);
    // City coordinates of an image point.
    auto cityX = [](float x) { return x - kGroundLeft; };
    auto cityY = [H](float y) { return H - y - kGroundBelow; };
    auto streetDistance = [](float cx, float cy) {
        float sx = 1e9f, sy = 1e9f;
        for (float rx : kStreetColumns) sx = std::min(sx, std::fabs(cx - rx));
        for (float ry : kStreetRows) sy = std::min(sy, std::fabs(cy - ry));
        return std::make_pair(sx, sy);
    };
    paintAll(img, [&](float x, float y) {
        const float cx = cityX(x), cy = cityY(y);
        RGBA c =
            mix(rgb(100, 150, 76), rgb(124, 170, 88), 0.5f + 0.4f * std::sin(cx / 83) * std::sin((1060 - cy) / 67));
        // Cobbled streets, running on to the ground's edges; no wall or border shows as a band in the window.
        auto [sx, sy] = streetDistance(cx, cy);
        float d = std::min(sx, sy) - 34;
        if (d < 0) {
            float bx = std::fmod(x + (int(y / 14) % 2) * 7, 14.f), by = std::fmod(y, 14.f);
            c = rgb(176, 170, 156);
            if (bx < 1.5f || by < 1.5f) c = rgb(130, 124, 112);
        } else if (d < 4) {
            c = rgb(110, 100, 86);
        }
        return c;
    });
    // A plot of paving under each building.
    for (auto [bx, by] : buildingSpots()) {
        float x = bx + kGroundLeft, y = H - by - kGroundBelow;
        fillBox(img, x - 170, y - 140, x + 170, y + 140, roundRect(x - 165, y - 135, 330, 270, 24),
                rgb(196, 184, 150, 0.55f));
    }
    Lcg rnd{1700u};
    for (int i = 0; i < 80; ++i) {
        float x = 40 + rnd.next() * (W - 80), y = 40 + rnd.next() * (H - 80);
        const float cx = cityX(x), cy = cityY(y);
        bool onPlot = false;
        for (auto [bx, by] : buildingSpots())
            if (std::fabs(cx - bx) < 190 && std::fabs(cy - by) < 160) onPlot = true;
        auto [sx, sy] = streetDistance(cx, cy);
        if (onPlot || sx < 60 || sy < 60) continue;
        tree(img, x, y, 18);
    }
    return img;
}

// ---- the eleven buildings, 320 x 260, each its own silhouette ----

struct Wall {
    RGBA top, bottom;
};
const Wall STONE{rgb(210, 200, 180), rgb(150, 140, 120)}, TIMBER{rgb(220, 190, 140), rgb(170, 130, 86)},
    DARKSTONE{rgb(130, 130, 150), rgb(80, 80, 100)};

void block(Image& img, float x, float y, float w, float h, const Wall& wall) {
    fill(img, roundRect(x, y, w, h, 4), vertical(wall.top, wall.bottom, y, y + h));
    fill(img, ring(roundRect(x, y, w, h, 4), 2), shade(wall.bottom, 0.6f));
}
void roof(Image& img, float x0, float x1, float base, float peak, const RGBA& c) {
    auto r = polygon({{x0, base}, {(x0 + x1) / 2, peak}, {x1, base}});
    fill(img, r, vertical(mix(c, WHITE, 0.25f), shade(c, 0.6f), peak, base));
    fill(img, ring(r, 2.5f), shade(c, 0.4f));
}
void door(Image& img, float cx, float bottom, float w, float h) {
    fill(img, roundRect(cx - w / 2, bottom - h, w, h + 6, w / 2), rgb(90, 56, 30));
    fill(img, ring(roundRect(cx - w / 2, bottom - h, w, h + 6, w / 2), 2), rgb(50, 30, 16));
}
void windowsRow(Image& img, float x0, float x1, float y, int n) {
    for (int i = 0; i < n; ++i) {
        float x = x0 + (x1 - x0) * (i + 0.5f) / n;
        fill(img, roundRect(x - 8, y, 16, 20, 7), rgb(60, 80, 120));
        fill(img, roundRect(x - 6, y + 2, 5, 6, 2), rgb(200, 220, 255, 0.6f));
    }
}
void flag(Image& img, float x, float top, const RGBA& c) {
    fill(img, segment(x, top, x, top + 44, 3), rgb(90, 70, 50));
    fill(img, polygon({{x + 1, top}, {x + 30, top + 8}, {x + 1, top + 18}}), c);
}
void base(Image& img) { fill(img, roundRect(20, 236, 280, 20, 8), rgb(0, 0, 0, 0.25f)); }

Image building(int kind) {
    Image img(320, 260);
    base(img);
    switch (kind) {
    case 0: // council hall: a broad hall with a dome and columns
        block(img, 40, 120, 240, 120, STONE);
        fill(img, circle(160, 110, 50), vertical(rgb(120, 170, 230), rgb(40, 80, 150), 60, 120));
        fill(img, roundRect(100, 100, 120, 24, 4), rgb(200, 190, 170));
        for (float x = 60; x <= 260; x += 40)
            fill(img, roundRect(x - 6, 140, 12, 90, 3), vertical(WHITE, rgb(190, 180, 160), 140, 230));
        fill(img, roundRect(36, 116, 248, 16, 4), GOLD);
        door(img, 160, 238, 36, 56);
        flag(img, 160, 20, rgb(200, 40, 40));
        break;
    case 1: // barracks: long and low, wide timber hall with crossed swords and a training yard
        block(img, 10, 130, 300, 108, TIMBER);
        roof(img, 0, 320, 138, 70, rgb(150, 50, 40));
        for (float x = 30; x < 300; x += 34) fill(img, segment(x, 140, x, 236, 3), rgb(110, 70, 40));
        fill(img, segment(130, 150, 190, 210, 6), rgb(220, 226, 236));
        fill(img, segment(190, 150, 130, 210, 6), rgb(220, 226, 236));
        fill(img, circle(160, 180, 16), rgb(170, 50, 40));
        door(img, 60, 238, 34, 50);
        door(img, 260, 238, 34, 50);
        break;
    case 2: // farm: a red barn with a field of wheat
        for (int r = 0; r < 5; ++r) fill(img, segment(20, 200 + r * 9.f, 120, 200 + r * 9.f, 4), rgb(220, 190, 80));
        block(img, 140, 120, 150, 118, {rgb(200, 70, 50), rgb(140, 40, 30)});
        roof(img, 130, 300, 126, 60, rgb(110, 80, 60));
        fill(img, segment(170, 160, 260, 232, 5), WHITE);
        fill(img, segment(260, 160, 170, 232, 5), WHITE);
        fill(img, roundRect(40, 100, 60, 80, 20), rgb(150, 140, 130));
        roof(img, 34, 106, 104, 74, rgb(90, 90, 100));
        break;
    case 3: // warehouse: stacked crates beside a square store
        block(img, 60, 90, 180, 148, TIMBER);
        fill(img, polygon({{50, 96}, {250, 96}, {230, 60}, {70, 60}}),
             vertical(rgb(130, 110, 90), rgb(90, 70, 50), 60, 96));
        fill(img, roundRect(120, 150, 60, 88, 4), rgb(110, 70, 40));
        fill(img, segment(120, 150, 180, 238, 4), rgb(80, 50, 28));
        for (auto [x, y] : {std::pair{250.f, 200.f}, {284.f, 200.f}, {266.f, 166.f}}) {
            fill(img, roundRect(x - 16, y, 32, 36, 3), rgb(180, 130, 70));
            fill(img, ring(roundRect(x - 16, y, 32, 36, 3), 2), rgb(100, 66, 36));
        }
        break;
    case 4: // institute: a library with a telescope tower
        block(img, 50, 120, 180, 118, STONE);
        roof(img, 40, 240, 126, 80, rgb(60, 90, 160));
        windowsRow(img, 60, 220, 150, 4);
        block(img, 230, 60, 60, 178, STONE);
        fill(img, circle(260, 56, 30), vertical(rgb(120, 120, 160), rgb(60, 60, 100), 26, 86));
        fill(img, segment(260, 50, 300, 26, 8), rgb(180, 150, 80));
        door(img, 140, 238, 32, 50);
        break;
    case 5: // arena: an oval amphitheatre of arches
        fill(img, roundRect(20, 90, 280, 150, 70), vertical(rgb(220, 200, 160), rgb(160, 130, 90), 90, 240));
        fill(img, roundRect(60, 110, 200, 40, 20), rgb(196, 160, 100));
        for (float x = 44; x < 290; x += 32) fill(img, roundRect(x, 160, 18, 40, 9), rgb(90, 60, 40));
        fill(img, ring(roundRect(20, 90, 280, 150, 70), 3), rgb(120, 90, 60));
        flag(img, 60, 46, rgb(60, 120, 200));
        flag(img, 250, 46, rgb(200, 60, 60));
        break;
    case 6: // maze: hedged walls in a square
        fill(img, roundRect(30, 100, 260, 140, 10), rgb(40, 100, 40));
        for (int i = 0; i < 4; ++i)
            fill(img, ring(roundRect(40 + 16.f * i, 108 + 12.f * i, 240 - 32.f * i, 124 - 24.f * i, 8), 7),
                 rgb(70, 150, 60));
        fill(img, roundRect(150, 200, 20, 40, 2), rgb(150, 120, 80));
        fill(img, polygon({{140, 90}, {160, 40}, {180, 90}}), rgb(120, 120, 130));
        break;
    case 7: // goddess temple: white columns under a golden pediment, a statue
        fill(img, roundRect(30, 220, 260, 20, 4), rgb(220, 220, 230));
        for (float x = 50; x <= 270; x += 44)
            fill(img, roundRect(x - 8, 120, 16, 100, 3), vertical(WHITE, rgb(200, 200, 214), 120, 220));
        roof(img, 24, 296, 124, 60, rgb(230, 190, 80));
        fill(img, circle(160, 150, 12), rgb(240, 240, 250));
        fill(img, polygon({{146, 216}, {160, 160}, {174, 216}}), rgb(240, 240, 250));
        break;
    case 8: // demon tower: a tall dark spire with glowing windows
        fill(img, polygon({{110, 240}, {130, 70}, {190, 70}, {210, 240}}),
             vertical(DARKSTONE.top, DARKSTONE.bottom, 70, 240));
        fill(img, polygon({{120, 74}, {160, 6}, {200, 74}}), vertical(rgb(150, 60, 170), rgb(70, 20, 90), 6, 74));
        for (float y = 100; y < 220; y += 36) fill(img, roundRect(150, y, 20, 24, 9), rgb(255, 80, 60));
        fill(img, circle(160, 30, 6), rgb(255, 120, 255));
        break;
    case 9: // nest: a great woven nest on a crag, with eggs
        fill(img, polygon({{60, 240}, {110, 150}, {210, 140}, {270, 240}}),
             vertical(rgb(150, 140, 130), rgb(90, 84, 76), 140, 240));
        fill(img, roundRect(70, 110, 180, 60, 30), vertical(rgb(170, 120, 60), rgb(110, 76, 36), 110, 170));
        for (float x = 80; x < 240; x += 14) fill(img, segment(x, 116, x + 20, 166, 3), rgb(130, 90, 44));
        for (float x : {130.f, 160.f, 190.f})
            fill(img, circle(x, 110, 13), vertical(WHITE, rgb(220, 210, 180), 96, 124));
        break;
    default: // reward hall: a gilded hall with a chest over the door
        block(img, 50, 110, 220, 128, {rgb(240, 220, 160), rgb(190, 150, 80)});
        roof(img, 36, 284, 116, 50, rgb(180, 40, 50));
        fill(img, roundRect(140, 120, 40, 30, 4), rgb(150, 90, 40));
        fill(img, roundRect(140, 120, 40, 8, 3), GOLD);
        door(img, 160, 238, 40, 60);
        windowsRow(img, 60, 130, 160, 2);
        windowsRow(img, 190, 260, 160, 2);
        break;
    }
    return img;
}

// ---- window parts ----

// The window frame, sliced 64 from each edge: a parchment sheet in a wooden frame with gold rims, and the
// title band along its top.
Image windowFrame() {
    const int S = 192;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 18), vertical(WOOD_LIGHT, WOOD_DARK, 0, S));
    fill(img, ring(roundRect(0, 0, S, S, 18), 3), vertical(GOLD_LIGHT, GOLD_DARK, 0, S));
    fill(img, roundRect(12, 58, S - 24, S - 70, 8), PARCHMENT);
    fill(img, ring(roundRect(12, 58, S - 24, S - 70, 8), 2.5f), GOLD_DARK);
    fill(img, roundRect(8, 6, S - 16, 46, 12), vertical(rgb(96, 58, 32), rgb(52, 30, 16), 6, 52));
    fill(img, segment(20, 50, S - 20, 50, 2), GOLD);
    for (auto [cx, cy] : {std::pair{14.f, 14.f}, {S - 14.f, 14.f}, {14.f, S - 14.f}, {S - 14.f, S - 14.f}})
        fill(img, circle(cx, cy, 6), vertical(GOLD_LIGHT, GOLD_DARK, cy - 6, cy + 6));
    return img;
}

// A button, sliced 16 from each edge.
Image buttonFrame(const RGBA& top, const RGBA& bottom) {
    const int W = 64, H = 48;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 12), rgb(50, 26, 10));
    fill(img, roundRect(2, 2, W - 4, H - 4, 10), vertical(top, bottom, 2, H - 2));
    fill(img, roundRect(6, 4, W - 12, 12, 6), rgb(255, 255, 255, 0.22f));
    fill(img, ring(roundRect(2, 2, W - 4, H - 4, 10), 1.5f), rgb(255, 230, 160, 0.6f));
    return img;
}

// An inset area of a window (lists, descriptions, the stage panel), sliced 20.
Image insetFrame() { return panel(80, 80, 10, 3, rgb(226, 206, 160), rgb(200, 176, 126), 6, rgb(150, 110, 60, 0.6f)); }

Image closeFrame() {
    const int S = 44;
    Image img(S, S);
    fill(img, circle(22, 22, 21), vertical(GOLD_LIGHT, GOLD_DARK, 1, 43));
    fill(img, circle(22, 22, 17.5f), vertical(rgb(220, 80, 60), rgb(140, 30, 24), 4, 40));
    fill(img, segment(15, 15, 29, 29, 4.5f), rgb(255, 244, 220));
    fill(img, segment(15, 29, 29, 15, 4.5f), rgb(255, 244, 220));
    return img;
}

Image slotFrame() {
    const int S = 70;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 10), vertical(rgb(170, 130, 80), rgb(100, 70, 40), 0, S));
    fill(img, roundRect(4, 4, S - 8, S - 8, 8), vertical(rgb(40, 32, 26), rgb(64, 52, 42), 4, S - 4));
    fill(img, ring(roundRect(4, 4, S - 8, S - 8, 8), 1.5f), rgb(0, 0, 0, 0.5f));
    return img;
}

// A formation slot of the army window, 90 x 90: a gold-rimmed frame around a sunken socket marked with a faint
// banner, which a unit's portrait covers.
Image formationSlot() {
    const int S = 90;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 14), vertical(GOLD_LIGHT, GOLD_DARK, 0, S));
    fill(img, roundRect(4, 4, S - 8, S - 8, 11), vertical(rgb(120, 84, 50), rgb(70, 46, 26), 4, S - 4));
    fill(img, roundRect(10, 10, S - 20, S - 20, 8), vertical(rgb(34, 28, 24), rgb(62, 52, 44), 10, S - 10));
    fill(img, ring(roundRect(10, 10, S - 20, S - 20, 8), 2), rgb(0, 0, 0, 0.55f));
    fill(img, polygon({{36, 28}, {54, 28}, {54, 58}, {45, 52}, {36, 58}}), rgb(120, 104, 88, 0.55f));
    fill(img, segment(36, 27, 54, 27, 2.5f), rgb(150, 130, 110, 0.55f));
    return img;
}

// A hero's portrait for a formation slot, 70 x 70: head and shoulders of the class's figure on a round plate.
Image portrait(HeroClass cls) {
    const int S = 70;
    Image img(S, S);
    static const RGBA plates[] = {rgb(150, 60, 50), rgb(80, 60, 150), rgb(50, 120, 70)};
    const RGBA plate = plates[static_cast<int>(cls)];
    fill(img, roundRect(0, 0, S, S, 8), vertical(mix(plate, WHITE, 0.3f), shade(plate, 0.45f), 0, S));
    // The figure at three times its size, its head high in the plate.
    Pen p{img, 35 - 20 * 3.f, 30 - 15 * 3.f, 3.f};
    hero(p, cls);
    fill(img, ring(roundRect(0, 0, S, S, 8), 2.5f), GOLD_LIGHT);
    return img;
}

// An item in its slot: the weapon of each class, or a plain pouch for anything else.
Image itemFrame(int kind) {
    const int S = 56;
    Image img(S, S);
    const RGBA q = rgb(70, 140, 255);
    fill(img, roundRect(0, 0, S, S, 8), vertical(mix(q, WHITE, 0.3f), shade(q, 0.5f), 0, S));
    fill(img, roundRect(3, 3, S - 6, S - 6, 6), vertical(rgb(40, 50, 80), rgb(20, 26, 44), 3, S - 3));
    if (kind == 0) { // sword
        fill(img, segment(14, 42, 42, 14, 6), vertical(WHITE, rgb(170, 180, 200), 12, 44));
        fill(img, segment(10, 34, 22, 46, 4), GOLD);
        fill(img, segment(8, 48, 14, 42, 4), rgb(110, 70, 40));
    } else if (kind == 1) { // staff
        fill(img, segment(16, 48, 36, 16, 4), rgb(150, 100, 56));
        fill(img, circle(38, 14, 9), rgb(140, 220, 255, 0.4f));
        fill(img, circle(38, 14, 6), vertical(WHITE, rgb(60, 150, 240), 8, 20));
    } else if (kind == 2) { // bow
        fill(img, ring(circle(40, 28, 24), 4), [](float x, float) {
            return x < 22 ? rgb(170, 110, 56) : RGBA{0, 0, 0, 0};
        });
        fill(img, segment(18, 8, 18, 48, 1.2f), rgb(240, 240, 240));
        fill(img, segment(18, 28, 48, 28, 2), rgb(150, 110, 70));
        fill(img, polygon({{48, 23}, {53, 28}, {48, 33}}), rgb(210, 210, 220));
    } else { // pouch
        fill(img, circle(28, 34, 14), vertical(rgb(200, 150, 90), rgb(130, 90, 50), 20, 48));
        fill(img, roundRect(20, 14, 16, 8, 3), rgb(160, 110, 60));
    }
    return img;
}

// Dark stone panel for tips and pop-ups, sliced 20.
Image tipFrame() { return panel(80, 80, 14, 3, rgb(70, 56, 44), rgb(36, 28, 22), 8, rgb(210, 170, 90, 0.6f)); }

// The quest notice: a green banner with gold edges and a seal, sliced 40.
Image noticeFrame() {
    Image img = panel(120, 120, 16, 4, rgb(50, 120, 80), rgb(20, 60, 40), 10, rgb(240, 210, 120, 0.8f));
    fill(img, circle(26, 26, 10), vertical(rgb(230, 80, 60), rgb(150, 30, 20), 16, 36));
    fill(img, circle(26, 26, 5), rgb(255, 220, 150));
    return img;
}

// The native dialogue box's panel, sliced 30, and the speaker's portrait (the elder).
Image dialoguePanel() {
    const int S = 100;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 16), rgb(20, 14, 10, 0.92f));
    fill(img, ring(roundRect(2, 2, S - 4, S - 4, 14), 3), GOLD);
    fill(img, ring(roundRect(9, 9, S - 18, S - 18, 9), 1.2f), rgb(214, 168, 72, 0.6f));
    return img;
}

Image dialoguePortrait() {
    Image img = panel(100, 110, 10, 3, rgb(90, 110, 150), rgb(40, 50, 80), 0, {});
    Pen p{img, 0, 0, 1};
    p.rect(18, 76, 64, 40, 20, p.down(rgb(150, 110, 70), rgb(90, 60, 36), 76, 110));
    p.circle(50, 48, 22, SKIN);
    p.poly({{32, 54}, {68, 54}, {50, 96}}, rgb(240, 240, 236));
    p.rect(28, 22, 44, 14, 7, rgb(230, 230, 230));
    p.circle(42, 46, 2.5f, INK);
    p.circle(58, 46, 2.5f, INK);
    return img;
}

Image toolBar() {
    const int W = 1280, H = 50;
    Image img(W, H);
    fill(img, roundRect(-20, 0, W + 40.f, H, 0), vertical(rgb(70, 46, 28), rgb(36, 22, 14), 0, H));
    fill(img, segment(0, H - 2.f, W, H - 2.f, 3), GOLD);
    for (float x = 200; x < W; x += 220) fill(img, circle(x, 24, 4), GOLD_DARK);
    return img;
}

// A main-menu button on the function cards' icon frame: a gold-ringed medallion with the function's mark.
Image menuButton(const RGBA& c, const std::string& mark) {
    const int W = 52, H = 50;
    Image img(W, H);
    fill(img, circle(26, 25, 24), vertical(GOLD_LIGHT, GOLD_DARK, 1, 49));
    fill(img, circle(26, 25, 20), vertical(rgb(120, 80, 40), rgb(60, 36, 20), 5, 45));
    fill(img, circle(26, 25, 16), vertical(mix(c, WHITE, 0.35f), shade(c, 0.55f), 9, 41));
    text(img, mark, 16, rgb(255, 252, 236), 26, 25);
    return img;
}

// The campaign entry: crossed swords over a shield.
Image campaignEntry() {
    Image img = panel(90, 70, 14, 3, rgb(170, 50, 40), rgb(90, 20, 16), 0, {});
    fill(img, segment(24, 50, 66, 10, 5), rgb(230, 236, 244));
    fill(img, segment(66, 50, 24, 10, 5), rgb(230, 236, 244));
    fill(img, polygon({{33, 22}, {57, 22}, {57, 36}, {45, 50}, {33, 36}}),
         vertical(rgb(90, 130, 220), rgb(30, 60, 140), 22, 50));
    fill(img, ring(polygon({{33, 22}, {57, 22}, {57, 36}, {45, 50}, {33, 36}}), 2), GOLD);
    return img;
}

// The quest entry: a parchment scroll, sliced 20 across.
Image questEntry() {
    const int W = 160, H = 40;
    Image img(W, H);
    fill(img, roundRect(8, 4, W - 16, H - 8, 4), vertical(PARCHMENT, PARCHMENT_DARK, 4, H - 4));
    for (float x : {8.f, W - 8.f})
        fill(img, roundRect(x - 7, 0, 14, H, 7), vertical(rgb(170, 120, 60), rgb(100, 66, 30), 0, H));
    fill(img, ring(roundRect(8, 4, W - 16, H - 8, 4), 1.5f), GOLD_DARK);
    return img;
}

// The pointing hand of the army window's drag demonstration.
Image finger() {
    Image img(30, 30);
    Pen p{img, 0, 0, 1};
    p.rect(8, 12, 16, 16, 5, p.down(rgb(255, 236, 210), rgb(226, 190, 150), 12, 28)); // palm
    p.rect(9, 1, 6, 16, 3, rgb(255, 236, 210));                                       // pointing finger
    for (float x : {15.f, 19.f}) p.rect(x, 10, 5, 8, 2.5f, rgb(245, 222, 190));
    fill(img, ring(roundRect(8, 12, 16, 16, 5), 1.2f), rgb(120, 80, 50));
    fill(img, ring(roundRect(9, 1, 6, 16, 3), 1.2f), rgb(120, 80, 50));
    return img;
}

// A sheet of frames, each named "<prefix><name>.png".
void sheet(const std::string& plist, const std::string& prefix, std::vector<std::pair<std::string, Image>> frames) {
    std::vector<Frame> out;
    for (auto& [name, img] : frames) out.push_back({prefix + name + ".png", std::move(img)});
    writeSheet(plist, out);
}

} // namespace

void makeTutorialArt() {
    savePng(mapGround(), "scene/sim/map.png");
    makeCampaignGrounds();
    savePng(battleGround(), "scene/sim/battle.png");
    savePng(cityGround(), "scene/sim/city.png");

    auto heroAt = [](int w, int h, HeroClass c) { return figure(w, h, 40, 60, [c](const Pen& p) { hero(p, c); }); };
    const RGBA goblinGreen = rgb(110, 170, 70), goblinBoss = rgb(150, 150, 60);
    sheet("scene/sim.1.plist", "scene/sim/",
          {{"hero_warrior", heroAt(40, 60, HeroClass::WARRIOR)},
           {"hero_mage", heroAt(40, 60, HeroClass::MAGE)},
           {"hero_archer", heroAt(40, 60, HeroClass::ARCHER)},
           {"fighter_warrior", heroAt(70, 90, HeroClass::WARRIOR)},
           {"fighter_mage", heroAt(70, 90, HeroClass::MAGE)},
           {"fighter_archer", heroAt(70, 90, HeroClass::ARCHER)},
           {"goblin", figure(60, 70, 60, 70, [&](const Pen& p) { goblin(p, goblinGreen); })},
           {"goblin_chief", figure(60, 70, 60, 70, [&](const Pen& p) { goblin(p, goblinBoss); })},
           {"fighter_goblin", figure(70, 90, 60, 70, [&](const Pen& p) { goblin(p, goblinGreen); })},
           {"captain", figure(60, 70, 60, 70, captain)},
           {"elder", figure(40, 60, 40, 60, elder)},
           {"weapon", weaponProp()},
           {"glow", pickupGlow()},
           {"hp_back", healthBar(false)},
           {"hp_fill", healthBar(true)},
           {"skill_0", skillButton(0)},
           {"skill_1", skillButton(1)},
           {"skill_2", skillButton(2)},
           {"skill_empty", skillButton(-1)},
           {"auto", autoButton()}});

    static const char* names[] = {"council", "barrack", "farm",           "warehouse", "institute",  "arena",
                                  "maze",    "goddess", "mazinger_tower", "nest",      "reward_hall"};
    std::vector<std::pair<std::string, Image>> buildings;
    for (int i = 0; i < 11; ++i) buildings.push_back({names[i], building(i)});
    sheet("scene/simcity.1.plist", "scene/sim/building_", std::move(buildings));

    std::vector<std::pair<std::string, Image>> ui = {
        {"window", windowFrame()},
        {"button", buttonFrame(rgb(236, 160, 62), rgb(150, 70, 20))},
        {"button_pressed", buttonFrame(rgb(190, 120, 44), rgb(120, 54, 14))},
        {"inset", insetFrame()},
        {"close", closeFrame()},
        {"slot", slotFrame()},
        {"formation_slot", formationSlot()},
        {"portrait_warrior", portrait(HeroClass::WARRIOR)},
        {"portrait_mage", portrait(HeroClass::MAGE)},
        {"portrait_archer", portrait(HeroClass::ARCHER)},
        {"item_sword", itemFrame(0)},
        {"item_staff", itemFrame(1)},
        {"item_bow", itemFrame(2)},
        {"item", itemFrame(3)},
        {"tip", tipFrame()},
        {"notice", noticeFrame()},
        {"dialogue", dialoguePanel()},
        {"portrait", dialoguePortrait()},
        {"toolbar", toolBar()},
        {"campaign", campaignEntry()},
        {"quest", questEntry()},
        {"finger", finger()},
    };
    // Main-menu buttons by function-open type, 1 to 15.
    static const struct {
        int type;
        RGBA c;
        const char* mark;
    } menus[] = {{1, rgb(70, 60, 170), "*"},   {2, rgb(150, 110, 70), "W"},  {3, rgb(60, 130, 90), "G"},
                 {4, rgb(220, 170, 40), "$"},  {5, rgb(150, 70, 200), "S"},  {6, rgb(220, 110, 140), "F"},
                 {7, rgb(180, 60, 50), "A"},   {8, rgb(50, 110, 210), "K"},  {9, rgb(40, 150, 220), "au"},
                 {10, rgb(200, 60, 50), "St"}, {11, rgb(80, 160, 170), "?"}, {12, rgb(200, 120, 40), "%"},
                 {13, rgb(120, 90, 60), "M"},  {14, rgb(90, 120, 160), "Q"}, {15, rgb(170, 50, 40), "C"}};
    for (const auto& m : menus) ui.push_back({"menu_" + std::to_string(m.type), menuButton(m.c, m.mark)});
    sheet("ui/sim.1.plist", "ui/sim/", std::move(ui));
}

} // namespace art

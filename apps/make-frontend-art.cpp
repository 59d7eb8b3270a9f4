// Draws the developer front end's art into the resource tree: the login scene's background, fields, titles
// and enter button, the area selector and picker (scene/welcome.1, scene/login.1, the toast backing among
// them), the main city's two map images and its thirteen buildings with their title plate (scene/main.1 holds
// the normal frames and the plate, scene/main.2 the pressed ones). The three big images are written as our
// ".pvr.ccz" container.
//   make-frontend-art [resource dir]      (default: the build's resource root)
// Everything is drawn from code, so running it again gives the same files.
#include "art/ArtKit.h"
#include "scene/mian/CityBuilding.h"

#include "engine/PvrCcz.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace art;
using engine::Image;

const RGBA INK = rgb(255, 248, 230);

// The path is relative to g_root, so main must set that first. Missing directories are made, which
// lets the program fill an empty tree.
void saveContainer(const Image& img, const std::string& rel) {
    std::filesystem::path p = std::filesystem::path(g_root) / rel;
    std::filesystem::create_directories(p.parent_path());
    engine::pvrccz::save(img, p.string());
}

// The same image with every colour scaled (the pressed look).
Image shaded(const Image& img, float f) {
    // Works on a copy, so the caller can go on using the normal picture.
    Image out = img;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is kept, so the pressed frame has the same outline as the normal one. The
            // factor must lie between 0 and 1, as a larger result would not fit a byte. Fractions
            // are cut off: 201 at 0.72 gives 144.
            engine::Color4B c = out.pixel(x, y);
            out.setPixel(x, y, {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a});
        }
    return out;
}

// Fills only the pixels of a shape's box (big images).
void fillBox(Image& img, float x0, float y0, float x1, float y1, const Sdf& sdf, const RGBA& c) {
    // The box is rounded outward with a little extra for soft edges: 10.5 to 20.5 becomes 9 to 23.
    // It must enclose the shape, because whatever lies outside it is not painted.
    fillWithin(img, int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2,
               sdf, [c](float, float) { return c; });
}

// ---- login scene ----

// Night sky over hills with a castle on the skyline, darker where the form sits.
Image loginBackground() {
    const int W = 1280, H = 800; // the simulated game's window
    // Drawn on a 960 x 640 plan, scaled to the window.
    const float sx = W / 960.f, sy = H / 640.f;
    // Takes the points by value and scales them in place, so the lists below can be written in
    // plan units. The factors are 1.333 across and 1.25 down: (160, 330) becomes about (213,
    // 412.5).
    auto poly = [&](std::vector<std::pair<float, float>> pts) {
        for (auto& [x, y] : pts) x *= sx, y *= sy;
        return polygon(std::move(pts));
    };
    Image img(W, H);
    // The rectangle reaches 10 beyond the picture on each side, so no soft edge shows at the
    // border. The gradient ends at 70% of the height, row 560, below which the hills take over.
    fill(img, roundRect(-10, -10, W + 20, H + 20, 0), vertical(rgb(18, 24, 58), rgb(92, 70, 110), 0, H * 0.7f));
    // The moon's radius is in pixels and not scaled, because the two plan factors differ. The
    // second disc, shifted 24 pixels left and 15 up, only dims what it covers, which leaves a
    // bright crescent at the lower right.
    fill(img, circle(790 * sx, 110 * sy, 56), rgb(250, 240, 200));
    fill(img, circle(772 * sx, 98 * sy, 54), rgb(40, 40, 82, 0.35f));
    // Remainders scatter the stars without a random generator, so the picture is repeatable. Star
    // 7 lands at 1477 % 1280 = 197 across and 679 % 380 = 299 down. Each third one is larger. The
    // hills are painted afterwards and hide the stars behind them.
    for (int i = 0; i < 60; ++i) {
        float x = float((i * 211) % W), y = float((i * 97) % 380);
        fill(img, circle(x, y, i % 3 == 0 ? 1.6f : 1.0f), rgb(255, 255, 230, 0.8f));
    }
    fill(img,
         poly({{0, 420}, {160, 330}, {300, 400}, {470, 300}, {640, 390}, {800, 320}, {960, 380}, {960, 640}, {0, 640}}),
         rgb(46, 40, 72));
    // Castle on the left hill: walls, towers with pointed roofs, lit windows.
    const RGBA stone = rgb(30, 26, 48);
    // The castle's left edge in plan units; the wall and the three towers are placed from it, so
    // changing it moves the whole castle.
    const float cx = 60;
    fill(img, roundRect((cx + 10) * sx, 250 * sy, 200 * sx, 120 * sy, 2), stone);
    for (float tx : {cx, cx + 90, cx + 190}) {
        // The exact comparison works because both sides compute the same expression. The middle
        // tower is the keep: it is 40 wide and starts at plan row 190, the others are 30 wide and
        // start at 225, and all end at 370.
        const bool keep = tx == cx + 90;
        const float tw = keep ? 40.f : 30.f, top = keep ? 190.f : 225.f;
        fill(img, roundRect(tx * sx, top * sy, tw * sx, (370 - top) * sy, 2), stone);
        fill(img, poly({{tx - 6, top}, {tx + tw / 2, top - 48}, {tx + tw + 6, top}}), rgb(60, 32, 50));
        fill(img, roundRect((tx + tw / 2 - 4) * sx, (top + 20) * sy, 10, 15, 3), rgb(255, 200, 90));
    }
    // The nearer hills are painted after the castle, so they would cover whatever reached down to
    // them.
    fill(img, poly({{0, 520}, {240, 440}, {480, 500}, {720, 430}, {960, 500}, {960, 640}, {0, 640}}), rgb(26, 34, 40));
    // The form's backing: a soft dark band behind the selector, the rows and the enter button.
    fill(img, roundRect(W / 2.f - 290, H / 2.f - 50, 580, 360, 28), rgb(0, 0, 0, 0.35f));
    return img;
}

// A rounded panel in a gold rim `rim` wide, its inside a gradient from `top` to `bottom`.
Image goldFramed(int W, int H, float radius, float rim, const RGBA& top, const RGBA& bottom) {
    // The rim is what remains visible of the outer gold shape once the inner one is laid over it.
    // The inner radius shrinks with the inset to keep the corners parallel: the input frame, with
    // radius 12 and rim 3, gets an inner radius of 10. The rim must be less than half of either
    // side.
    Image img(W, H);
    fill(img, roundRect(0, 0, float(W), float(H), radius), vertical(GOLD_LIGHT, GOLD_DARK, 0, float(H)));
    fill(img, roundRect(rim, rim, W - 2 * rim, H - 2 * rim, radius - rim + 1), vertical(top, bottom, rim, H - rim));
    return img;
}

Image inputFrame() { return goldFramed(340, 46, 12, 3, rgb(20, 16, 14), rgb(46, 36, 30)); }

// A title word on a small plate, drawn large (the scene shows it at 0.6).
Image titlePlate(const std::string& word) {
    // Four clear rows are left above and below the plate, which is therefore 56 high; the canvas
    // centre is still the plate's centre, where the word goes.
    const int W = 220, H = 64;
    Image img(W, H);
    fill(img, roundRect(0, 4, W, H - 8, 14), vertical(rgb(112, 74, 44), WOOD_DARK, 4, H - 4));
    fill(img, ring(roundRect(0, 4, W, H - 8, 14), 3), GOLD);
    text(img, word, 30, INK, W / 2.f, H / 2.f);
    return img;
}

// Both states use one canvas size, so swapping the frames does not move the button. Pressed, the
// colours drop to 78%, the gloss strip is left out and the word sits 2 pixels lower, which makes
// it look pushed in.
Image enterButton(bool pressed) {
    const int W = 220, H = 72;
    Image img(W, H);
    const float k = pressed ? 0.78f : 1.f;
    fill(img, roundRect(0, 0, W, H, 22), vertical(shade(GOLD_LIGHT, k), shade(GOLD_DARK, k), 0, H));
    fill(img, roundRect(5, 5, W - 10, H - 10, 18),
         vertical(shade(rgb(236, 140, 50), k), shade(rgb(150, 60, 20), k), 5, H - 5));
    if (!pressed) fill(img, roundRect(14, 9, W - 28, 18, 9), rgb(255, 255, 255, 0.22f));
    text(img, "ENTER", 34, shade(INK, k), W / 2.f, H / 2.f + (pressed ? 2.f : 0.f));
    return img;
}

// The mark occupies columns 240 to 260 of 280, so an area name shown on this frame has to end
// before 240.
Image selectorFrame() {
    const int W = 280;
    Image img = goldFramed(W, 56, 16, 4, rgb(52, 70, 120), rgb(24, 30, 62));
    // Drop-down mark at the right end.
    fill(img, polygon({{W - 40.f, 22}, {W - 20.f, 22}, {W - 30.f, 36}}), GOLD_LIGHT);
    return img;
}

Image areaListBackground() {
    const int W = 446;
    Image img = goldFramed(W, 420, 22, 5, rgb(96, 64, 40), WOOD);
    // The title strip covers rows 10 to 52, and the title below is centred on row 31, its middle.
    fill(img, roundRect(12, 10, W - 24, 42, 12), vertical(rgb(60, 38, 24), rgb(40, 26, 18), 10, 52));
    text(img, "Choose an area", 24, GOLD_LIGHT, W / 2.f, 31);
    return img;
}

// Two discs of radius 23 and 19 leave a gold rim of 4 pixels. The outer one stops a pixel short of
// the canvas so that its soft edge is not cut. The cross spans 15 to 33 both ways.
Image closeButton(bool pressed) {
    const int S = 48;
    Image img(S, S);
    const float k = pressed ? 0.78f : 1.f, c = S / 2.f;
    fill(img, circle(c, c, c - 1), vertical(shade(GOLD_LIGHT, k), shade(GOLD_DARK, k), 0, S));
    fill(img, circle(c, c, c - 5), vertical(shade(rgb(220, 70, 50), k), shade(rgb(130, 24, 20), k), 0, S));
    fill(img, segment(c - 9, c - 9, c + 9, c + 9, 5), shade(INK, k));
    fill(img, segment(c - 9, c + 9, c + 9, c - 9, 5), shade(INK, k));
    return img;
}

// 9-slice panel of the group list: insets 16.
Image groupPanel() {
    // The corner radius of 14 fits inside the 16 pixel insets, so the corners are not stretched.
    // The 32 pixels between the insets are plain fill and straight border, which can stretch to
    // any length.
    const int S = 64;
    Image img(S, S);
    fill(img, roundRect(0, 0, S, S, 14), rgb(30, 20, 14, 0.9f));
    fill(img, ring(roundRect(0, 0, S, S, 14), 2), rgb(200, 156, 80, 0.8f));
    return img;
}

// Server / group button (9-slice: insets 14).
Image serverButton(bool pressed) {
    // The outer radius is 12, within the insets of 14, which leaves a middle of 102 by 18 to
    // stretch. The pressed frame changes colour, from blue to green in a brighter rim, instead of
    // only darkening.
    const int W = 130, H = 46;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 12),
         pressed ? vertical(GOLD_LIGHT, GOLD, 0, H) : vertical(rgb(170, 140, 90), rgb(90, 64, 36), 0, H));
    fill(img, roundRect(3, 3, W - 6, H - 6, 10),
         pressed ? vertical(rgb(70, 140, 60), rgb(30, 80, 30), 3, H - 3)
                 : vertical(rgb(70, 84, 120), rgb(34, 40, 66), 3, H - 3));
    return img;
}

// ---- main city ----

// An ellipse around (cx, cy), its distance scaled by the vertical radius.
Sdf ellipse(float cx, float cy, float rx, float ry) {
    // Negative inside, zero on the edge and positive outside. Only straight above and below the
    // centre is the value a true distance: with radii 115 and 58, one pixel beyond the side counts
    // as about 0.5, so the sides come out softer. The values are captured by copy because the
    // returned function outlives this call. Both radii must be above zero.
    return [=](float px, float py) {
        float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * ry;
    };
}

// Drawing on a building canvas: offsets from the body's centre column, heights above its ground row.
struct Body {
    // Refers to the caller's canvas, so a Body is only good while that image exists; buildingImage
    // makes one for a single drawing.
    Image& img;
    float cx;   // centre column
    float base; // ground row
    // The second argument is the height of the upper edge, and the box hangs down from it. With
    // the ground at row 184, a top of 70 and a height of 70 fill rows 114 to 184. A height greater
    // than the top reaches below the ground.
    void box(float x, float top, float w, float h, const RGBA& c, float r = 3) const {
        fill(img, roundRect(cx + x - w / 2, base - top, w, h, r), c);
    }
    // Here the top is the height of the peak, and the eaves lie h lower. To sit flush on a wall,
    // the top minus h must equal the wall's top.
    void roof(float x, float top, float w, float h, const RGBA& c) const {
        fill(img, polygon({{cx + x - w / 2, base - top + h}, {cx + x, base - top}, {cx + x + w / 2, base - top + h}}),
             c);
    }
    void disc(float x, float up, float r, const RGBA& c) const { fill(img, circle(cx + x, base - up, r), c); }
    // Centred 4 rows above the ground and 12 high each way, so 8 rows show below the walls. It is
    // drawn first in each building because the body has to cover its upper part.
    void shadow(float w) const { fill(img, ellipse(cx, base - 4, w / 2, 12), rgb(0, 0, 0, 0.3f)); }
};

using Drawer = std::function<void(const Body&)>;

const RGBA WALL = rgb(214, 196, 160), WALL_DARK = rgb(150, 130, 100), ROOF_RED = rgb(170, 54, 40),
           ROOF_BLUE = rgb(50, 84, 160), WINDOW = rgb(60, 44, 30), LIT = rgb(255, 210, 100);

// Like the other buildings, painted from back to front, so the order of the calls decides what
// covers what: the disc lies over the roof, the flagpole over the disc, and the door comes last.
void council(const Body& b) {
    b.shadow(300);
    b.box(0, 70, 290, 70, WALL_DARK);
    b.box(0, 110, 250, 46, WALL);
    for (int i = -3; i <= 3; ++i) b.box(i * 34.f, 104, 12, 40, rgb(240, 232, 210), 2);
    b.roof(0, 150, 270, 42, ROOF_RED);
    b.disc(0, 150, 40, rgb(200, 170, 80));
    b.box(0, 178, 4, 40, rgb(90, 70, 50), 1);
    fill(b.img, polygon({{b.cx + 2, b.base - 178}, {b.cx + 30, b.base - 170}, {b.cx + 2, b.base - 162}}),
         rgb(200, 40, 40));
    b.box(0, 60, 40, 56, WINDOW, 8);
}

// Two roofs, each 120 wide and set 60 off the centre, meet in the middle and span the 240 wide
// wall. The crossed blades come after them so that they lie on top.
void barrack(const Body& b) {
    b.shadow(260);
    b.box(0, 80, 240, 78, rgb(140, 100, 64));
    b.roof(-60, 120, 120, 42, rgb(110, 70, 40));
    b.roof(60, 120, 120, 42, rgb(110, 70, 40));
    for (int i = -5; i <= 5; ++i) b.box(i * 22.f, 24, 10, 26, rgb(100, 66, 38), 4); // palisade
    fill(b.img, segment(b.cx - 30, b.base - 150, b.cx + 30, b.base - 100, 7), rgb(200, 204, 214));
    fill(b.img, segment(b.cx + 30, b.base - 150, b.cx - 30, b.base - 100, 7), rgb(200, 204, 214));
    b.box(0, 60, 36, 40, WINDOW, 6);
}

// The tower stands over the hall's right end, and its dome is centred on the tower's top so that
// half of it shows above. The hall's roof comes last, because its right corner passes in front of
// the tower.
void institute(const Body& b) {
    b.shadow(220);
    b.box(-40, 90, 120, 88, WALL);
    b.box(50, 150, 70, 148, rgb(196, 180, 150));
    b.disc(50, 150, 38, ROOF_BLUE);
    b.disc(50, 158, 10, rgb(220, 230, 255));
    for (float y : {70.f, 110.f}) b.box(50, y, 16, 20, LIT, 6);
    b.box(-40, 60, 30, 34, WINDOW, 5);
    b.roof(-40, 120, 130, 32, ROOF_BLUE);
}

void warehouse(const Body& b) {
    b.shadow(250);
    b.box(0, 100, 220, 98, rgb(150, 60, 44));
    b.roof(0, 140, 240, 44, rgb(90, 50, 34));
    b.box(0, 70, 80, 70, rgb(110, 76, 44), 4);
    // The planks run from corner to corner of the 80 by 70 door, kept 2 pixels inside its edges.
    fill(b.img, segment(b.cx - 38, b.base - 68, b.cx + 38, b.base - 2, 5), rgb(230, 210, 170));
    fill(b.img, segment(b.cx + 38, b.base - 68, b.cx - 38, b.base - 2, 5), rgb(230, 210, 170));
    for (float x : {-95.f, 95.f}) b.box(x, 34, 30, 30, rgb(180, 130, 70), 2); // crates
}

void rewardHall(const Body& b) {
    b.shadow(240);
    b.box(0, 90, 220, 88, WALL);
    b.roof(0, 140, 240, 52, rgb(230, 180, 50));
    // A five-pointed star, listed clockwise from the top with outer and inner points in turn. The
    // two halves mirror each other about the centre column, so a point moved on one side needs its
    // partner moved too.
    fill(b.img,
         polygon({{b.cx, b.base - 134},
                  {b.cx + 8, b.base - 118},
                  {b.cx + 24, b.base - 116},
                  {b.cx + 12, b.base - 106},
                  {b.cx + 16, b.base - 90},
                  {b.cx, b.base - 98},
                  {b.cx - 16, b.base - 90},
                  {b.cx - 12, b.base - 106},
                  {b.cx - 24, b.base - 116},
                  {b.cx - 8, b.base - 118}}),
         rgb(255, 240, 120));
    b.box(0, 56, 60, 38, rgb(160, 100, 40), 4); // chest
    b.box(0, 46, 60, 6, GOLD, 2);
}

// The heights fit together: the plinth reaches 30, the columns go from 30 to 110, and the roof
// from 110 to 150. The statue's body stands on the plinth and ends at 72, where the lower edge of
// the head begins.
void goddess(const Body& b) {
    b.shadow(220);
    b.box(0, 30, 210, 30, rgb(236, 230, 240));
    for (int i = -2; i <= 2; ++i) b.box(i * 44.f, 110, 14, 80, rgb(250, 246, 255), 3);
    b.roof(0, 150, 220, 40, rgb(230, 150, 190));
    b.disc(0, 86, 14, rgb(250, 230, 210)); // the statue
    b.box(0, 72, 26, 42, rgb(240, 200, 230), 10);
}

void spriteTree(const Body& b) {
    b.shadow(240);
    b.box(0, 90, 36, 90, rgb(110, 76, 44), 8);
    b.disc(-50, 110, 46, rgb(60, 150, 70));
    b.disc(50, 112, 48, rgb(50, 140, 66));
    b.disc(0, 146, 54, rgb(80, 176, 84));
    for (auto [x, y] : std::vector<std::pair<float, float>>{{-40, 130}, {30, 150}, {60, 100}, {-10, 100}})
        b.disc(x, y, 6, rgb(200, 255, 230));
    b.box(0, 44, 24, 30, LIT, 10);
}

// The sand is centred 16 higher than the outer wall, so the front wall shows 44 thick and the back
// one 12, as if seen from above. The arches, at heights 24 to 46, fall in that front wall.
void arena(const Body& b) {
    b.shadow(240);
    fill(b.img, ellipse(b.cx, b.base - 60, 115, 58), rgb(196, 150, 100));
    fill(b.img, ellipse(b.cx, b.base - 76, 85, 30), rgb(220, 190, 120));
    for (int i = -4; i <= 4; ++i) b.box(i * 24.f, 46, 12, 22, rgb(110, 70, 44), 6); // arches
    b.box(-90, 150, 4, 40, rgb(90, 70, 50), 1);
    b.box(90, 150, 4, 40, rgb(90, 70, 50), 1);
}

void maze(const Body& b) {
    b.shadow(250);
    // The walls are listed in the yard's own coordinates, from its upper left corner with rows
    // going down. Those ending at 200 across or 140 down join the outer hedge.
    const float s = 200, left = b.cx - s / 2, top = b.base - 150;
    fill(b.img, roundRect(left, top, s, 140, 6), rgb(120, 96, 60));
    const RGBA hedge = rgb(40, 120, 50);
    fill(b.img, ring(roundRect(left, top, s, 140, 6), 12), hedge);
    for (auto [x0, y0, x1, y1] : std::vector<std::array<float, 4>>{{40, 30, 160, 30},
                                                                   {40, 30, 40, 100},
                                                                   {80, 60, 200, 60},
                                                                   {80, 60, 80, 120},
                                                                   {120, 90, 160, 90},
                                                                   {160, 90, 160, 140}})
        fill(b.img, segment(left + x0, top + y0, left + x1, top + y1, 12), hedge);
    // Placed in Body terms again, unlike the walls: it is at (40, 110) in the yard's coordinates.
    b.disc(-60, 40, 8, rgb(255, 220, 90));
}

void market(const Body& b) {
    b.shadow(260);
    // Stalls are 84 apart and 74 wide, leaving gaps of 10, while the awnings are 88 wide and
    // overlap their neighbours by 4.
    for (int i = -1; i <= 1; ++i) {
        const float x = i * 84.f;
        b.box(x, 70, 74, 60, rgb(170, 120, 70), 3);
        const Sdf awning = roundRect(b.cx + x - 44, b.base - 110, 88, 40, 6);
        fill(b.img, awning, [&](float px, float) {
            // The 88 pixel awning divides into eight stripes of 11. Pixel 25 from the left edge is
            // in stripe 2, which is even and coloured; odd stripes are cream. The middle stall's
            // colour is blue, the others' red.
            int stripe = int(std::floor((px - (b.cx + x - 44)) / 11));
            return stripe % 2 ? rgb(250, 240, 220) : (i == 0 ? rgb(60, 120, 200) : rgb(200, 60, 60));
        });
        b.disc(x - 18, 20, 9, rgb(230, 120, 40));
        b.disc(x + 16, 20, 9, rgb(120, 200, 60));
    }
}

void farm(const Body& b) {
    b.shadow(220);
    // Rows at heights 24, 38, 52 and 66, each 8 thick with 6 between them.
    for (int i = 0; i < 4; ++i) b.box(-50, 24 + i * 14.f, 110, 8, rgb(120, 170, 60), 4); // field rows
    b.box(60, 86, 80, 60, rgb(170, 120, 70));
    b.roof(60, 128, 96, 44, rgb(200, 170, 80)); // thatch
    b.disc(-60, 100, 26, rgb(230, 200, 90));    // haystack
    b.box(60, 56, 22, 30, WINDOW, 4);
}

void magicTower(const Body& b) {
    b.shadow(180);
    // The shaft reaches 140 and the roof's eaves come down to 136, so no gap shows between them.
    // The glowing orb is drawn after the roof, near its peak.
    b.box(0, 140, 70, 138, rgb(110, 80, 150));
    b.box(0, 40, 110, 40, rgb(90, 64, 130), 6);
    b.roof(0, 180, 100, 44, rgb(60, 30, 100));
    b.disc(0, 176, 14, rgb(190, 140, 255));
    b.disc(0, 176, 7, rgb(255, 240, 255));
    for (float y : {80.f, 118.f}) b.box(0, y, 14, 20, rgb(220, 180, 255), 6);
}

void nest(const Body& b) {
    b.shadow(240);
    fill(b.img,
         polygon({{b.cx - 110, b.base}, {b.cx - 70, b.base - 70}, {b.cx + 60, b.base - 80}, {b.cx + 110, b.base}}),
         rgb(110, 104, 98)); // the rock
    fill(b.img, ellipse(b.cx, b.base - 96, 100, 30), rgb(150, 110, 60));
    // Twigs are 24 wide at steps of 22, so neighbours overlap by 2 and the rim looks woven. The
    // eggs follow, to lie in front of them.
    for (int i = -4; i <= 4; ++i)
        fill(b.img, segment(b.cx + i * 22.f - 12, b.base - 110, b.cx + i * 22.f + 12, b.base - 82, 4),
             rgb(110, 76, 40));
    for (float x : {-30.f, 0.f, 30.f}) b.disc(x, 120, 15, rgb(240, 236, 220));
}

// Each type's drawing; frame names and plate positions come from the buildings' own table.
const std::map<std::string, Drawer>& drawers() {
    // Built on the first call and kept. The keys must match the types in CityBuilding's table:
    // buildingImage looks each one up, so a building added there needs a drawing here.
    static const std::map<std::string, Drawer> table = {
        {"BUILDING_COUNCIL", council},
        {"BUILDING_BARRACK", barrack},
        {"BUILDING_INSTITUTE", institute},
        {"BUILDING_WAREHOUSE", warehouse},
        {"BUILDING_REWARD_HALL", rewardHall},
        {"BUILDING_GODDESS", goddess},
        {"BUILDING_SPRITE", spriteTree},
        {"BUILDING_ARENA", arena},
        {"BUILDING_MAZE", maze},
        {"BUILDING_MARKET", market},
        {"BUILDING_FARM", farm},
        {"BUILDING_MAZINGER_TOWER", magicTower},
        {"BUILDING_NEST", nest},
    };
    return table;
}

// The canvas is (2 x plate x, plate y + 150): the plate, centred on its position, lies across the lower
// part of a body that stands on row 184 around the canvas' centre.
Image buildingImage(const CityBuilding::TypeInfo& t) {
    // Twice the plate's x puts the plate and the body on the centre column. If y is counted from
    // the bottom, the plate is on row 150 whatever its value, 34 above the ground. A plate at
    // (150, 40) gives a canvas of 300 by 190.
    Image img(int(2 * t.titlePosition.x), int(t.titlePosition.y + 150));
    // A type without a drawing makes at() throw, which main reports before either building sheet
    // is written.
    drawers().at(t.type)(Body{img, t.titlePosition.x, 184});
    return img;
}

Image titlePlateFrame() {
    const int W = 262, H = 28;
    Image img(W, H);
    fill(img, roundRect(0, 0, W, H, 10), rgb(24, 16, 10, 0.85f));
    fill(img, ring(roundRect(0, 0, W, H, 10), 2), GOLD);
    return img;
}

// The city ground, both images drawn as one (2500 x 1280, rows from the top) so that they meet seamlessly.
// Roads join the building sites; trees stand away from them.
Image cityGround(int width, int height) {
    Image img(width, height);
    fillWithin(img, 0, 0, width, height, roundRect(-10, -10, width + 20.f, height + 20.f, 0),
               vertical(rgb(96, 150, 70), rgb(70, 124, 56), 0, float(height)));
    // The points below are counted upward from the bottom, as the map's positions are, while image
    // rows go down. At height 1280 a y of 1290 becomes row -10, so the river starts and ends
    // outside the picture and has no visible tip.
    auto row = [height](float y) { return height - y; };
    // A river from the top down to the right edge.
    const std::vector<std::pair<float, float>> river = {{300, 1290}, {420, 1200}, {380, 1120}, {260, 900},
                                                        {200, 700},  {330, 420},  {600, 300},  {1000, 330},
                                                        {1300, 380}, {1380, 350}, {1500, 120}, {1460, -10}};
    // Each stretch is painted twice, a wide dark band and then a narrower light one as the
    // current. The larger y gives the upper row, which is why max and min look swapped: the first
    // stretch, y 1290 to 1200, spans rows -10 to 80 before the margin of 40.
    for (size_t i = 0; i + 1 < river.size(); ++i) {
        auto [x0, y0] = river[i];
        auto [x1, y1] = river[i + 1];
        fillBox(img, std::min(x0, x1) - 40, row(std::max(y0, y1)) - 40, std::max(x0, x1) + 40,
                row(std::min(y0, y1)) + 40, segment(x0, row(y0), x1, row(y1), 60), rgb(70, 130, 190));
        fillBox(img, std::min(x0, x1) - 40, row(std::max(y0, y1)) - 40, std::max(x0, x1) + 40,
                row(std::min(y0, y1)) + 40, segment(x0, row(y0), x1, row(y1), 30), rgb(110, 170, 220));
    }
    // Roads: a ring through the building sites.
    const std::vector<std::pair<float, float>> road = {
        {554, 950},  {865, 960},  {1120, 1100}, {1630, 980}, {2231, 1060}, {1920, 690}, {1755, 440},
        {1680, 160}, {1400, 580}, {1125, 640},  {825, 740},  {759, 490},   {512, 600},  {554, 950}};
    // The list ends with its first point again, which closes the ring without a special case.
    // Painting after the river makes the roads cross over it.
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        auto [x0, y0] = road[i];
        auto [x1, y1] = road[i + 1];
        fillBox(img, std::min(x0, x1) - 30, row(std::max(y0, y1)) - 30, std::max(x0, x1) + 30,
                row(std::min(y0, y1)) + 30, segment(x0, row(y0), x1, row(y1), 34), rgb(196, 170, 120));
    }
    // Trees on a fixed grid, skipping the building sites, the roads' corners and the river.
    auto nearSite = [&](float x, float y) {
        // The ring's corners are where the buildings stand, so they get the wider clearance of
        // 210; river points need only 90.
        for (auto [rx, ry] : road)
            if (std::hypot(x - rx, y - ry) < 210) return true;
        for (auto [rx, ry] : river)
            if (std::hypot(x - rx, y - ry) < 90) return true;
        return false;
    };
    for (int gy = 0; gy < height / 90; ++gy)
        for (int gx = 0; gx < width / 90; ++gx) {
            // The middle of a 90 pixel cell, shifted by -20 to 19 through remainders, so the trees
            // look scattered but come out the same on each run. Cell (3, 2) gives x = 270 + 45 +
            // 17 - 20 = 312 and y = 180 + 45 + 1 - 20 = 206.
            const float x = gx * 90.f + 45 + float((gx * 37 + gy * 53) % 40) - 20;
            const float y = gy * 90.f + 45 + float((gx * 29 + gy * 17) % 40) - 20;
            if (nearSite(x, y) || row(y) < 120) continue; // none on the mountains
            const float r = 18 + float((gx * 13 + gy * 7) % 10);
            // Shadow, crown and highlight, in that order. The shadow is shifted 4 right and 6
            // down, so its box is extended on those sides.
            fillBox(img, x - r - 4, row(y) - r - 4, x + r + 4, row(y) + r + 8, circle(x + 4, row(y) + 6, r),
                    rgb(0, 0, 0, 0.25f));
            fillBox(img, x - r, row(y) - r, x + r, row(y) + r, circle(x, row(y), r), rgb(40, 100, 44));
            // Shifted up and left by 0.3 of the radius at half the size, it reaches about 0.92 of
            // the radius from the crown's centre and so stays inside.
            fillBox(img, x - r, row(y) - r, x + r, row(y) + r, circle(x - r * 0.3f, row(y) - r * 0.3f, r * 0.5f),
                    rgb(70, 140, 60));
        }
    // Low mountains along the top edge, with snow caps.
    for (int i = 0; i < 14; ++i) {
        // Peaks 190 apart with bases 240 wide overlap by 50, and the first and last run past the
        // picture's sides, so the range has no gap. The peak row cycles through 6, 18 and 30, and
        // the snow reaches 26 rows below it.
        const float x = i * 190.f + 40, w = 240, peak = 6.f + float(i % 3) * 12, snow = peak + 26;
        fillBox(img, x - w / 2, 0, x + w / 2, 90, polygon({{x - w / 2, 90}, {x, peak}, {x + w / 2, 90}}),
                rgb(110, 106, 120));
        // The mountain's half width at the snow line, by similar triangles, so that the cap's
        // sides lie on the slopes. For a peak at row 6 it is 26 * 120 / 84, about 37; at row 30 it
        // is 52.
        const float half = (snow - peak) * (w / 2) / (90 - peak);
        fillBox(img, x - half, 0, x + half, snow, polygon({{x - half, snow}, {x, peak}, {x + half, snow}}),
                rgb(240, 240, 250));
    }
    return img;
}

// Takes full-height columns starting at x0. The start plus the width must not exceed the source's
// width, as nothing here checks it.
Image crop(const Image& src, int x0, int width) {
    Image out(width, src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < width; ++x) out.setPixel(x, y, src.pixel(x0 + x, y));
    return out;
}

void makeAll() {
    saveContainer(loginBackground(), "scene/bg.pvr.ccz");
    writeSheet("scene/welcome.1.plist", {
                                            {"scene/welcome/input_bg.png", inputFrame()},
                                            {"scene/welcome/bg_selector.png", selectorFrame()},
                                            {"scene/welcome/bg_arealist.png", areaListBackground()},
                                            {"scene/welcome/close_n.png", closeButton(false)},
                                            {"scene/welcome/close_p.png", closeButton(true)},
                                            {"scene/welcome/areagroup_bg.png", groupPanel()},
                                            {"scene/welcome/server_n.png", serverButton(false)},
                                            {"scene/welcome/server_p.png", serverButton(true)},
                                        });
    // The toast backing too: the login scene loads no common sheet.
    writeSheet("scene/login.1.plist", {
                                          {"scene/login/username.png", titlePlate("Username")},
                                          {"scene/login/password.png", titlePlate("Password")},
                                          {"scene/login/enter_n.png", enterButton(false)},
                                          {"scene/login/enter_p.png", enterButton(true)},
                                          {"ui/common/text_bg.png", textBg()},
                                      });

    // The plate goes into the normal sheet only, as it has no pressed look.
    std::vector<Frame> normal = {{"scene/main/building/title_bg.png", titlePlateFrame()}}, pressed;
    for (const auto& t : CityBuilding::types()) {
        // Drawn once and used for both sheets, so the two frames of a building have the same size
        // and outline and differ only in brightness.
        const Image img = buildingImage(t);
        normal.push_back({t.normalFrame, img, true});
        pressed.push_back({t.pressedFrame, shaded(img, 0.72f), true});
    }
    writeSheet("scene/main.1.plist", normal);
    writeSheet("scene/main.2.plist", pressed);

    // One picture cut at column 1400: the widths 1400 and 1100 must add up to the full 2500, or a
    // strip would be lost or read from outside the image.
    const Image ground = cityGround(2500, 1280);
    saveContainer(crop(ground, 0, 1400), "scene/main01.pvr.ccz");
    saveContainer(crop(ground, 1400, 1100), "scene/main02.pvr.ccz");
}

} // namespace

int main(int argc, char** argv) {
    // Set before makeAll, since the files are written below it.
    g_root = argc > 1 ? argv[1] : std::string(GL_RES_DIR);
    // A failed write or a building without a drawing ends the run with status 1. Files written
    // before that point stay, and the next run writes them again.
    try {
        makeAll();
    } catch (const std::exception& e) {
        std::cerr << "make-frontend-art: " << e.what() << "\n";
        return 1;
    }
    std::cout << "make-frontend-art: wrote the front end's art under " << g_root << "\n";
    return 0;
}

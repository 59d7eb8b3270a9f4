// Art of the guild raid, damage ranking, recharge ranking and help windows: the raid sheet (bars, boxes,
// boss cells, cards), boss portraits and raid minimaps for every raid template icon, rank badges, head icons
// for every profession and gender, the recharge window's frames, the help backing, the reward-tip image and
// two digit char maps.
#include "art/RaidArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace art {
namespace {

using engine::Image;

// Ink serves for outlines, pupils and digit shadows; the other two are base colours that the
// painters lighten or darken as needed.
const RGBA INK = rgb(24, 16, 10), RED = rgb(200, 50, 40), GREEN = rgb(70, 180, 80);

// A framed panel: gold rim, a body of two colours from top to bottom.
Image panel(int w, int h, float radius, const RGBA& top, const RGBA& bottom, const RGBA& rim = GOLD) {
    // The whole shape is filled in the rim's colour first and the body is laid over it 3 in from
    // each side, so the rim is simply what stays uncovered. The image has exactly the size asked
    // for, rim included.
    Image img(w, h);
    fill(img, roundRect(0, 0, float(w), float(h), radius), vertical(shade(rim, 1.1f), shade(rim, 0.7f), 0, float(h)));
    // The inner radius shrinks with the inset but stops at 2, so a small radius cannot turn
    // negative.
    fill(img, roundRect(3, 3, float(w - 6), float(h - 6), std::max(2.f, radius - 3)),
         vertical(top, bottom, 3, float(h - 3)));
    return img;
}

// A horizontal bar: dark track, or a glossy fill of one colour.
Image bar(int w, int h, const RGBA& c, bool track) {
    Image img(w, h);
    // Half the height as radius makes both ends full half circles.
    const float r = h / 2.f;
    if (track) {
        // The track has fixed colours and does not use the colour passed in, so it matters only
        // for the fill.
        fill(img, roundRect(0, 0, float(w), float(h), r), rgb(20, 14, 10, 0.9f));
        fill(img, ring(roundRect(0, 0, float(w), float(h), r), 2), GOLD_DARK);
    } else {
        fill(img, roundRect(0, 0, float(w), float(h), r),
             vertical(mix(c, rgb(255, 255, 255), 0.45f), shade(c, 0.7f), 0, float(h)));
    }
    return img;
}

// A chest, closed or open with its glow.
Image chest(bool open) {
    const int W = 96, H = 84;
    Image img(W, H);
    const RGBA wood = rgb(150, 90, 40);
    if (open) {
        // The glow is painted before everything else, so that it shines out from behind the lid
        // and the body.
        fill(img, circle(48, 34, 30), rgb(255, 230, 120, 0.35f));
        // The open lid is wider at its far edge, from 6 to 90, than at the hinge, from 14 to 82,
        // which makes it look tilted back.
        fill(img, polygon({{14, 36}, {82, 36}, {90, 10}, {6, 10}}), vertical(shade(wood, 1.2f), wood, 10, 36));
        fill(img, roundRect(20, 30, 56, 10, 4), rgb(255, 236, 150));
    } else {
        // The closed lid reaches down to y 44, and the body drawn next starts at y 40, so it
        // covers the lid's lower corners.
        fill(img, roundRect(10, 18, 76, 26, 10), vertical(shade(wood, 1.25f), wood, 18, 44));
    }
    fill(img, roundRect(10, 40, 76, 38, 5), vertical(wood, shade(wood, 0.6f), 40, 78));
    fill(img, roundRect(10, 40, 76, 6, 2), GOLD);
    // On a closed chest the lock spans the seam from y 34 to 50. On an open one it drops to 44 and
    // stays on the body alone.
    fill(img, roundRect(42, open ? 44 : 34, 12, 16, 3), GOLD_LIGHT);
    // The outline takes in the lid only when the chest is closed. Both cases end at y 78, the
    // body's bottom: 18 + 60 and 40 + 38.
    fill(img, ring(roundRect(10, open ? 40 : 18, 76, open ? 38 : 60, 6), 2), INK);
    return img;
}

// A stone cell for a boss, with a glowing rim when selected.
Image monsterCell(bool selected) {
    Image img = panel(170, 170, 16, STONE_LIGHT, STONE_DARK, selected ? GOLD_LIGHT : rgb(110, 110, 120));
    // Four translucent rings of growing width overlap, so the highlight is strongest where all of
    // them meet and softens further away. The cell keeps its size, and selecting it does not move
    // the layout.
    if (selected)
        for (int i = 1; i <= 4; ++i) fill(img, ring(roundRect(0, 0, 170, 170, 16), float(i)), rgb(255, 220, 90, 0.25f));
    fill(img, ring(roundRect(12, 30, 146, 110, 10), 1.5f), rgb(0, 0, 0, 0.4f));
    return img;
}

// A monster's face: horned head of one colour, eyes and teeth; `kind` varies the shape.
Image bossFace(int kind) {
    const int S = 200;
    Image img(S, S);
    static const RGBA colours[] = {rgb(90, 170, 70),  rgb(140, 90, 190), rgb(200, 80, 60),  rgb(70, 120, 200),
                                   rgb(180, 150, 60), rgb(90, 90, 100),  rgb(60, 170, 170), rgb(200, 110, 150)};
    // The remainder must match the number of colours in the table, and kind must not be negative,
    // as it is used as an index.
    const RGBA c = colours[kind % 8];
    // Horn length repeats every 3 kinds and colour every 8, so a pair comes back only after 24
    // kinds. Kinds 0 and 8 share a colour, but their horns are 20 and 44 long, and all sixteen
    // bosses look different.
    const float horn = 20.f + float(kind % 3) * 12.f;
    fill(img, polygon({{52, 70}, {70, 60}, {40, 70 - horn - 30}}), rgb(230, 220, 190));
    fill(img, polygon({{148, 70}, {130, 60}, {160, 70 - horn - 30}}), rgb(230, 220, 190));
    // The head follows the horns because their base corners lie inside its circle of radius 66; it
    // hides them, and the horns seem to grow out of it.
    fill(img, circle(100, 112, 66), vertical(mix(c, rgb(255, 255, 255), 0.3f), shade(c, 0.55f), 46, 178));
    fill(img, ring(circle(100, 112, 66), 3), shade(c, 0.35f));
    for (float ex : {74.f, 126.f}) {
        fill(img, circle(ex, 100, 13), rgb(255, 240, 120));
        fill(img, circle(ex, 102, 6), INK);
    }
    fill(img, roundRect(64, 140, 72, 18, 8), INK);
    // Teeth are 14 wide and 17 apart, from x 70 to 135, within the mouth's 64 to 136. Their tips
    // at y 151 stop short of its lower edge at 158.
    for (int t = 0; t < 4; ++t)
        fill(img, polygon({{70.f + t * 17, 140}, {84.f + t * 17, 140}, {77.f + t * 17, 151}}), rgb(250, 250, 240));
    return img;
}

// A small landscape for a raid card: sky, hills of the raid's colour and a road.
Image minimap(int kind) {
    const int W = 180, H = 110;
    Image img(W, H);
    static const RGBA hills[] = {rgb(80, 150, 70), rgb(110, 90, 70), rgb(170, 200, 220), rgb(120, 60, 50),
                                 rgb(60, 80, 120)};
    fill(img, roundRect(0, 0, W, H, 10), vertical(rgb(150, 200, 240), rgb(230, 240, 250), 0, H));
    const RGBA h = hills[kind % 5];
    // Both hills are circles centred below the image, so just their caps show. Each peaks at y 60,
    // and the darker one is drawn first to stand behind the other.
    fill(img, circle(50, 130, 70), shade(h, 0.85f));
    fill(img, circle(140, 140, 80), h);
    fill(img, segment(20, 105, 150, 70, 6), rgb(220, 200, 150));
    fill(img, ring(roundRect(0, 0, W, H, 10), 3), GOLD);
    return img;
}

Image checkBox(bool ticked) {
    const int S = 36;
    Image img(S, S);
    fill(img, roundRect(2, 2, S - 4, S - 4, 6), vertical(rgb(250, 240, 210), rgb(200, 180, 140), 2, S - 2));
    fill(img, ring(roundRect(2, 2, S - 4, S - 4, 6), 2.5f), GOLD_DARK);
    if (ticked) {
        // The two strokes share the point 15, 26, which joins them into one tick. The box beneath
        // is the same in both states.
        fill(img, segment(9, 18, 15, 26, 4.5f), rgb(40, 150, 50));
        fill(img, segment(15, 26, 28, 9, 4.5f), rgb(40, 150, 50));
    }
    return img;
}

Image tab(bool pressed) {
    Image img(200, 48);
    // The shape is 60 high in an image of 48, so its lower edge is cut off and the tab stands open
    // towards what lies below. The gradient ends at 48 so that its full range is still seen.
    fill(img, roundRect(0, 0, 200, 60, 14), vertical(pressed ? GOLD_LIGHT : WOOD_LIGHT, pressed ? GOLD : WOOD, 0, 48));
    fill(img, ring(roundRect(0, 0, 200, 60, 14), 2), pressed ? GOLD_DARK : GOLD);
    return img;
}

// A player's head: skin, hair by gender, and a mark of the class (sword, orb, bow).
Image head(int profession, int gender) {
    const int S = 64;
    Image img(S, S);
    fill(img, circle(32, 32, 30), vertical(rgb(90, 70, 50), rgb(50, 36, 24), 2, 62));
    const RGBA hair = gender == 0 ? rgb(200, 120, 60) : rgb(70, 50, 40);
    // The long hair must be laid down before the face, which covers its middle; the shorter piece
    // on top is drawn afterwards for both genders.
    if (gender == 0) fill(img, roundRect(14, 14, 36, 44, 16), hair);
    fill(img, circle(32, 32, 16), rgb(240, 200, 160));
    fill(img, roundRect(16, 12, 32, 12, 6), hair);
    for (float ex : {26.f, 38.f}) fill(img, circle(ex, 32, 2.2f), INK);
    // The class mark is a coloured disc: grey for 1, blue for 2 and green for any other number,
    // which is how profession 4 gets its colour.
    const RGBA mark = profession == 1 ? rgb(200, 210, 225) : profession == 2 ? rgb(120, 160, 255) : rgb(120, 200, 90);
    fill(img, circle(50, 50, 9), mark);
    fill(img, ring(circle(50, 50, 9), 1.5f), INK);
    // The gold ring comes last, so it runs unbroken over hair and mark.
    fill(img, ring(circle(32, 32, 30), 2.5f), GOLD);
    return img;
}

// A medal with a ribbon and its place.
Image medal(int place, int size) {
    Image img(size, size);
    static const RGBA metals[] = {rgb(250, 200, 60), rgb(200, 205, 215), rgb(205, 130, 70)};
    // The place counts from 0 for gold, and the number printed on the medal is one higher.
    const RGBA m = metals[place % 3];
    // All measures are shares of the size, so one painter serves both 64 and 70; only the
    // outline's width of 2 is fixed.
    const float s = float(size), c = s / 2;
    fill(img, polygon({{c - s * 0.3f, 0}, {c - s * 0.05f, 0}, {c + s * 0.05f, c}, {c - s * 0.15f, c}}),
         rgb(200, 50, 50));
    fill(img, polygon({{c + s * 0.3f, 0}, {c + s * 0.05f, 0}, {c - s * 0.05f, c}, {c + s * 0.15f, c}}),
         rgb(60, 90, 200));
    // The disc covers the ribbon ends, which stop at half the height while the disc starts at 0.28
    // of it. Its lower edge is at 0.96, or about 61 of 64.
    fill(img, circle(c, c + s * 0.12f, s * 0.34f),
         vertical(mix(m, rgb(255, 255, 255), 0.5f), shade(m, 0.65f), c - s * 0.2f, s));
    fill(img, ring(circle(c, c + s * 0.12f, s * 0.34f), 2), shade(m, 0.45f));
    text(img, std::to_string(place + 1), s * 0.36f, INK, c, c + s * 0.12f);
    return img;
}

Image honourIcon() {
    Image img(28, 28);
    fill(img, polygon({{14, 2}, {25, 7}, {23, 20}, {14, 26}, {5, 20}, {3, 7}}), vertical(GOLD_LIGHT, GOLD_DARK, 2, 26));
    fill(img, polygon({{14, 7}, {17, 13}, {14, 20}, {11, 13}}), rgb(200, 40, 40));
    return img;
}

Image addButton(bool pressed) {
    Image img(40, 40);
    const float k = pressed ? 0.8f : 1.f;
    // The press factor multiplies both ends of the gradient, so the button darkens evenly and
    // keeps its contrast.
    fill(img, circle(20, 20, 18.5f), vertical(shade(GREEN, 1.3f * k), shade(GREEN, 0.6f * k), 2, 38));
    fill(img, ring(circle(20, 20, 18.5f), 2), GOLD);
    fill(img, segment(20, 10, 20, 30, 5), rgb(255, 255, 240));
    fill(img, segment(10, 20, 30, 20, 5), rgb(255, 255, 240));
    return img;
}

Image mapButton(bool pressed) {
    Image img(64, 64);
    const float k = pressed ? 0.8f : 1.f;
    fill(img, circle(32, 32, 30), vertical(shade(WOOD_LIGHT, 1.2f * k), shade(WOOD_DARK, k), 2, 62));
    fill(img, ring(circle(32, 32, 30), 2.5f), GOLD);
    // The upper and lower edges zigzag in step, always 32 apart, which reads as a sheet folded in
    // four panels less one. The route and its end point are drawn over it.
    fill(img, polygon({{14, 18}, {26, 14}, {38, 18}, {50, 14}, {50, 46}, {38, 50}, {26, 46}, {14, 50}}),
         vertical(PARCHMENT, PARCHMENT_DARK, 14, 50));
    fill(img, segment(20, 40, 44, 22, 2), RED);
    fill(img, circle(44, 22, 3.5f), RED);
    return img;
}

Image killMark() {
    Image img(120, 120);
    fill(img, ring(circle(60, 60, 50), 7), rgb(210, 40, 30, 0.9f));
    fill(img, segment(28, 28, 92, 92, 12), rgb(210, 40, 30, 0.9f));
    fill(img, segment(92, 28, 28, 92, 12), rgb(210, 40, 30, 0.9f));
    return img;
}

// Digits 0-9 side by side, one cell each.
Image digits(int cellW, int cellH, const RGBA& c) {
    Image img(cellW * 10, cellH);
    for (int d = 0; d < 10; ++d) {
        // Each digit is drawn in an image of its own and then copied, so a glyph wider than its
        // cell is clipped and cannot run into its neighbour.
        Image cell(cellW, cellH);
        // The dark copy, one pixel right and down, goes first and becomes the shadow of the
        // coloured digit.
        text(cell, std::to_string(d), float(cellH) * 0.95f, INK, cellW / 2.f + 1, cellH / 2.f + 1);
        text(cell, std::to_string(d), float(cellH) * 0.95f, c, cellW / 2.f, cellH / 2.f);
        // Digit d fills the columns from d * cellW on: with cells 14 wide, 7 takes 98 to 111. The
        // equal widths let a reader find a digit by its value alone.
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) img.setPixel(d * cellW + x, y, cell.pixel(x, y));
    }
    return img;
}

constexpr int kBossIcons = 16; // boss1 .. boss16: every boss icon of the raid templates
constexpr int kRaidIcons = 5;  // map1 .. map5

} // namespace

std::vector<Frame> raidCommonFrames() {
    // These frames are returned and not written here, so that the caller decides which sheet they
    // go into. The same holds for the three functions after this one.
    std::vector<Frame> f;
    f.push_back({"ui/common/window_inner_bg.png",
                 panel(120, 120, 14, rgb(46, 32, 22, 0.92f), rgb(30, 20, 14, 0.92f), rgb(150, 110, 60))});
    f.push_back({"ui/common/window_inner_back.png",
                 panel(120, 120, 14, rgb(30, 36, 50, 0.92f), rgb(20, 24, 34, 0.92f), rgb(150, 110, 60))});
    f.push_back({"ui/common/btn_add_n.png", addButton(false)});
    f.push_back({"ui/common/btn_add_p.png", addButton(true)});
    f.push_back({"ui/common/icon_guild_honor.png", honourIcon()});
    f.push_back({"ui/common/item_cell_y.png", panel(120, 84, 12, rgb(96, 70, 44), rgb(66, 46, 30), GOLD_DARK)});
    f.push_back({"ui/common/window_bg_3.png", panel(720, 520, 26, WOOD_LIGHT, WOOD_DARK)});
    return f;
}

std::vector<Frame> raidCommonSubFrames() {
    std::vector<Frame> f;
    f.push_back({"ui/commonSub/checkbox_unselected_n.png", checkBox(false)});
    f.push_back({"ui/commonSub/checkbox_selected_n.png", checkBox(true)});
    f.push_back({"ui/commonSub/tab2_n.png", tab(false)});
    f.push_back({"ui/commonSub/tab2_p.png", tab(true)});
    f.push_back({"ui/commonSub/title_bg_n.png", panel(380, 56, 26, rgb(120, 40, 30), rgb(70, 20, 14))});
    // Professions are 1, 2 and 4, with no 3, and each comes in two genders, which adds six heads
    // named like head_4_1.
    for (int profession : {1, 2, 4})
        for (int gender : {0, 1})
            f.push_back({"ui/commonSub/head_" + std::to_string(profession) + "_" + std::to_string(gender) + ".png",
                         head(profession, gender)});
    return f;
}

std::vector<Frame> raidBossFrames() {
    std::vector<Frame> bosses;
    // File names count from 1 and the painter's kinds from 0, so boss1 gets kind 0 and boss16 gets
    // kind 15.
    for (int i = 1; i <= kBossIcons; ++i)
        bosses.push_back({"scene/game/boss/boss" + std::to_string(i) + ".png", bossFace(i - 1)});
    return bosses;
}

std::vector<Frame> raidHelpFrames() { return {{"ui/help/bg.png", panel(520, 360, 24, WOOD_LIGHT, WOOD_DARK)}}; }

void makeRaidArt() {
    // Each fill is smaller than its track so that the track shows round it: 252 by 18 in 260 by 26
    // leaves 4 on every side, and 144 by 10 in 150 by 16 leaves 3.
    writeSheet("ui/gve.1.plist", {{"ui/gve/progress_outer.png", bar(260, 26, RED, true)},
                                  {"ui/gve/progress_inner.png", bar(252, 18, RED, false)},
                                  {"ui/gve/hp_outer.png", bar(150, 16, GREEN, true)},
                                  {"ui/gve/hp_inner.png", bar(144, 10, GREEN, false)},
                                  {"ui/gve/box.png", chest(false)},
                                  {"ui/gve/box_open.png", chest(true)},
                                  {"ui/gve/btmap_n.png", mapButton(false)},
                                  {"ui/gve/btmap_p.png", mapButton(true)},
                                  {"ui/gve/monster_n.png", monsterCell(false)},
                                  {"ui/gve/monster_s.png", monsterCell(true)},
                                  {"ui/gve/kill_off.png", killMark()},
                                  {"ui/gve/box_bg.png", panel(150, 150, 14, rgb(70, 52, 36), rgb(44, 32, 22))},
                                  {"ui/gve/gve_bg.png", panel(240, 340, 18, rgb(80, 58, 40), rgb(44, 30, 20))}});

    std::vector<Frame> maps;
    // The five maps take kinds 0 to 4, one for each hill colour, so no two look alike. A sixth
    // would repeat the first.
    for (int i = 1; i <= kRaidIcons; ++i)
        maps.push_back({"ui/story/minimap/map" + std::to_string(i) + ".png", minimap(i - 1)});
    writeSheet("ui/story.1.plist", maps);

    writeSheet(
        "ui/range.1.plist",
        {{"ui/guild/0ST.png", medal(0, 64)}, {"ui/guild/1ST.png", medal(1, 64)}, {"ui/guild/2ST.png", medal(2, 64)}});
    // The medals are the same as above but 70 wide, and here the names count from 1: rank_icon_1
    // holds place 0 and shows a 1.
    writeSheet("ui/chargeRank.1.plist", {{"ui/chargeRank/rank_icon_1.png", medal(0, 70)},
                                         {"ui/chargeRank/rank_icon_2.png", medal(1, 70)},
                                         {"ui/chargeRank/rank_icon_3.png", medal(2, 70)},
                                         {"ui/chargeRank/number_bg.png", bar(110, 30, GOLD, true)}});

    savePng(panel(400, 500, 30, STONE_LIGHT, STONE_DARK), "ui/common/tipinfo.png");
    // The image is ten cells wide, 140 by 18 here and 210 by 26 for the next one. Anything that
    // cuts digits out of it has to use the same cell size.
    savePng(digits(14, 18, rgb(255, 236, 160)), "ui/chars/building_level_num.png");
    savePng(digits(21, 26, rgb(255, 210, 90)), "ui/chars/range_cell_number_txt.png");
}

} // namespace art

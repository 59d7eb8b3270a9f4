// Campaign map grounds. Image rows run downwards: a map point (x, y) is pixel (x, 800 - y). The monsters stand
// in a row at pixel height 330, the NPCs at 520, the hero at (480, 610); scenery keeps clear of them and of
// the road. Ground colours come in a few flat tones, so the images stay small.
#include "art/CampaignGrounds.h"

#include "art/ArtKit.h"
#include "art/Scenery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

using engine::Image;

constexpr int W = 1280, H = 800;

enum class Region { FARMLAND, FOREST, LAKESIDE, DESERT, SNOWFIELD, SWAMP, MOUNTAINS, VOLCANIC, RUINS };

struct Look {
    RGBA groundLow, groundHigh; // the ground's two tones
    RGBA road, roadEdge;
    RGBA pool, poolEdge; // water, ice, mud or lava; pool alpha 0 for none
    RGBA leafTop, leafBottom, leafLight;
};

Look lookOf(Region r) {
    switch (r) {
    case Region::FARMLAND:
        return {rgb(98, 160, 72), rgb(124, 178, 86), rgb(200, 170, 112), rgb(150, 120, 76),       rgb(0, 0, 0, 0),
                rgb(0, 0, 0, 0),  rgb(90, 170, 80),  rgb(34, 96, 40),    rgb(150, 210, 120, 0.5f)};
    case Region::FOREST:
        return {rgb(52, 110, 56), rgb(66, 126, 62), rgb(150, 118, 80), rgb(100, 76, 50),        rgb(0, 0, 0, 0),
                rgb(0, 0, 0, 0),  rgb(50, 130, 60), rgb(18, 64, 30),   rgb(120, 190, 110, 0.4f)};
    case Region::LAKESIDE:
        return {rgb(100, 168, 90),  rgb(120, 182, 100), rgb(212, 196, 150), rgb(160, 140, 100),      rgb(60, 130, 200),
                rgb(200, 190, 140), rgb(100, 180, 90),  rgb(40, 110, 50),   rgb(160, 220, 140, 0.5f)};
    case Region::DESERT:
        return {rgb(222, 190, 128), rgb(236, 206, 146), rgb(190, 150, 96), rgb(150, 110, 66),       rgb(90, 160, 190),
                rgb(120, 150, 80),  rgb(110, 150, 70),  rgb(60, 100, 40),  rgb(170, 200, 120, 0.5f)};
    case Region::SNOWFIELD:
        return {rgb(224, 232, 242), rgb(240, 244, 250), rgb(180, 170, 160), rgb(130, 124, 118),      rgb(150, 200, 230),
                rgb(250, 252, 255), rgb(60, 110, 90),   rgb(24, 60, 50),    rgb(230, 240, 250, 0.7f)};
    case Region::SWAMP:
        return {rgb(90, 108, 62), rgb(104, 120, 70), rgb(120, 100, 70), rgb(80, 64, 44),         rgb(70, 90, 60),
                rgb(60, 70, 40),  rgb(90, 110, 60),  rgb(40, 56, 34),   rgb(140, 160, 100, 0.4f)};
    case Region::MOUNTAINS:
        return {rgb(140, 140, 132), rgb(158, 156, 146), rgb(196, 180, 150), rgb(120, 110, 96),       rgb(0, 0, 0, 0),
                rgb(0, 0, 0, 0),    rgb(70, 120, 70),   rgb(30, 70, 40),    rgb(140, 180, 130, 0.4f)};
    case Region::VOLCANIC:
        return {rgb(62, 52, 52),  rgb(78, 64, 60), rgb(120, 100, 90), rgb(40, 30, 30),         rgb(255, 120, 30),
                rgb(120, 30, 10), rgb(80, 60, 50), rgb(40, 28, 24),   rgb(255, 140, 60, 0.35f)};
    case Region::RUINS:
        return {rgb(150, 146, 128), rgb(164, 160, 140), rgb(190, 184, 166), rgb(120, 114, 100),      rgb(0, 0, 0, 0),
                rgb(0, 0, 0, 0),    rgb(96, 140, 80),   rgb(46, 84, 44),    rgb(150, 190, 120, 0.4f)};
    }
    return lookOf(Region::FARMLAND);
}

// Where figures stand (pixels) and how far scenery keeps from them.
bool nearFigure(float x, float y, float margin) {
    static const std::pair<float, float> spots[] = {{260, 330}, {700, 330},  {1140, 330}, {200, 520},
                                                    {760, 520}, {1320, 520}, {480, 610}};
    for (auto [fx, fy] : spots)
        if (std::hypot(x - fx, y - fy) < margin) return true;
    return false;
}

float pathY(float t, const float* ys) {
    // t from 0 to 4 across the window, through five heights.
    int i = std::clamp(int(t), 0, 3);
    float f = t - i, s = f * f * (3 - 2 * f);
    return ys[i] + (ys[i + 1] - ys[i]) * s;
}

// A distance field of a soft blob: negative inside an ellipse whose rim wobbles.
float blob(float x, float y, float cx, float cy, float rx, float ry, float phase) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    float a = std::atan2(dy, dx);
    float rim = 1 + 0.12f * std::sin(3 * a + phase) + 0.07f * std::sin(5 * a + 2 * phase);
    return (std::hypot(dx, dy) - rim) * std::min(rx, ry);
}

// Props by region, drawn at (x, y) with size r.
void prop(Image& img, Region region, const Look& look, Lcg& rnd, float x, float y, float r) {
    const float pick = rnd.next();
    switch (region) {
    case Region::FARMLAND:
        if (pick < 0.2f) { // a hay stack
            fillBox(img, x - r, y - r, x + r, y + r, circle(x, y, r * 0.8f),
                    vertical(rgb(240, 210, 110), rgb(180, 140, 60), y - r, y + r));
        } else if (pick < 0.3f) {
            stone(img, x, y, r * 0.8f);
        } else {
            tree(img, x, y, r, look.leafTop, look.leafBottom, look.leafLight);
        }
        break;
    case Region::FOREST:
        if (pick < 0.5f) pine(img, x, y + r, r * 2.6f, look.leafTop, look.leafBottom);
        else tree(img, x, y, r, look.leafTop, look.leafBottom, look.leafLight);
        break;
    case Region::LAKESIDE:
        if (pick < 0.25f) { // reeds
            for (int i = 0; i < 5; ++i)
                fillBox(img, x - r, y - r, x + r, y + r, segment(x - 8 + 4.f * i, y + 8, x - 10 + 5.f * i, y - r, 2),
                        rgb(90, 120, 50));
        } else {
            tree(img, x, y, r, look.leafTop, look.leafBottom, look.leafLight);
        }
        break;
    case Region::DESERT:
        if (pick < 0.45f) { // a cactus
            const RGBA g = rgb(80, 140, 70);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, roundRect(x - 5, y - 2 * r, 10, 2 * r, 5), g);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, roundRect(x - r * 0.8f, y - 1.4f * r, 7, r * 0.7f, 3.5f), g);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, roundRect(x + r * 0.5f, y - 1.6f * r, 7, r * 0.8f, 3.5f), g);
        } else {
            stone(img, x, y, r, rgb(200, 160, 110), rgb(150, 110, 70));
        }
        break;
    case Region::SNOWFIELD:
        if (pick < 0.7f) {
            pine(img, x, y + r, r * 2.6f, look.leafTop, look.leafBottom);
            fillBox(img, x - r, y - r * 1.8f, x + r, y,
                    polygon({{x - 6, y - r * 1.1f}, {x, y - r * 1.7f}, {x + 6, y - r * 1.1f}}), rgb(250, 252, 255));
        } else {
            stone(img, x, y, r, rgb(200, 210, 224), rgb(140, 150, 170));
        }
        break;
    case Region::SWAMP:
        if (pick < 0.5f) { // a dead tree
            const RGBA bark = rgb(70, 56, 40);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, segment(x, y, x, y - 1.6f * r, 4), bark);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, segment(x, y - r, x - r * 0.7f, y - 1.6f * r, 2.5f), bark);
            fillBox(img, x - r, y - 2 * r, x + r, y + 4, segment(x, y - 1.2f * r, x + r * 0.7f, y - 1.9f * r, 2.5f),
                    bark);
        } else {
            tree(img, x, y, r, look.leafTop, look.leafBottom, look.leafLight);
        }
        break;
    case Region::MOUNTAINS:
        if (pick < 0.6f) stone(img, x, y, r * 1.3f, rgb(180, 176, 170), rgb(100, 98, 94));
        else pine(img, x, y + r, r * 2.4f, look.leafTop, look.leafBottom);
        break;
    case Region::VOLCANIC:
        if (pick < 0.7f) {
            stone(img, x, y, r * 1.2f, rgb(90, 80, 80), rgb(40, 34, 34));
        } else { // a smoking vent
            fillBox(img, x - r, y - r, x + r, y + r, circle(x, y, r * 0.5f), rgb(255, 150, 50, 0.8f));
            fillBox(img, x - r, y - 2 * r, x + r, y, circle(x + 4, y - r, r * 0.6f), rgb(120, 110, 110, 0.4f));
        }
        break;
    case Region::RUINS:
        if (pick < 0.5f) { // a broken column
            fillBox(img, x - r, y - 2 * r, x + r, y + 6, roundRect(x - 9, y - 1.5f * r, 18, 1.5f * r, 3),
                    vertical(rgb(236, 232, 220), rgb(170, 164, 150), y - 1.5f * r, y));
            fillBox(img, x - r, y - 2 * r, x + r, y + 6, roundRect(x - 13, y - 4, 26, 8, 2), rgb(150, 144, 130));
        } else if (pick < 0.75f) {
            stone(img, x, y, r, rgb(200, 196, 184), rgb(130, 126, 114));
        } else {
            tree(img, x, y, r, look.leafTop, look.leafBottom, look.leafLight);
        }
        break;
    }
}

} // namespace

Image campaignGround(int mapId) {
    const Region region = static_cast<Region>(std::clamp((mapId - FIRST_CAMPAIGN_MAP) / 5, 0, 8));
    const Look look = lookOf(region);
    Lcg rnd{static_cast<std::uint32_t>(mapId) * 2654435761u};
    Image img(W, H);

    // The road: across the window between the monsters and the NPCs, through five heights of this map.
    float ys[5];
    for (float& y : ys) y = 450 + rnd.next() * 110;
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= 32; ++i) pts.push_back({W * i / 32.f, pathY(4.f * i / 32, ys)});
    const std::vector<Seg> road = polyline(pts);
    // A lane from the road down to the hero and on to the lower edge, or up past the monsters.
    const float laneX = 380 + rnd.next() * 200;
    const bool laneUp = rnd.next() < 0.5f;
    const std::vector<Seg> lane =
        laneUp ? polyline({{laneX + 300, pathY(4 * (laneX + 300) / W, ys)}, {laneX + 360, 180}, {laneX + 320, 0}})
               : polyline({{laneX, pathY(4 * laneX / W, ys)}, {480, 640}, {laneX - 60, float(H)}});
    // A pool (water, ice, mud or lava) in a corner away from the figures.
    const bool hasPool = look.pool.a > 0;
    const float px = rnd.next() < 0.5f ? 130 + rnd.next() * 120 : W - 130 - rnd.next() * 120;
    const float py = rnd.next() < 0.5f ? 110 + rnd.next() * 40 : H - 110 - rnd.next() * 30;
    const float prx = 120 + rnd.next() * 60, pry = 60 + rnd.next() * 30, phase = rnd.next() * 6.28f;
    const float grain = 60 + rnd.next() * 50;

    // What depends on the column or the row alone, and the sum term by x + y, computed once; the lane is only
    // looked at within its bounds.
    std::vector<float> across(W), roadY(W), down(H), diagonal(W + H);
    for (int ix = 0; ix < W; ++ix) {
        const float x = ix + 0.5f;
        across[ix] = std::sin(x / grain + phase);
        roadY[ix] = pathY(4 * x / W, ys);
    }
    for (int iy = 0; iy < H; ++iy) down[iy] = std::sin((iy + 0.5f) / (grain * 1.3f));
    for (int k = 0; k < W + H; ++k) diagonal[k] = std::sin(float(k + 1) / 71);
    float laneX0 = 1e9f, laneX1 = -1e9f, laneY0 = 1e9f, laneY1 = -1e9f;
    for (const Seg& sg : lane) {
        laneX0 = std::min({laneX0, sg.ax, sg.bx}), laneX1 = std::max({laneX1, sg.ax, sg.bx});
        laneY0 = std::min({laneY0, sg.ay, sg.by}), laneY1 = std::max({laneY1, sg.ay, sg.by});
    }
    for (int iy = 0; iy < H; ++iy)
        for (int ix = 0; ix < W; ++ix) {
            const float x = ix + 0.5f, y = iy + 0.5f;
            // Two tones in broad patches, a darker rim at the edges.
            float n = across[ix] * down[iy] + 0.5f * diagonal[ix + iy];
            RGBA c = n > 0.25f ? look.groundHigh : look.groundLow;
            if (region == Region::RUINS && std::fmod(x + 1000, 64.f) < 2 && std::fmod(y + 1000, 64.f) < 40)
                c = shade(c, 0.85f); // worn paving joints
            if (region == Region::DESERT && std::sin(y / 9 + std::sin(x / 120) * 3) > 0.9f) c = shade(c, 0.93f);
            float edge = std::min({x, y, W - x, H - y});
            if (edge < 40) c = shade(c, 0.8f + 0.2f * edge / 40);
            // Only pixels near the pool or the road can be on them (the road's slope stays under 0.6, so a pixel
            // 40 above or below it lies more than its half-width away).
            if (hasPool && std::fabs(x - px) < 1.4f * prx && std::fabs(y - py) < 1.4f * pry) {
                float d = blob(x, y, px, py, prx, pry, phase);
                if (d < 8) c = look.poolEdge;
                if (d < 0) c = region == Region::VOLCANIC && d > -10 ? look.poolEdge : look.pool;
            }
            const float nearRoad = std::fabs(y - roadY[ix]) < 40 ? pathDist(road, x, y) : 1e9f;
            const bool byLane = x > laneX0 - 20 && x < laneX1 + 20 && y > laneY0 - 20 && y < laneY1 + 20;
            float dr = std::min(nearRoad - 24, byLane ? pathDist(lane, x, y) - 15 : 1e9f);
            if (dr < 3) c = look.roadEdge;
            if (dr < 0) c = look.road;
            blend(img, ix, iy, c, 1.f);
        }
    // Lava glows along its rim; water shows a glint.
    if (hasPool)
        fillBox(img, px - prx * 0.5f, py - pry * 0.3f, px + prx * 0.1f, py,
                roundRect(px - prx * 0.5f, py - pry * 0.3f, prx * 0.5f, 5, 2.5f),
                region == Region::VOLCANIC ? rgb(255, 230, 120, 0.8f) : rgb(255, 255, 255, 0.4f));

    // Scenery: more along the top and the sides, less in the open middle; none on the road, the lane, the pool or
    // where a figure stands.
    const int count = region == Region::FOREST ? 150 : region == Region::DESERT || region == Region::VOLCANIC ? 50 : 90;
    for (int i = 0; i < count; ++i) {
        float x = 30 + rnd.next() * (W - 60), y = 30 + rnd.next() * (H - 60), r = 14 + rnd.next() * 14;
        bool edge = y < 240 || x < 120 || x > W - 120 || y > H - 120;
        if (!edge && rnd.next() < 0.8f) continue;
        if (pathDist(road, x, y) < 40 + r || pathDist(lane, x, y) < 30 + r) continue;
        if (hasPool && blob(x, y, px, py, prx, pry, phase) < r + 10) continue;
        if (nearFigure(x, y, 90 + r)) continue;
        prop(img, region, look, rnd, x, y, r);
    }
    return img;
}

void makeCampaignGrounds() {
    for (int id = FIRST_CAMPAIGN_MAP; id <= LAST_CAMPAIGN_MAP; ++id)
        savePng(campaignGround(id), "scene/sim/campaign/" + std::to_string(id) + ".png");
}

} // namespace art

// Scenery shared by the map images.
#include "art/Scenery.h"

#include <algorithm>
#include <cmath>

namespace art {

using engine::Image;

void paintAll(Image& img, const Paint& p) {
    // A constant distance of -1 counts as inside the shape at every point, so no pixel is left
    // out.
    fill(
        img, [](float, float) { return -1.f; }, p);
}

// Projects the point onto the segment and clamps the foot to its ends. For (0,0)-(10,0) and the
// point (13,4), t is 1.3, clamped to 1, and the distance is 5. The ends must differ, since the
// squared length is the divisor.
float segDist(const Seg& s, float x, float y) {
    float vx = s.bx - s.ax, vy = s.by - s.ay, wx = x - s.ax, wy = y - s.ay;
    float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    return std::hypot(wx - vx * t, wy - vy * t);
}

float pathDist(const std::vector<Seg>& path, float x, float y) {
    // An empty path returns this huge value, so every point counts as far from it.
    float d = 1e9f;
    for (const Seg& s : path) d = std::min(d, segDist(s, x, y));
    return d;
}

// Neighbouring points share an end, so n points give n - 1 segments; none or one gives an empty
// path.
std::vector<Seg> polyline(const std::vector<std::pair<float, float>>& pts) {
    std::vector<Seg> out;
    for (size_t i = 1; i < pts.size(); ++i)
        out.push_back({pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second});
    return out;
}

// Pixels outside the box are not visited, so a shape reaching further is cut off. Rounding
// outwards plus two pixels leaves room at the edge: 10.3 to 20.2 becomes 8 to 23.
void fillBox(Image& img, float x0, float y0, float x1, float y1, const Sdf& sdf, const Paint& p) {
    fillWithin(img, int(std::floor(x0)) - 2, int(std::floor(y0)) - 2, int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2,
               sdf, p);
}
void fillBox(Image& img, float x0, float y0, float x1, float y1, const Sdf& sdf, const RGBA& c) {
    fillBox(img, x0, y0, x1, y1, sdf, [c](float, float) { return c; });
}

void tree(Image& img, float x, float y, float r, const RGBA& top, const RGBA& bottom, const RGBA& light) {
    // Later parts cover earlier ones, so the shadow comes first. With r = 20 its ellipse spans y +
    // 15 to y + 27, within the box's y + 28.
    fillBox(
        img, x - r, y - r, x + r, y + r * 1.4f,
        [=](float px, float py) { return std::hypot((px - x) / r, (py - y - r * 1.05f) / (r * 0.3f)) * r - r; },
        rgb(0, 0, 0, 0.25f));
    fillBox(img, x - 4, y, x + 4, y + r * 1.1f, roundRect(x - 3, y, 6, r * 1.05f, 2), rgb(100, 66, 36));
    fillBox(img, x - r, y - r, x + r, y + r, circle(x, y, r), vertical(top, bottom, y - r, y + r));
    fillBox(img, x - r, y - r, x + r, y + r, circle(x - r * 0.3f, y - r * 0.35f, r * 0.4f), light);
}

void pine(Image& img, float x, float y, float h, const RGBA& top, const RGBA& bottom) {
    const float w = h * 0.42f;
    fillBox(
        img, x - w, y - 6, x + w, y + 6,
        [=](float px, float py) { return std::hypot((px - x) / w, (py - y) / (w * 0.25f)) * w - w; },
        rgb(0, 0, 0, 0.25f));
    fillBox(img, x - 4, y - h * 0.2f, x + 4, y, roundRect(x - 3, y - h * 0.22f, 6, h * 0.22f, 1), rgb(90, 60, 34));
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers narrow upwards and overlap, each painted over the one below. With h = 100 the
        // bases lie 15, 40 and 65 above the foot and the tips 60, 85 and 110, so the tree stands
        // 1.1 h tall.
        const float base = y - h * (0.15f + 0.25f * tier), apex = base - h * 0.45f, half = w * (1 - 0.25f * tier);
        fillBox(img, x - half, apex, x + half, base, polygon({{x - half, base}, {x, apex}, {x + half, base}}),
                vertical(top, bottom, apex, base));
    }
}

void stone(Image& img, float x, float y, float r, const RGBA& top, const RGBA& bottom) {
    // The body is smaller than its box: r = 20 gives 24 by 16.
    fillBox(img, x - r, y - r, x + r, y + r, roundRect(x - r * 0.6f, y - r * 0.4f, r * 1.2f, r * 0.8f, r * 0.35f),
            vertical(top, bottom, y - r * 0.4f, y + r * 0.4f));
}

void house(Image& img, float x, float y, float w, const RGBA& roof) {
    const float h = w * 0.55f;
    fillBox(img, x - 4, y + h - 6, x + w + 8, y + h + 8, roundRect(x, y + h - 4, w + 6, 10, 5), rgb(0, 0, 0, 0.25f));
    fillBox(img, x, y, x + w, y + h, roundRect(x, y, w, h, 3),
            vertical(rgb(236, 220, 180), rgb(196, 170, 126), y, y + h));
    // Gives three windows for any w above 30; w = 90 puts them at x + 6, x + 36 and x + 66.
    for (float bx = x + 6; bx < x + w - 4; bx += w / 3)
        fillBox(img, bx, y + 8, bx + 12, y + 22, roundRect(bx, y + 10, 12, 12, 2), rgb(80, 60, 40));
    fillBox(img, x + w / 2 - 8, y + h - 24, x + w / 2 + 8, y + h, roundRect(x + w / 2 - 8, y + h - 24, 16, 24, 3),
            rgb(110, 70, 40));
    // The eaves overhang the wall by 8 and dip 4 below its top, so the roof must follow the wall
    // to hide that edge.
    auto r = polygon({{x - 8, y + 4}, {x + w / 2, y - w * 0.42f}, {x + w + 8, y + 4}});
    fillBox(img, x - 8, y - w * 0.42f, x + w + 8, y + 4, r,
            vertical(mix(roof, rgb(255, 255, 255), 0.2f), shade(roof, 0.6f), y - w * 0.42f, y + 4));
    fillBox(img, x - 8, y - w * 0.42f, x + w + 8, y + 6, ring(r, 2), shade(roof, 0.4f));
}

} // namespace art

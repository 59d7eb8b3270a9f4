// Scenery of the simulated game's grounds: roads as polylines, a deterministic scatter, and the trees and
// houses the map images share.
#pragma once

#include "art/ArtKit.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace art {

// Paints every pixel of the image.
void paintAll(engine::Image& img, const Paint& p);

struct Seg {
    float ax, ay, bx, by;
};
float segDist(const Seg& s, float x, float y);
// Distance from the point to the nearest segment of the path.
float pathDist(const std::vector<Seg>& path, float x, float y);
std::vector<Seg> polyline(const std::vector<std::pair<float, float>>& pts);

// A deterministic sequence for scattering trees and stones.
struct Lcg {
    std::uint32_t v;
    float next() {
        v = v * 1664525u + 1013904223u;
        return float(v >> 8) / float(1u << 24);
    }
};

// Fills the shape visiting only the box around it (shapes on big images).
void fillBox(engine::Image& img, float x0, float y0, float x1, float y1, const Sdf& sdf, const Paint& p);
void fillBox(engine::Image& img, float x0, float y0, float x1, float y1, const Sdf& sdf, const RGBA& c);

// A round tree of radius r whose crown is centred on (x, y), with its shadow and trunk; leaves shaded from
// `top` to `bottom`, lit by `light` at the upper left.
void tree(engine::Image& img, float x, float y, float r, const RGBA& top = rgb(90, 170, 80),
          const RGBA& bottom = rgb(34, 96, 40), const RGBA& light = rgb(150, 210, 120, 0.5f));
// A pine of height h whose foot stands at (x, y).
void pine(engine::Image& img, float x, float y, float h, const RGBA& top, const RGBA& bottom);
// A stone of size r centred on (x, y).
void stone(engine::Image& img, float x, float y, float r, const RGBA& top = rgb(170, 170, 165),
           const RGBA& bottom = rgb(100, 100, 96));
// A cottage w wide, its wall's upper-left corner at (x, y).
void house(engine::Image& img, float x, float y, float w, const RGBA& roof);

} // namespace art

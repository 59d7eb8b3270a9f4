// Drawing kit of the art tool: colours with straight alpha, shapes as signed distance functions painted with
// anti-aliased edges, text in a real font, and the writers of PNG files, property-list sheets and
// animation files under the resource root.
#pragma once

#include "engine/Image.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace art {

// Resource root every writer saves under.
extern std::string g_root;

inline const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct RGBA {
    float r = 0, g = 0, b = 0, a = 1; // 0..255 colour, 0..1 alpha
};

inline RGBA rgb(int r, int g, int b, float a = 1.f) { return {float(r), float(g), float(b), a}; }
inline RGBA shade(const RGBA& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
RGBA mix(const RGBA& x, const RGBA& y, float t);

// Source-over with straight alpha; `cover` scales the source alpha (anti-aliased edges).
void blend(engine::Image& img, int x, int y, const RGBA& c, float cover);

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<RGBA(float x, float y)>;

void fill(engine::Image& img, const Sdf& sdf, const Paint& paint);
void fill(engine::Image& img, const Sdf& sdf, const RGBA& c);
// Same as fill, visiting only columns x0..x1-1 and rows y0..y1-1 (shapes on big images).
void fillWithin(engine::Image& img, int x0, int y0, int x1, int y1, const Sdf& sdf, const Paint& paint);
Sdf roundRect(float x, float y, float w, float h, float r);
Sdf circle(float cx, float cy, float r);
// The band between an outer shape and the same shape grown inwards by `width`.
Sdf ring(const Sdf& shape, float width);
Sdf segment(float ax, float ay, float bx, float by, float thickness);
Sdf polygon(std::vector<std::pair<float, float>> pts);
Paint vertical(const RGBA& top, const RGBA& bottom, float y0, float y1);

// Text drawn with a real font, centred on (cx, cy).
void text(engine::Image& img, const std::string& s, float size, const RGBA& c, float cx, float cy);

void savePng(const engine::Image& img, const std::string& rel);
void saveText(const std::string& text, const std::string& rel);

struct Frame {
    std::string name;
    engine::Image image;
    // Pack only the pixels that are not fully transparent; the frame keeps its whole size.
    bool trim = false;
};
// Packs the frames, and those a window family adds to that sheet, into shelves of one texture and writes the
// sheet (format 2) beside it.
void writeSheet(const std::string& plistRel, const std::vector<Frame>& frames);

// Writes an ".animate.plist" holding one animation of the named frames, with its sheet as the file's
// sprite sheet.
void writeAnimation(const std::string& animateRel, const std::string& name, const std::vector<std::string>& frames,
                    float delay, const std::string& sheetRel);
// Writes the frames' sheet and the animation naming them, "<name>/01.png" and on: one call per animation.
void writeFrameAnimation(const std::string& name, const std::vector<engine::Image>& frames, float delay);

// Toast backing ("ui/common/text_bg.png"): a dark band that fades out to both ends, with faint gold rules.
engine::Image textBg();

inline const RGBA GOLD_LIGHT = rgb(252, 228, 150), GOLD = rgb(214, 168, 72), GOLD_DARK = rgb(128, 86, 32);
inline const RGBA WOOD_DARK = rgb(40, 26, 18), WOOD = rgb(74, 48, 30), WOOD_LIGHT = rgb(104, 70, 44);
inline const RGBA PARCHMENT = rgb(240, 224, 186), PARCHMENT_DARK = rgb(212, 186, 136);
inline const RGBA STONE_LIGHT = rgb(74, 86, 110), STONE_DARK = rgb(34, 40, 56);

} // namespace art

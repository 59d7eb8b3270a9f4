// Drawing and packing helpers shared by the art tool's parts.
#include "art/ArtKit.h"
#include "art/RaidArt.h"

#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace art {

// Paints shapes and text into images and writes them out as PNG files, sheets and animation files.
// A shape is a function giving the signed distance to its edge; fillWithin() samples it at pixel
// centres, turns the distance into coverage and sends the paint's colour to blend(). writeSheet()
// trims, packs and saves frames, and writeFrameAnimation() adds an animation file that names the
// same frames. Both savePng() and saveText() resolve their paths against g_root, so set it before
// the first write.
std::string g_root;

using engine::Color4B;
using engine::Image;

// ---- colours and pixels ----

RGBA mix(const RGBA& x, const RGBA& y, float t) {
    // The clamp holds the end colours outside the range, which vertical() relies on for points
    // above y0 or below y1.
    t = std::clamp(t, 0.f, 1.f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Source-over with straight alpha; `cover` scales the source alpha (anti-aliased edges).
void blend(Image& img, int x, int y, const RGBA& c, float cover) {
    // Pixels off the image are dropped, so callers such as text() may draw partly outside it.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    float sa = std::clamp(c.a * cover, 0.f, 1.f);
    // Leaving here also keeps oa above zero for the division below.
    if (sa <= 0.f) return;
    Color4B d = img.pixel(x, y);
    float da = d.a / 255.f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](float s, uint8_t dc) {
        // Colours are weighted by their alpha and divided by the resulting alpha, as the image
        // stores straight alpha. Value 200 at half alpha over an opaque 100 gives 150; over a
        // fully transparent pixel it stays 200, whatever colour lay there.
        float v = (std::clamp(s, 0.f, 255.f) * sa + dc * da * (1 - sa)) / oa;
        return uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
    };
    img.setPixel(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(std::lround(oa * 255))});
}

// ---- shapes as signed distance functions (negative inside), painted with anti-aliased edges ----

void fill(Image& img, const Sdf& sdf, const Paint& paint) {
    fillWithin(img, 0, 0, img.width(), img.height(), sdf, paint);
}

void fillWithin(Image& img, int x0, int y0, int x1, int y1, const Sdf& sdf, const Paint& paint) {
    // Cuts the range to the image; an empty or reversed range paints nothing.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, img.width()), y1 = std::min(y1, img.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sdf(px, py);
            // A ramp one pixel wide across the edge: distance -0.5 gives full cover, 0 gives half
            // and 0.5 none. This holds as long as the shape function measures in pixels.
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            if (cover > 0) blend(img, x, y, paint(px, py), cover);
        }
}

void fill(Image& img, const Sdf& sdf, const RGBA& c) {
    fill(img, sdf, [c](float, float) { return c; });
}

Sdf roundRect(float x, float y, float w, float h, float r) {
    return [=](float px, float py) {
        float cx = x + w / 2, cy = y + h / 2;
        // Distances beyond an inner rectangle that is r smaller on each side; r should not exceed
        // half the shorter side. For w = 100, h = 40, r = 10, a point 60 right of the centre has
        // qx = 20 and qy = -10, so the result is 20 - 10 = 10 outside. At the centre it is -10 -
        // 10 = -20.
        float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    };
}

Sdf circle(float cx, float cy, float r) {
    return [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; };
}

// The band between an outer shape and the same shape grown inwards by `width`.
Sdf ring(const Sdf& shape, float width) {
    return [=](float px, float py) {
        float d = shape(px, py);
        // With width 4, a depth of 2 (d = -2) gives -2, inside the band; a depth of 6 gives 2, in
        // the hole; d = 1 stays 1, outside.
        return std::max(d, -d - width);
    };
}

Sdf segment(float ax, float ay, float bx, float by, float thickness) {
    return [=](float px, float py) {
        float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
        // The point's projection on the line, held between the two ends, which makes the caps
        // round. The ends must differ, as their squared distance is the divisor.
        float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
        return std::hypot(wx - vx * t, wy - vy * t) - thickness / 2;
    };
}

Sdf polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float px, float py) {
        // An empty list skips the loop and returns this large distance, so it paints nothing.
        float best = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included. Don't repeat
        // the first point at the end, nor give equal neighbours: an edge's squared length is a
        // divisor below.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            float vx = xj - xi, vy = yj - yi, wx = px - xi, wy = py - yi;
            float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.f, 1.f);
            best = std::min(best, std::hypot(wx - vx * t, wy - vy * t));
            // Each edge crossing this height to the right of the point flips the state, so the
            // winding direction doesn't matter. Comparing with > on both ends counts a shared
            // corner once and skips level edges, which would divide by zero.
            if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi)) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Paint vertical(const RGBA& top, const RGBA& bottom, float y0, float y1) {
    // y0 and y1 must differ. With y0 = 10 and y1 = 30, height 15 gives a quarter of the way to
    // bottom.
    return [=](float, float py) { return mix(top, bottom, (py - y0) / (y1 - y0)); };
}

// Text drawn with a real font: the label's coverage image tinted and blended at (x, y) = its top-left.
void text(Image& img, const std::string& s, float size, const RGBA& c, float cx, float cy) {
    auto label = engine::Label::createWithTTF(s, kBoldFont, size);
    // Just the alpha of this image is read; the colour comes from c. The label stays in scope
    // while its image is in use.
    const Image& cov = label->getRenderedImage();
    // (cx, cy) is the middle of the text: an image 101 wide at cx = 200 starts at 149.5, rounded
    // to 150.
    int x0 = int(std::lround(cx - cov.width() / 2.f)), y0 = int(std::lround(cy - cov.height() / 2.f));
    for (int y = 0; y < cov.height(); ++y)
        for (int x = 0; x < cov.width(); ++x) blend(img, x0 + x, y0 + y, c, cov.pixel(x, y).a / 255.f);
}

// ---- output ----

void savePng(const Image& img, const std::string& rel) {
    // Keep rel relative, since joining an absolute path would discard the root.
    std::filesystem::path p = std::filesystem::path(g_root) / rel;
    std::filesystem::create_directories(p.parent_path());
    img.savePNG(p.string());
}

void saveText(const std::string& text, const std::string& rel) {
    std::filesystem::path p = std::filesystem::path(g_root) / rel;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps the line ends as "\n" on each platform; an existing file is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

// Packs the frames into shelves of one texture and writes the sheet (format 2) beside it.
namespace {
// Frames that the window families add to sheets written elsewhere: one row per contribution.
std::vector<Frame> extrasOf(const std::string& sheet) {
    // Holds function pointers, so frames are drawn just for a sheet whose path matches exactly,
    // spelling and folder included.
    static const std::vector<std::pair<std::string, std::vector<Frame> (*)()>> rows = {
        {"ui/common.2.plist", raidCommonFrames},
        {"ui/commonSub.1.plist", raidCommonSubFrames},
        {"scene/game.1.plist", raidBossFrames},
        {"ui/help.1.plist", raidHelpFrames},
    };
    std::vector<Frame> out;
    for (const auto& [name, make] : rows)
        if (name == sheet)
            for (auto& f : make()) out.push_back(std::move(f));
    return out;
}

// Where a frame's packed pixels lie within its untrimmed image.
struct Trim {
    // width and height are the untrimmed size; the packed size is that of the frame's image.
    int left = 0, top = 0, width = 0, height = 0;
};

// The frame cut to its pixels that are not fully transparent (one pixel kept when all are).
Frame trimmed(const Frame& f, Trim& trim) {
    const Image& im = f.image;
    // Set before the early return, so frames that are not trimmed also carry their full size and a
    // zero offset.
    trim = {0, 0, im.width(), im.height()};
    if (!f.trim) return f;
    // The bounds start inside out, so the first visible pixel sets all four; x1 stays -1 when
    // there is none.
    int x0 = im.width(), y0 = im.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.pixel(x, y).a) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;
    // The bounds are inclusive, hence the + 1: columns 3 to 7 make an image 5 wide.
    Frame out{f.name, Image(x1 - x0 + 1, y1 - y0 + 1), false};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.image.setPixel(x - x0, y - y0, im.pixel(x, y));
    trim.left = x0;
    trim.top = y0;
    return out;
}

} // namespace

// frames, trims and places share one index per frame. Sorting is done on separate index lists, so
// these three stay in step.
void writeSheet(const std::string& plistRel, const std::vector<Frame>& given) {
    std::vector<Frame> input = given;
    for (auto& f : extrasOf(plistRel)) input.push_back(std::move(f));
    std::vector<Trim> trims(input.size());
    std::vector<Frame> frames;
    for (size_t i = 0; i < input.size(); ++i) frames.push_back(trimmed(input[i], trims[i]));
    // Added on each side of a frame, so neighbours lie 4 pixels apart and filtered sampling does
    // not pick up the next frame.
    const int pad = 2;
    int width = 64;
    for (const auto& f : frames) width = std::max(width, f.image.width() + 2 * pad);
    // Padded area of all frames; the width doubles until its square can hold it. A widest frame of
    // 200 starts at 204, whose square is 41616, so an area of 50000 leads to 408. The width is
    // thus a power of two just when no frame is wider than 60.
    int area = 0;
    for (const auto& f : frames) area += (f.image.width() + 2 * pad) * (f.image.height() + 2 * pad);
    while (width * width < area) width *= 2;
    width = std::max(width, 64);
    struct Place {
        int x, y;
    };
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first, so the first frame on a shelf sets its height and little is wasted above the
    // rest. The stable sort keeps equal heights in input order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].image.height() > frames[b].image.height(); });
    std::vector<Place> places(frames.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const Image& im = frames[i].image;
        int w = im.width() + 2 * pad, h = im.height() + 2 * pad;
        // Starts a new shelf below the current one. The width covers the widest padded frame, so a
        // frame fits at x = 0.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        places[i] = {x + pad, y + pad};
        x += w;
        shelf = std::max(shelf, h);
    }
    // y is the top of the last shelf, so its height is added: 68 + 40 = 108 rounds up to 128.
    // Without frames the height ends at 2.
    int height = 1;
    while (height < y + shelf) height *= 2;
    height = std::max(height, 2);
    Image tex(width, height);
    for (size_t i = 0; i < frames.size(); ++i)
        for (int fy = 0; fy < frames[i].image.height(); ++fy)
            for (int fx = 0; fx < frames[i].image.width(); ++fx)
                tex.setPixel(places[i].x + fx, places[i].y + fy, frames[i].image.pixel(fx, fy));

    std::filesystem::path plist(plistRel);
    // stem() cuts just the last extension: "common.2.plist" gives "common.2.png". The sheet stores
    // this name without a folder, as both files lie side by side.
    std::string texName = plist.stem().string() + ".png";
    std::filesystem::path texRel = plist.parent_path() / texName;
    savePng(tex, texRel.string());

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    std::vector<size_t> byName(frames.size());
    for (size_t i = 0; i < byName.size(); ++i) byName[i] = i;
    // Entries are listed by name, independent of where they were packed. Names act as dictionary
    // keys, so they must be unique within a sheet.
    std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return frames[a].name < frames[b].name; });
    for (size_t i : byName) {
        const auto& f = frames[i];
        const Trim& t = trims[i];
        int w = f.image.width(), h = f.image.height();
        // Offset of the packed rectangle's centre from the untrimmed image's centre, y up.
        const double ox = t.left - (t.width - w) / 2.0, oy = (t.height - h) / 2.0 - t.top;
        char buf[640];
        // Output is cut at the buffer's size, so a frame name has to leave room for the fixed
        // text. It is inserted as it stands and must not hold XML special characters.
        std::snprintf(buf, sizeof buf,
                      "        <key>%s</key>\n        <dict>\n"
                      "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "            <key>offset</key><string>{%g,%g}</string>\n"
                      "            <key>rotated</key><false/>\n"
                      "            <key>sourceColorRect</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "            <key>sourceSize</key><string>{%d,%d}</string>\n        </dict>\n",
                      f.name.c_str(), places[i].x, places[i].y, w, h, ox, oy, t.left, t.top, w, h, t.width, t.height);
        out += buf;
    }
    char meta[256];
    std::snprintf(meta, sizeof meta,
                  "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>format</key><integer>2</integer>\n"
                  "        <key>size</key><string>{%d,%d}</string>\n"
                  "        <key>textureFileName</key><string>%s</string>\n    </dict>\n</dict>\n</plist>\n",
                  width, height, texName.c_str());
    out += meta;
    saveText(out, plistRel);
}

void writeAnimation(const std::string& animateRel, const std::string& name, const std::vector<std::string>& frames,
                    float delay, const std::string& sheetRel) {
    std::string list;
    // The list order is the playing order; each name has to match a key in the sheet.
    for (const auto& f : frames) list += "                <string>" + f + "</string>\n";
    char delayText[32];
    std::snprintf(delayText, sizeof delayText, "%g", delay);
    saveText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             "    <key>animations</key>\n    <dict>\n        <key>" +
                 name + "</key>\n        <dict>\n            <key>frames</key>\n            <array>\n" + list +
                 "            </array>\n            <key>delay</key><real>" + delayText +
                 "</real>\n"
                 "            <key>loops</key><integer>1</integer>\n        </dict>\n    </dict>\n"
                 "    <key>properties</key>\n    <dict>\n        <key>spritesheets</key>\n"
                 "        <array><string>" +
                 sheetRel + "</string></array>\n    </dict>\n</dict>\n</plist>\n",
             animateRel);
}

void writeFrameAnimation(const std::string& name, const std::vector<engine::Image>& frames, float delay) {
    std::vector<Frame> sheet;
    std::vector<std::string> names;
    for (size_t i = 0; i < frames.size(); ++i) {
        char frameName[256];
        // Numbers start at 1 with at least two digits: "name/01.png", and "name/100.png" for the
        // hundredth. The same string goes into the sheet and the animation, which ties them
        // together.
        std::snprintf(frameName, sizeof frameName, "%s/%02zu.png", name.c_str(), i + 1);
        // trim keeps its default of false, so each frame is packed whole.
        sheet.push_back({frameName, frames[i]});
        names.push_back(frameName);
    }
    writeSheet(name + ".plist", sheet);
    writeAnimation(name + ".animate.plist", name, names, delay, name + ".plist");
}

// Toast backing: a dark band that fades out to both ends, with faint gold rules.
Image textBg() {
    const int W = 640, H = 64;
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Distance to the nearer end, in units of the 110 pixel fade: x = 54 gives 54.5 / 110,
            // about 0.5.
            float fx = std::min(x + 0.5f, W - x - 0.5f) / 110.f;
            float ends = std::clamp(fx, 0.f, 1.f);
            // Smooths the ramp so that it starts and ends level: 0.25 becomes about 0.16, while
            // 0.5 stays 0.5.
            ends = ends * ends * (3 - 2 * ends);
            RGBA c = rgb(12, 8, 6, 0.72f * ends);
            // The two outermost rows at top and bottom take gold in place of the dark tone, with
            // the same fade.
            if (y < 2 || y >= H - 2) c = rgb(214, 168, 72, 0.85f * ends);
            blend(img, x, y, c, 1.f);
        }
    return img;
}

} // namespace art

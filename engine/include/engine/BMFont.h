// AngelCode bitmap-font descriptions in the text ".fnt" format: "info", "common", "page", "chars", "char",
// "kernings" and "kerning" lines of key=value pairs. Malformed input raises EngineError naming the source.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0; // in the page image, from its top-left
    int xoffset = 0, yoffset = 0;            // of the image from the pen, yoffset down from the line top
    int xadvance = 0;
    int page = 0;
};

struct BMFontData {
    int lineHeight = 0;
    int base = 0; // baseline, down from the line top
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages; // file names as written, relative to the .fnt file
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings; // (first << 32 | second) -> amount

    int kerning(uint32_t first, uint32_t second) const {
        auto it = kernings.find((uint64_t(first) << 32) | second);
        return it == kernings.end() ? 0 : it->second;
    }
};

namespace BMFont {
BMFontData parse(const std::string& text, const std::string& source);
} // namespace BMFont

} // namespace engine

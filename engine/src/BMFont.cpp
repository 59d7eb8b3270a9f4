// Text .fnt reader: one tag per line, then key=value pairs (values may be quoted).
#include "engine/BMFont.h"

#include "engine/Error.h"

#include <charconv>
#include <sstream>

namespace engine {

namespace {

// Turns the text of a bitmap font description into line metrics, page file names, glyphs and
// kerning amounts. Each line is split into a tag and key=value pairs, then the tag decides which
// fields are read and range-checked. Checks that span several lines wait until the end of the
// text, so the lines may come in any order. Malformed input throws an EngineError naming the
// source, with the line number when one line is at fault.
constexpr int kMaxPages = 64;
// Inclusive limit of 65536 for sizes and positions, and in both directions for offsets, advances
// and kerning.
constexpr int kMaxCoord = 1 << 16;

// One line's tag and pairs. It holds the source name by reference, so it must not outlive that
// string.
struct LineReader {
    const std::string& source;
    int lineNo;
    std::string tag;
    std::vector<std::pair<std::string, std::string>> pairs;

    [[noreturn]] void fail(const std::string& what) const {
        throw EngineError("bitmap font " + source + ": line " + std::to_string(lineNo) + ": " + what);
    }

    // For example, page id=0 file="a b.png" gives the tag page and the pairs id, 0 and file, a
    // b.png. A carriage return counts as a space, so Windows line ends leave nothing behind in a
    // value.
    void split(const std::string& line) {
        size_t i = 0, n = line.size();
        auto skipSpace = [&] {
            while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        };
        skipSpace();
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tag += line[i++];
        while (true) {
            skipSpace();
            if (i >= n) break;
            std::string key;
            while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') key += line[i++];
            // The key ends at a space as well, so "x = 5" is rejected: the equals sign must follow
            // the key directly.
            if (i >= n || line[i] != '=') fail("expected key=value after \"" + key + "\"");
            ++i;
            std::string value;
            if (i < n && line[i] == '"') {
                // Inside quotes spaces are kept, and the next quote ends the value; there is no
                // escape for a quote.
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i >= n) fail("unterminated quote in \"" + key + "\"");
                ++i;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
            pairs.emplace_back(std::move(key), std::move(value));
        }
    }

    // The first of duplicate keys wins. The pointer leads into pairs and is valid while those stay
    // unchanged.
    const std::string* find(const char* key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return &v;
        return nullptr;
    }

    // Reads a whole number within lo and hi, both inclusive. A missing optional key gives the
    // fallback, which is not range-checked, but a key that is present must be valid even when
    // optional.
    int integer(const char* key, int lo, int hi, bool required = true, int fallback = 0) const {
        const std::string* v = find(key);
        if (!v) {
            if (required) fail(std::string("missing \"") + key + "\"");
            return fallback;
        }
        long long out = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
        // Parsing must use up the whole value, so "12px" and an empty value fail. The range is
        // tested on the long long, before the cast to int could cut it.
        if (ec != std::errc() || p != v->data() + v->size() || out < lo || out > hi)
            fail(std::string("bad \"") + key + "\" value \"" + *v + "\"");
        return int(out);
    }
};

} // namespace

namespace BMFont {

BMFontData parse(const std::string& text, const std::string& source) {
    BMFontData data;
    bool haveCommon = false;
    int pageCount = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so reported numbers match the text.
        LineReader r{source, ++lineNo, {}, {}};
        r.split(line);
        if (r.tag.empty()) continue;
        if (r.tag == "common") {
            data.lineHeight = r.integer("lineHeight", 1, kMaxCoord);
            data.base = r.integer("base", 0, kMaxCoord, false, data.lineHeight);
            data.scaleW = r.integer("scaleW", 0, kMaxCoord, false);
            data.scaleH = r.integer("scaleH", 0, kMaxCoord, false);
            // Defaults to one page; a declared 0 turns off the page count check at the end.
            pageCount = r.integer("pages", 0, kMaxPages, false, 1);
            haveCommon = true;
        } else if (r.tag == "page") {
            int id = r.integer("id", 0, kMaxPages - 1);
            const std::string* file = r.find("file");
            if (!file || file->empty()) r.fail("page without a file");
            // Pages may arrive out of order: id 2 first makes three slots, with 0 and 1 empty
            // until their own lines fill them. The limit on id bounds this growth.
            if (size_t(id) >= data.pages.size()) data.pages.resize(size_t(id) + 1);
            data.pages[size_t(id)] = *file;
        } else if (r.tag == "char") {
            BMFontGlyph g;
            int id = r.integer("id", 0, 0x10FFFF);
            g.x = r.integer("x", 0, kMaxCoord);
            g.y = r.integer("y", 0, kMaxCoord);
            g.width = r.integer("width", 0, kMaxCoord);
            g.height = r.integer("height", 0, kMaxCoord);
            g.xoffset = r.integer("xoffset", -kMaxCoord, kMaxCoord, false);
            g.yoffset = r.integer("yoffset", -kMaxCoord, kMaxCoord, false);
            g.xadvance = r.integer("xadvance", -kMaxCoord, kMaxCoord);
            g.page = r.integer("page", 0, kMaxPages - 1, false);
            // A repeated id replaces the earlier glyph.
            data.glyphs[uint32_t(id)] = g;
        } else if (r.tag == "kerning") {
            int first = r.integer("first", 0, 0x10FFFF);
            int second = r.integer("second", 0, 0x10FFFF);
            int amount = r.integer("amount", -kMaxCoord, kMaxCoord);
            // The first character fills the high 32 bits and the second the low ones, so the pair
            // 65, 86 has a different key from 86, 65.
            data.kernings[(uint64_t(first) << 32) | uint32_t(second)] = amount;
        } else if (r.tag == "info" || r.tag == "chars" || r.tag == "kernings") {
            // Nothing needed for layout.
        } else {
            r.fail("unknown line \"" + r.tag + "\"");
        }
    }
    if (!haveCommon) throw EngineError("bitmap font " + source + ": no \"common\" line");
    if (data.pages.empty()) throw EngineError("bitmap font " + source + ": no page");
    if (pageCount > 0 && data.pages.size() > size_t(pageCount))
        throw EngineError("bitmap font " + source + ": more pages than \"common\" declares");
    // An empty name is a gap left by the resize, since page lines with an empty file are rejected.
    for (size_t i = 0; i < data.pages.size(); ++i)
        if (data.pages[i].empty())
            throw EngineError("bitmap font " + source + ": page " + std::to_string(i) + " missing");
    // Done last because char lines may precede the page lines. It ensures that each glyph's page
    // is a valid index into pages.
    for (const auto& [id, g] : data.glyphs)
        if (size_t(g.page) >= data.pages.size())
            throw EngineError("bitmap font " + source + ": char " + std::to_string(id) + " on missing page " +
                              std::to_string(g.page));
    return data;
}

} // namespace BMFont

} // namespace engine

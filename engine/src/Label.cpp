// Label: font sources (FreeType, bitmap font, char map), line layout with wrapping, rasterisation, drawing.
#include "engine/Label.h"

#include "engine/BMFont.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

namespace {

// Malformed input does not fail: a stray lead byte, a cut-off sequence or a forbidden value comes
// out as U+FFFD and decoding goes on. The byte count is a sufficient reserve because a code point
// takes at least one byte.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        uint32_t cp = 0;
        int extra = 0;
        uint32_t min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, extra = 3, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte supplies the top bits and a continuation byte adds six more. For E4 B8 AD,
        // cp goes from 0x04 to 0x138 to 0x4E2D.
        size_t j = 1;
        for (; j <= size_t(extra); ++j) {
            if (i + j >= n || (p[i + j] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[i + j] & 0x3F);
        }
        // Here i moves past the lead byte and the continuation bytes that did match, but not past
        // the byte that broke the sequence, since that may start a character. E4 41 therefore
        // gives U+FFFD and then 'A'.
        if (j <= size_t(extra)) {
            out.push_back(0xFFFD);
            i += j;
            continue;
        }
        // A value below min was written in more bytes than it needs, such as C0 80 for zero.
        // Surrogates and values past U+10FFFF are not characters either. The sequence was
        // complete, so it is consumed whole and counts as one replacement.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// U+3000 also lies inside the isBreakAnywhere() ranges. relayout() asks isSpace() first, so it is
// treated as a space and dropped where a line wraps.
bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }
// Characters a line may break before or after without a space (CJK scripts).
bool isBreakAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}
// Newline counts as a control character here, so relayout() has to test for it before calling
// this. Tab is left out because isSpace() handles it.
bool isControl(uint32_t cp) { return cp < 0x20 && cp != '\t'; }

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and bytes above 0x7F are
    // negative where char is signed, hence the cast.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and a name without a slash gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Straight-alpha "over" of src onto the pixel at (x, y).
void blendOver(Image& img, int x, int y, Color4B src) {
    // Pixels outside the image are dropped here, so glyphs may hang over an edge without their
    // callers clipping them.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height() || src.a == 0) return;
    Color4B dst = img.pixel(x, y);
    float sa = src.a / 255.f, da = dst.a / 255.f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    // Dividing by oa undoes the alpha weighting, as the stored colour is not premultiplied. White
    // at alpha 128 over a clear pixel gives 255 * 0.502 / 0.502 = 255, so it stays white at alpha
    // 128 and does not turn grey.
    auto mix = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
    img.setPixel(x, y,
                 Color4B{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), uint8_t(std::lround(oa * 255))});
}

} // namespace

// A glyph source. Positions are in image pixels: penX from the left, baseline row from the top.
struct Label::Font {
    virtual ~Font() = default;
    virtual float lineHeight() const = 0;
    virtual float ascent() const = 0;
    virtual float advance(uint32_t cp) = 0;
    // Fonts that do not override this are laid out by their advances alone.
    virtual float kerning(uint32_t, uint32_t) { return 0; }
    // Coverage fonts write alpha into `coverage` (w x h); colour fonts composite into `image`.
    virtual bool isCoverage() const = 0;
    // Both drawing methods default to doing nothing, because rasterise() calls just the one that
    // matches isCoverage(). A new font has to override that one or its text stays blank.
    virtual void drawCoverage(std::vector<uint8_t>&, int, int, uint32_t, int, int) {}
    virtual void drawImage(Image&, uint32_t, int, int) {}
};

namespace {

// Faces share the library, so whatever order statics and labels go away in, the library goes last.
using LibraryPtr = std::shared_ptr<FT_LibraryRec_>;

// Initialisation is tried once. A failure is stored as a null pointer, so later calls throw as
// well without trying again, and the deleter has to accept null.
LibraryPtr freeTypeLibrary() {
    static LibraryPtr lib = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) raw = nullptr;
        return LibraryPtr(raw, [](FT_Library l) {
            if (l) FT_Done_FreeType(l);
        });
    }();
    if (!lib) throw EngineError("FreeType failed to initialise");
    return lib;
}

struct Face {
    LibraryPtr lib;
    FT_Face face = nullptr;
    std::string path;
    // The destructor body runs before the members are destroyed, so the face is closed while lib
    // still holds the library open.
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};
using FacePtr = std::shared_ptr<Face>;

// Faces are cached by path and stay open until exit. Fonts of different sizes share one FT_Face,
// so the size set on it is whatever was used last. A load that throws leaves nothing in the cache,
// and the next call tries the file again.
FacePtr loadFace(const std::string& path) {
    static std::map<std::string, FacePtr> faces;
    if (auto it = faces.find(path); it != faces.end()) return it->second;
    auto f = std::make_shared<Face>();
    f->lib = freeTypeLibrary();
    f->path = path;
    FT_Error err = FT_New_Face(f->lib.get(), path.c_str(), 0, &f->face);
    if (err != 0 || !f->face) {
        // The destructor of Face runs during the throw, and the null keeps it from closing a face
        // that was never opened.
        f->face = nullptr;
        throw EngineError("font file " + path + " does not load (FreeType error " + std::to_string(err) + ")");
    }
    if (!FT_IS_SCALABLE(f->face)) throw EngineError("font file " + path + " is not a scalable font");
    // glyph() looks characters up by Unicode code point, which needs the Unicode character map to
    // be the selected one.
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    faces[path] = f;
    return f;
}

// The order of this list is the order of preference. System fonts found on the first call come
// first, and paths from addFallbackFont() are appended after them.
std::vector<std::string>& fallbackPaths() {
    static std::vector<std::string> paths = [] {
        std::vector<std::string> found;
        for (const char* p :
             {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
              "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
              "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"})
            if (FileUtils::isAbsolutePath(p) && FileUtils::getInstance()->isFileExist(p)) found.emplace_back(p);
        return found;
    }();
    return paths;
}

std::vector<FacePtr>& fallbackFaces() {
    static std::vector<FacePtr> faces;
    // Counts the paths already tried, not the faces loaded. Paths added later are picked up on the
    // next call, and a path that failed is not tried again, so faces can be shorter than paths.
    static size_t loaded = 0;
    auto& paths = fallbackPaths();
    for (; loaded < paths.size(); ++loaded) {
        try {
            faces.push_back(loadFace(paths[loaded]));
        } catch (const EngineError&) {
            // An unusable fallback is skipped; the primary font's missing-glyph box shows instead.
        }
    }
    return faces;
}

// Renders a glyph on first use and keeps it in glyphs_, so measuring in relayout() and drawing in
// rasterise() share the same result. Characters missing from the main face come from the fallback
// faces.
class FreeTypeFont : public Label::Font {
public:
    FreeTypeFont(FacePtr face, float size) : face_(std::move(face)), size_(size) {
        // The size metrics read below belong to the size last set on the shared face, so this call
        // has to come first.
        setSize(face_->face);
        const FT_Size_Metrics& m = face_->face->size->metrics;
        // FreeType gives these metrics in 1/64 pixel: an ascender of 742 is 11.6 pixels, rounded
        // up to 12.
        ascent_ = std::ceil(float(m.ascender) / 64.f);
        lineHeight_ = std::ceil(float(m.height) / 64.f);
        // The descender is negative below the baseline. With an ascent of 12 and a descender of
        // -200 (3.1 pixels, rounded up to 4), the line is at least 16 pixels high even if the font
        // states less.
        lineHeight_ = std::max(lineHeight_, ascent_ + std::ceil(float(-m.descender) / 64.f));
        if (lineHeight_ < 1) lineHeight_ = 1;
    }
    float lineHeight() const override { return lineHeight_; }
    float ascent() const override { return ascent_; }
    float advance(uint32_t cp) override { return float(glyph(cp).advance26) / 64.f; }
    bool isCoverage() const override { return true; }
    void drawCoverage(std::vector<uint8_t>& cov, int w, int h, uint32_t cp, int penX, int baseline) override {
        const Glyph& g = glyph(cp);
        for (int row = 0; row < g.height; ++row) {
            // g.top is how far the bitmap's first row lies above the baseline: with baseline 12
            // and top 9, drawing starts at row 3.
            int y = baseline - g.top + row;
            if (y < 0 || y >= h) continue;
            for (int col = 0; col < g.width; ++col) {
                int x = penX + g.left + col;
                if (x < 0 || x >= w) continue;
                uint8_t v = g.pixels[size_t(row) * size_t(g.width) + size_t(col)];
                uint8_t& d = cov[size_t(y) * size_t(w) + size_t(x)];
                // Neighbouring glyph bitmaps may overlap. Taking the larger value keeps a glyph's
                // empty corner from erasing the one before it, and it cannot overflow as a sum
                // could.
                d = std::max(d, v);
            }
        }
    }

private:
    // The advance is in 1/64 pixel, while left and top place the bitmap relative to the pen and
    // the baseline. pixels holds one coverage byte per pixel, width * height of them without row
    // padding.
    struct Glyph {
        long advance26 = 0;
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };

    // At 72 dpi a point equals a pixel, so size_ is a pixel size. FreeType takes it in 1/64 units,
    // 12 becoming 768, and a width of 0 means the same as the height.
    void setSize(FT_Face f) const { FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(size_ * 64)), 72, 72); }

    // The returned reference stays valid when further glyphs are added, because an unordered_map
    // does not move its elements. A glyph that fails to load or render is cached too, with no
    // advance and no pixels.
    const Glyph& glyph(uint32_t cp) {
        if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
        FT_Face f = face_->face;
        FT_UInt index = FT_Get_Char_Index(f, cp);
        // Index 0 means that the face lacks the character. The first fallback that has it wins; if
        // none does, index 0 of the main face is rendered, which is its missing-glyph shape.
        if (index == 0) {
            for (const auto& fb : fallbackFaces()) {
                FT_UInt i = FT_Get_Char_Index(fb->face, cp);
                if (i != 0) {
                    f = fb->face;
                    index = i;
                    break;
                }
            }
        }
        Glyph g;
        // The face may have been left at another size by another font, and a fallback face may not
        // have been sized at all, so the size is set before each load.
        setSize(f);
        if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            FT_GlyphSlot slot = f->glyph;
            g.advance26 = slot->advance.x;
            const FT_Bitmap& bm = slot->bitmap;
            // The advance is stored before this test because a space has no bitmap but still has
            // to move the pen.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = int(bm.width);
                g.height = int(bm.rows);
                g.pixels.resize(size_t(g.width) * size_t(g.height));
                for (int row = 0; row < g.height; ++row) {
                    // FreeType may pad its rows, so pitch can exceed the width. Copying row by row
                    // drops the padding.
                    const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
                    std::copy(src, src + g.width, g.pixels.begin() + ptrdiff_t(row) * g.width);
                }
            }
        }
        return glyphs_.emplace(cp, std::move(g)).first->second;
    }

    FacePtr face_;
    float size_;
    float ascent_ = 0, lineHeight_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Copies glyphs in their own colours from the page images. A character that the font lacks takes
// no room and draws nothing.
class BitmapFont : public Label::Font {
public:
    BitmapFont(BMFontData data, std::vector<TexturePtr> pages) : data_(std::move(data)), pages_(std::move(pages)) {}
    float lineHeight() const override { return float(data_.lineHeight); }
    float ascent() const override { return float(data_.base); }
    float advance(uint32_t cp) override {
        auto it = data_.glyphs.find(cp);
        return it == data_.glyphs.end() ? 0.f : float(it->second.xadvance);
    }
    float kerning(uint32_t a, uint32_t b) override { return float(data_.kerning(a, b)); }
    bool isCoverage() const override { return false; }
    void drawImage(Image& img, uint32_t cp, int penX, int baseline) override {
        auto it = data_.glyphs.find(cp);
        if (it == data_.glyphs.end()) return;
        const BMFontGlyph& g = it->second;
        const Image& page = pages_[size_t(g.page)]->image();
        // yoffset counts down from the top of the line, and base is the distance from there to the
        // baseline. With baseline 30, base 26 and yoffset 3, the glyph starts at row 7.
        int top = baseline - data_.base + g.yoffset;
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                blendOver(img, penX + g.xoffset + col, top + row, page.pixel(g.x + col, g.y + row));
    }

private:
    BMFontData data_;
    std::vector<TexturePtr> pages_;
};

// Reads an image as a grid of equal cells, numbered row by row from the start character.
// Characters outside the grid take no room and draw nothing.
class CharMapFont : public Label::Font {
public:
    CharMapFont(TexturePtr tex, int w, int h, int start) : tex_(std::move(tex)), w_(w), h_(h), start_(start) {
        // Partly filled cells at the right and bottom are ignored by the integer division.
        // createWithCharMap() has already checked that the cell size is positive and that one cell
        // fits, so neither count is zero and the division by cols_ in drawImage() is valid.
        cols_ = tex_->width() / w_;
        rows_ = tex_->height() / h_;
    }
    float lineHeight() const override { return float(h_); }
    // The baseline is the bottom edge of the cell, so nothing lies below it and drawImage() starts
    // h_ rows above.
    float ascent() const override { return float(h_); }
    float advance(uint32_t cp) override { return has(cp) ? float(w_) : 0.f; }
    bool isCoverage() const override { return false; }
    void drawImage(Image& img, uint32_t cp, int penX, int baseline) override {
        if (!has(cp)) return;
        // For start 48, four columns and cells of 10 by 12, '5' (53) has index 5, which is column
        // 1 of row 1, so its cell begins at (10, 12).
        int index = int(cp) - start_;
        int sx = (index % cols_) * w_, sy = (index / cols_) * h_;
        const Image& src = tex_->image();
        for (int row = 0; row < h_; ++row)
            for (int col = 0; col < w_; ++col)
                blendOver(img, penX + col, baseline - h_ + row, src.pixel(sx + col, sy + row));
    }

private:
    bool has(uint32_t cp) const {
        long index = long(cp) - start_;
        return index >= 0 && index < long(cols_) * rows_;
    }
    TexturePtr tex_;
    int w_, h_, start_;
    int cols_ = 0, rows_ = 0;
};

// A name without a known font extension, or a file that is not found, falls back to a default
// font, the bold one if "bold" occurs anywhere in the name in any case.
std::string systemFontPath(const std::string& name) {
    std::string l = lower(name);
    bool isFile = l.size() > 4 && (l.ends_with(".ttf") || l.ends_with(".otf") || l.ends_with(".ttc"));
    if (isFile) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(name);
        if (!full.empty()) return full;
    }
    return l.find("bold") != std::string::npos ? Label::DEFAULT_BOLD_FONT_PATH : Label::DEFAULT_FONT_PATH;
}

std::shared_ptr<Label::Font> freeTypeFont(const std::string& path, float size) {
    // Written as a negation so that NaN is refused too.
    if (!(size > 0) || size > 1000)
        throw EngineError("font size " + std::to_string(size) + " out of range for " + path);
    static std::map<std::pair<std::string, long>, std::shared_ptr<Label::Font>> fonts;
    // The key is rounded to 1/64 pixel exactly as setSize() rounds, so sizes that render alike
    // share one font and its glyphs: 12 and 12.001 both give 768.
    auto key = std::make_pair(path, std::lround(size * 64));
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!FileUtils::getInstance()->isFileExist(path)) throw EngineError("font file not found: " + path);
    auto font = std::make_shared<FreeTypeFont>(loadFace(path), size);
    fonts[key] = font;
    return font;
}

// Fonts are cached by resolved path, so different names for one file share an entry. The font is
// stored only after its pages have loaded and its glyphs have been checked, so a failed load
// leaves no entry.
std::shared_ptr<Label::Font> bitmapFont(const std::string& fntFile) {
    static std::map<std::string, std::shared_ptr<Label::Font>> fonts;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (full.empty()) throw EngineError("bitmap font file not found: " + fntFile);
    if (auto it = fonts.find(full); it != fonts.end()) return it->second;
    auto text = FileUtils::getInstance()->getStringFromFile(full);
    if (!text) throw EngineError("bitmap font file not readable: " + fntFile);
    BMFontData data = BMFont::parse(*text, fntFile);
    std::vector<TexturePtr> pages;
    for (const auto& page : data.pages) {
        if (FileUtils::isAbsolutePath(page))
            throw EngineError("bitmap font " + fntFile + ": absolute page path " + page);
        pages.push_back(TextureCache::getInstance()->addImage(dirOf(fntFile) + page));
    }
    for (const auto& [id, g] : data.glyphs) {
        const auto& img = pages[size_t(g.page)]->image();
        // Checked once at load, so a glyph reaching past its page is reported by name instead of
        // drawing partly blank. A glyph at x 250 that is 10 wide does not fit a page 256 wide.
        if (g.x + g.width > img.width() || g.y + g.height > img.height())
            throw EngineError("bitmap font " + fntFile + ": char " + std::to_string(id) + " lies outside page " +
                              data.pages[size_t(g.page)]);
    }
    auto font = std::make_shared<BitmapFont>(std::move(data), std::move(pages));
    fonts[full] = font;
    return font;
}

} // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }
Label::~Label() = default;

// Takes effect for characters looked up from now on. A font keeps the glyphs it has already
// cached, including missing-glyph shapes.
void Label::addFallbackFont(const std::string& fontPath) { fallbackPaths().push_back(fontPath); }

LabelPtr Label::create() { return createWithSystemFont("", "", 12); }

LabelPtr Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    LabelPtr label(new Label());
    label->Node::init();
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->fontPath_ = systemFontPath(fontName);
    label->font_ = freeTypeFont(label->fontPath_, fontSize);
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    // Has to come last: the layout it triggers needs font_ and dimensions_.
    label->setString(text);
    return label;
}

LabelPtr Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (full.empty()) full = DEFAULT_FONT_PATH;
    LabelPtr label(new Label());
    label->Node::init();
    label->fontName_ = fontFile;
    label->fontSize_ = fontSize;
    label->fontPath_ = full;
    label->font_ = freeTypeFont(full, fontSize);
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->setString(text);
    return label;
}

LabelPtr Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                                 int maxLineWidth) {
    LabelPtr label(new Label());
    label->Node::init();
    label->fontName_ = fntFile;
    label->font_ = bitmapFont(fntFile);
    // A bitmap font has one fixed size, so the line height stands in for the font size.
    label->fontSize_ = label->font_->lineHeight();
    label->hAlign_ = hAlign;
    label->maxLineWidth_ = float(std::max(0, maxLineWidth));
    label->setString(text);
    return label;
}

LabelPtr Label::createWithCharMap(const std::string& pngFile, int itemWidth, int itemHeight, int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0)
        throw EngineError("char map " + pngFile + ": bad cell size " + std::to_string(itemWidth) + "x" +
                          std::to_string(itemHeight));
    TexturePtr tex = TextureCache::getInstance()->addImage(pngFile);
    if (tex->width() < itemWidth || tex->height() < itemHeight)
        throw EngineError("char map " + pngFile + ": image smaller than one cell");
    LabelPtr label(new Label());
    label->Node::init();
    label->fontName_ = pngFile;
    label->font_ = std::make_shared<CharMapFont>(std::move(tex), itemWidth, itemHeight, startChar);
    label->fontSize_ = float(itemHeight);
    label->setString("");
    return label;
}

void Label::setString(const std::string& text) {
    // An empty text has no lines, so it always goes on to relayout(). That is how a new label with
    // empty text gets its content size.
    if (text == text_ && !lines_.empty()) return;
    text_ = text;
    codepoints_ = decodeUtf8(text_);
    relayout();
}

float Label::getLineHeight() const { return font_ ? font_->lineHeight() : 0.f; }

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    // Without an outline the image is plain white and draw() applies the colour as a tint, so the
    // image can be kept.
    if (outline_ > 0) imageDirty_ = true; // baked into the image only with an outline
}

void Label::setDimensions(float width, float height) {
    if (width == dimensions_.width && height == dimensions_.height) return;
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Clamping before the comparison makes a negative width equal to 0, which means no limit.
    width = std::max(0.f, width);
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment shifts finished lines inside the box but changes neither the breaks nor the
    // content size, so no new layout is needed.
    imageDirty_ = true;
}

void Label::setSystemFontName(const std::string& fontName) {
    if (!dynamic_cast<FreeTypeFont*>(font_.get())) return;
    fontName_ = fontName;
    fontPath_ = systemFontPath(fontName);
    font_ = freeTypeFont(fontPath_, fontSize_);
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (!dynamic_cast<FreeTypeFont*>(font_.get()) || size == fontSize_) return;
    // The font is fetched first: if the size is out of range this throws, and the label keeps its
    // old font and size.
    font_ = freeTypeFont(fontPath_, size);
    fontSize_ = size;
    relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
    // The outline is grown from a coverage mask, which bitmap and char map fonts do not produce.
    // rasterise() relies on this refusal and adds no margin for those fonts.
    if (!font_ || !font_->isCoverage()) return;
    outlineColor_ = color;
    outline_ = std::clamp(size, 0, 16);
    imageDirty_ = true;
    // The outline lies outside the content size, which stays as it is, so bounds based on
    // getDrawnRect() have to be recomputed.
    invalidateSubtreeBounds();
}

void Label::disableEffect() {
    if (outline_ == 0) return;
    outline_ = 0;
    imageDirty_ = true;
    invalidateSubtreeBounds();
}

// Greedy line filling: words move whole to the next line; a word wider than a line is split between
// characters; spaces where a line wraps are dropped; CJK characters break anywhere.
void Label::relayout() {
    lines_.clear();
    imageDirty_ = true;
    // A fixed width takes precedence over the maximum line width. If both are 0, only newlines end
    // a line.
    const float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    // Advances are summed as floats; the tolerance keeps a word that exactly fills the line from
    // wrapping through rounding error.
    const float eps = 0.001f;
    if (!codepoints_.empty()) {
        Line line;
        float x = 0;
        auto finish = [&](bool wrapped) {
            // Trailing spaces go if the line wrapped or if they alone pushed it past the limit;
            // otherwise they stay and count towards the width. With a limit of 50, a word of 30, a
            // space of 5 and a next word of 20, the space is dropped and the line is 30 wide.
            if (wrapped || (wrap > 0 && x > wrap + eps)) {
                while (!line.glyphs.empty() && isSpace(line.glyphs.back().codepoint)) {
                    x = line.glyphs.back().x;
                    line.glyphs.pop_back();
                }
            }
            line.width = x;
            lines_.push_back(std::move(line));
            line = Line{};
            x = 0;
        };
        const size_t n = codepoints_.size();
        size_t i = 0;
        while (i < n) {
            uint32_t cp = codepoints_[i];
            if (cp == '\n') {
                finish(false);
                ++i;
                continue;
            }
            if (isControl(cp)) {
                ++i;
                continue;
            }
            if (isSpace(cp)) {
                line.glyphs.push_back({cp, x});
                x += font_->advance(cp);
                ++i;
                continue;
            }
            // One word: a run of non-space characters, or a single CJK character.
            size_t end = i + 1;
            if (!isBreakAnywhere(cp))
                while (end < n && !isSpace(codepoints_[end]) && codepoints_[end] != '\n' &&
                       !isBreakAnywhere(codepoints_[end]))
                    ++end;
            std::vector<float> adv;
            float width = 0;
            for (size_t k = i; k < end; ++k) {
                float a = isControl(codepoints_[k]) ? 0.f : font_->advance(codepoints_[k]);
                // Kerning is added to the advance of the left character, and only within a word,
                // so the width of a word does not depend on what follows it.
                if (k + 1 < end) a += font_->kerning(codepoints_[k], codepoints_[k + 1]);
                adv.push_back(a);
                width += a;
            }
            // The word is measured in full before it is placed, so it moves to the next line as a
            // whole. An empty line is not ended, because that would not make any more room.
            if (wrap > 0 && !line.glyphs.empty() && x + width > wrap + eps) finish(true);
            for (size_t k = i; k < end; ++k) {
                if (isControl(codepoints_[k])) continue;
                float a = adv[k - i];
                // Splits only a word that is too wide for any line. With a limit of 50, six
                // letters of 20 each go two to a line. The test for an empty line puts at least
                // one character on each line, even if the limit is narrower than that character.
                if (wrap > 0 && width > wrap + eps && !line.glyphs.empty() && x + a > wrap + eps) finish(true);
                line.glyphs.push_back({codepoints_[k], x});
                x += a;
            }
            i = end;
        }
        // Closes the last line. A text that ends in a newline therefore gets an empty line at its
        // end, which counts towards the height.
        finish(false);
    }
    float widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, l.width);
    const float textHeight = float(lines_.size()) * font_->lineHeight();
    // Without subtracting eps, a width of 40.0004 from float rounding would become 41 pixels.
    Size size(dimensions_.width > 0 ? dimensions_.width : std::ceil(widest - eps),
              dimensions_.height > 0 ? dimensions_.height : textHeight);
    Node::setContentSize(size);
}

void Label::rasterise() {
    // Cleared before the early returns, so a text that is empty or too large is not tried, and
    // logged, again on each draw.
    imageDirty_ = false;
    const Size& size = getContentSize();
    const int o = outline_;
    // The outline needs its margin on both sides: a content size of 100 by 20 with an outline of 2
    // makes an image of 104 by 24.
    const int w = int(std::ceil(size.width)) + 2 * o, h = int(std::ceil(size.height)) + 2 * o;
    if (lines_.empty() || w <= 2 * o || h <= 2 * o) {
        texture_ = std::make_shared<Texture2D>(Image());
        return;
    }
    // The product is taken in 64 bits. Both limits apply: 8192 by 2048 is exactly 2^24 pixels and
    // passes, while 8192 by 8192 does not.
    if (w > 8192 || h > 8192 || int64_t(w) * h > (int64_t(1) << 24)) {
        Log::error("Label: " + std::to_string(w) + "x" + std::to_string(h) + " text image too large to draw: \"" +
                   text_.substr(0, 40) + "\"");
        texture_ = std::make_shared<Texture2D>(Image());
        return;
    }
    const float lineHeight = font_->lineHeight();
    const float textHeight = float(lines_.size()) * lineHeight;
    float top = 0;
    if (dimensions_.height > 0) {
        // The offset is negative when the text is taller than its box; rows outside the image are
        // then clipped while drawing.
        if (vAlign_ == TextVAlignment::CENTER) top = std::floor((size.height - textHeight) / 2);
        if (vAlign_ == TextVAlignment::BOTTOM) top = size.height - textHeight;
    }
    auto lineStart = [&](const Line& l) {
        float free = size.width - l.width;
        if (hAlign_ == TextHAlignment::CENTER) return std::floor(free / 2);
        if (hAlign_ == TextHAlignment::RIGHT) return std::floor(free);
        return 0.f;
    };
    Image img(w, h);
    if (font_->isCoverage()) {
        std::vector<uint8_t> cov(size_t(w) * size_t(h), 0);
        for (size_t li = 0; li < lines_.size(); ++li) {
            // With line height 15, ascent 12 and outline 2, the second line of a text starting at
            // the top has its baseline at 15 + 12 + 2 = 29.
            int baseline = int(std::lround(top + float(li) * lineHeight + font_->ascent())) + o;
            float x0 = lineStart(lines_[li]);
            for (const auto& g : lines_[li].glyphs)
                font_->drawCoverage(cov, w, h, g.codepoint, int(std::lround(x0 + g.x)) + o, baseline);
        }
        if (o == 0) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    img.setPixel(x, y, Color4B{255, 255, 255, cov[size_t(y) * size_t(w) + size_t(x)]});
        } else {
            // Outline: the coverage spread over a disc of radius o, drawn beneath the text colour.
            std::vector<uint8_t> spread(cov.size(), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t m = 0;
                    // The search covers up to 33 by 33 pixels at the largest outline, so it ends
                    // once full coverage is found, as no higher value is possible.
                    for (int dy = -o; dy <= o && m < 255; ++dy) {
                        int yy = y + dy;
                        if (yy < 0 || yy >= h) continue;
                        for (int dx = -o; dx <= o; ++dx) {
                            int xx = x + dx;
                            // Skips the corners of the square to leave a disc: for radius 2, the
                            // offset (1, 1) counts with 2 <= 4, while (2, 1) does not with 5 > 4.
                            if (xx < 0 || xx >= w || dx * dx + dy * dy > o * o) continue;
                            m = std::max(m, cov[size_t(yy) * size_t(w) + size_t(xx)]);
                        }
                    }
                    spread[size_t(y) * size_t(w) + size_t(x)] = m;
                }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    size_t k = size_t(y) * size_t(w) + size_t(x);
                    // The outline goes in first so that the text blends over it. Coverage scales
                    // the alpha of the colour: 128 of 255 with alpha 200 gives 100.
                    blendOver(img, x, y,
                              Color4B{outlineColor_.r, outlineColor_.g, outlineColor_.b,
                                      uint8_t(spread[k] * outlineColor_.a / 255)});
                    blendOver(img, x, y,
                              Color4B{textColor_.r, textColor_.g, textColor_.b, uint8_t(cov[k] * textColor_.a / 255)});
                }
        }
    } else {
        for (size_t li = 0; li < lines_.size(); ++li) {
            int baseline = int(std::lround(top + float(li) * lineHeight + font_->ascent()));
            float x0 = lineStart(lines_[li]);
            for (const auto& g : lines_[li].glyphs)
                font_->drawImage(img, g.codepoint, int(std::lround(x0 + g.x)), baseline);
        }
    }
    texture_ = std::make_shared<Texture2D>(std::move(img));
}

const Image& Label::getRenderedImage() {
    // Setters only mark the image as stale, so several changes between two draws cost one
    // rasterisation.
    if (imageDirty_ || !texture_) rasterise();
    return texture_->image();
}

std::optional<Rect> Label::getDrawnRect() const {
    const float o = float(outline_);
    float w = std::ceil(contentSize_.width) + 2 * o, h = std::ceil(contentSize_.height) + 2 * o;
    // This method does not rasterise, so the texture may still be from before the last change.
    // Taking the larger size covers both the old image and the new one.
    if (texture_ && !texture_->image().empty()) {
        w = std::max(w, float(texture_->image().width()));
        h = std::max(h, float(texture_->image().height()));
    }
    return Rect(-o, -o, w, h);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Image& img = getRenderedImage();
    if (img.empty()) return;
    const Color3B& c = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    Color4B tint{c.r, c.g, c.b, opacity};
    // With an outline, the text and outline colours are already in the image, so only the node's
    // own colour and opacity are applied. Without one, the text colour is multiplied in here: 200
    // * 128 / 255 gives 100.
    if (outline_ == 0) {
        tint = Color4B{uint8_t(c.r * textColor_.r / 255), uint8_t(c.g * textColor_.g / 255),
                       uint8_t(c.b * textColor_.b / 255), uint8_t(opacity * textColor_.a / 255)};
    }
    Renderer::TexturedQuad q;
    q.texture = texture_.get();
    q.texRect = Rect(0, 0, float(img.width()), float(img.height()));
    // Shifts the image by the outline margin, so that the text stays in place when an outline is
    // switched on.
    q.toTarget = nodeToWorld.concat(AffineTransform{1.f, 0.f, 0.f, 1.f, -float(outline_), -float(outline_)});
    q.size = Size(float(img.width()), float(img.height()));
    q.color = tint;
    q.blend = blend_;
    q.program = getShaderProgram().get();
    renderer.drawTexturedQuad(q);
}

} // namespace engine

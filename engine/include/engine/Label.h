// Text node: system and TTF fonts through FreeType, AngelCode bitmap fonts, and char-map strips.
//
// The label lays its UTF-8 text out as soon as text, font or box change, so getContentSize() is always
// the rendered size. Text wraps at word boundaries (and inside words longer than a line) when a width is
// set; '\n' starts a new line. The text is rasterised into an image of white glyph coverage (bitmap fonts:
// the page pixels) that is tinted by the text colour and the node colour when drawn. The anchor point
// is the centre.
//
// System font names ("Arial", "", ...) map to DejaVu Sans, names containing "bold" to DejaVu Sans Bold.
// A TTF file that is not found maps to DejaVu Sans too; one that exists but does not load is an
// EngineError. Characters missing from the font are taken from the fallback fonts when one has them.
#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label;
using LabelPtr = std::shared_ptr<Label>;

class Label : public Node {
public:
    static constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DEFAULT_BOLD_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // An empty label in the default system font, size 12.
    static LabelPtr create();
    // dimensions.width > 0 fixes the width and wraps; dimensions.height == 0 lets the height follow the
    // lines, > 0 fixes it and places the text by the vertical alignment.
    static LabelPtr createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                         const Size& dimensions = Size(0, 0),
                                         TextHAlignment hAlign = TextHAlignment::LEFT,
                                         TextVAlignment vAlign = TextVAlignment::TOP);
    static LabelPtr createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                  const Size& dimensions = Size(0, 0), TextHAlignment hAlign = TextHAlignment::LEFT,
                                  TextVAlignment vAlign = TextVAlignment::TOP);
    // fntFile resolved through FileUtils; its page images are taken beside it. Missing or malformed
    // files are EngineErrors. maxLineWidth > 0 wraps without fixing the width.
    static LabelPtr createWithBMFont(const std::string& fntFile, const std::string& text,
                                     TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Cells of itemWidth x itemHeight read left to right, top to bottom; the first is startChar.
    static LabelPtr createWithCharMap(const std::string& pngFile, int itemWidth, int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of characters (code points).
    size_t getStringLength() const { return codepoints_.size(); }
    size_t getStringNumLines() const { return lines_.size(); }
    float getLineHeight() const;

    // Colour of the glyphs, multiplied by the node colour and opacity when drawn.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void setDimensions(float width, float height);
    void setDimensions(const Size& dimensions) { setDimensions(dimensions.width, dimensions.height); }
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    // Wraps at this width without fixing the label's width (0: off).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // FreeType labels only.
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    // Outline of `size` pixels around the glyphs, drawn beneath them (FreeType labels only).
    void enableOutline(const Color4B& color, int size = 1);
    void disableEffect();

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The rasterised text (made now if out of date). Row 0 is the top. With an outline the image is
    // larger than the content size by the outline on every side.
    const Image& getRenderedImage();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Extra fonts searched, in order, for characters the label's font lacks (e.g. CJK). Some common
    // system CJK fonts are registered when present.
    static void addFallbackFont(const std::string& fontPath);

    ~Label() override;

    struct Font; // glyph source: FreeType face, bitmap font or char map
    struct PlacedGlyph {
        uint32_t codepoint;
        float x; // pen position within the line
    };
    struct Line {
        std::vector<PlacedGlyph> glyphs;
        float width = 0;
    };

protected:
    Label();
    friend class Node;

    void relayout();
    void rasterise();
    // The text image: the content box grown by the outline on every side (and the image drawn now, made
    // from the same box).
    std::optional<Rect> getDrawnRect() const override;

    std::shared_ptr<Font> font_;
    std::string text_;
    std::vector<uint32_t> codepoints_;
    std::vector<Line> lines_;
    std::string fontName_;
    std::string fontPath_; // FreeType labels: the font file in use
    float fontSize_ = 12;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outline_ = 0;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool imageDirty_ = true;
    std::shared_ptr<Texture2D> texture_;
};

} // namespace engine

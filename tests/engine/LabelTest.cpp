// Label: measuring with real font metrics, wrapping at word boundaries and inside long words, alignment
// in a fixed box, bitmap fonts and char maps from files made here, font mapping and font errors.
#include "ScratchDir.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds a label at size 20, which the pixel margins in these tests presume. The default empty
// dimensions leave the width free, so the text breaks only at explicit newlines.
LabelPtr sys(const std::string& text, Size dims = {}, TextHAlignment h = TextHAlignment::LEFT,
             TextVAlignment v = TextVAlignment::TOP) {
    return Label::createWithSystemFont(text, "Arial", 20, dims, h, v);
}
// Wrap widths in the tests are derived from this measurement and not written as pixel constants,
// so they follow whatever font is installed.
float widthOf(const std::string& text) { return sys(text)->getContentSize().width; }

// Bounds of the pixels with any alpha: {minX, minY, maxX, maxY} in image rows from the top; minX > maxX if none.
struct Ink {
    // The start values are chosen so that the first inked pixel replaces all four. With no ink
    // maxX stays -1, which callers can test for.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
Ink inkOf(const Image& img) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a > 0) {
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

TEST(LabelTest, MeasuresOneLineWithTheFont) {
    auto hello = sys("Hello");
    const float lh = hello->getLineHeight();
    EXPECT_GT(lh, 20.f);
    EXPECT_LT(lh, 30.f);
    EXPECT_GT(hello->getContentSize().width, 30.f);
    EXPECT_EQ(hello->getContentSize().height, lh);
    EXPECT_EQ(hello->getStringNumLines(), 1u);
    // The doubled text may differ from twice the single width by up to one pixel.
    EXPECT_NEAR(widthOf("HelloHello"), 2 * widthOf("Hello"), 1.f);
    EXPECT_GT(widthOf("W"), widthOf("i"));
    EXPECT_GT(widthOf(" "), 0.f) << "a lone space has its advance";
    EXPECT_EQ(sys("")->getContentSize(), Size(0, 0));
    // Every system font name is the same font; bold names are the bold face.
    EXPECT_EQ(Label::createWithSystemFont("Hello", "", 20)->getContentSize(), hello->getContentSize());
    EXPECT_EQ(Label::createWithSystemFont("Hello", "Helvetica", 20)->getContentSize(), hello->getContentSize());
    EXPECT_GT(Label::createWithSystemFont("Hello", "Arial-BoldMT", 20)->getContentSize().width, widthOf("Hello"));
    EXPECT_GT(Label::createWithSystemFont("Hello", "Arial", 30)->getContentSize().width, widthOf("Hello"));
    // Characters, not bytes.
    EXPECT_EQ(sys("连接服务器")->getStringLength(), 5u);
    const char broken[] = "bad \xff\xfe utf8 \xe8\xbf";
    // The count is 4 for "bad " with its space, 2 for the bad bytes, 6 for " utf8 " with both
    // spaces, and 1 for the cut three-byte sequence: 13.
    EXPECT_EQ(sys(broken)->getStringLength(), 13u) << "each bad byte, and the cut sequence, reads as one replacement";
}

TEST(LabelTest, WrapsAtWordBoundariesAndHeightFollowsLines) {
    // The width of a space is what remains of "word word" once both words are taken away. It must
    // be positive, or the first two cases below would not describe different layouts.
    const float w = widthOf("word"), sp = widthOf("word word") - 2 * w;
    ASSERT_GT(sp, 0.f);
    struct Case {
        float width;
        size_t lines;
    } cases[] = {
        {2 * w + sp + 0.5f, 2}, // "word word" / "word"
        {2 * w + sp - 1.f, 3},  // one word a line; the space at each break is dropped
        {3 * w + 2 * sp + 1.f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto label = sys("word word word", Size(c.width, 0));
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        // With a fixed width the content size reports the width asked for, not the width of the
        // longest line.
        EXPECT_EQ(label->getContentSize().width, c.width);
        EXPECT_EQ(label->getContentSize().height, float(c.lines) * label->getLineHeight());
    }
    // Height grows with the text at a fixed width; ink stays inside the width.
    auto label = sys("The quick brown fox jumps over the lazy dog", Size(120, 0));
    const float h1 = label->getContentSize().height;
    label->setString("The quick brown fox jumps over the lazy dog and then runs far away into the hills");
    EXPECT_GT(label->getContentSize().height, h1);
    EXPECT_EQ(label->getContentSize().width, 120.f);
    Ink ink = inkOf(label->getRenderedImage());
    // Columns count from 0, so 119 is the last one inside a width of 120.
    EXPECT_LT(ink.maxX, 120);
    // Explicit newlines, including an empty line.
    EXPECT_EQ(sys("a\nb\n\nc")->getStringNumLines(), 4u);
}

// Each setter is followed directly by a measurement with no layout call in between, so a setter
// that leaves old metrics behind fails here.
TEST(LabelTest, SettersLayOutAgainAtOnce) {
    auto label = sys("one two three");
    const Size oneLine = label->getContentSize();
    // Just wide enough for "three", so no two words share a line.
    label->setDimensions(widthOf("three") + 1, 0);
    EXPECT_EQ(label->getStringNumLines(), 3u);
    label->setDimensions(0, 0);
    // Zero dimensions lift the limit again, and the size must match the first layout exactly.
    EXPECT_EQ(label->getContentSize(), oneLine);
    label->setMaxLineWidth(widthOf("one two") + 1);
    EXPECT_EQ(label->getStringNumLines(), 2u);
    // Unlike setDimensions, a maximum line width lets the label shrink to its longest line,
    // rounded up to a whole pixel. Taking 0.001 off first keeps float noise from adding a pixel:
    // 70.0004 gives 70, not 71.
    EXPECT_EQ(label->getContentSize().width, std::ceil(widthOf("one two") - 0.001f)) << "wraps, width stays free";
    // The limit has to go before the font grows, otherwise wrapping would hold the width down and
    // the comparison below would mean nothing.
    label->setMaxLineWidth(0);
    label->setSystemFontSize(40);
    // Doubling the font size should about double the width; 1.8 leaves room for glyph metrics that
    // do not scale exactly.
    EXPECT_GT(label->getContentSize().width, 1.8f * oneLine.width);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_TRUE(label->getRenderedImage().empty());
}

// No space offers a break here, so the word has to be cut between letters. Checking the ink as
// well as the line count shows that no piece runs past the 60 pixels.
TEST(LabelTest, SplitsAWordLongerThanTheLine) {
    auto label = sys("Supercalifragilisticexpialidocious", Size(60, 0));
    EXPECT_GE(label->getStringNumLines(), 3u);
    EXPECT_EQ(label->getContentSize().height, float(label->getStringNumLines()) * label->getLineHeight());
    Ink ink = inkOf(label->getRenderedImage());
    EXPECT_LT(ink.maxX, 60);
    // CJK text breaks between characters without spaces.
    auto cjk = sys("连接服务器失败连接服务器失败", Size(50, 0));
    EXPECT_GE(cjk->getStringNumLines(), 2u);
}

TEST(LabelTest, AlignsInsideAFixedBox) {
    const Size box(200, 100);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool left, right, top, bottom; // where the ink must sit
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, true, false, true},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Packs both alignments into one number for the failure message, horizontal in the tens
        // and vertical in the units.
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        auto label = sys("Mid", box, c.h, c.v);
        EXPECT_EQ(label->getContentSize(), box);
        const Image& img = label->getRenderedImage();
        ASSERT_EQ(img.width(), 200);
        ASSERT_EQ(img.height(), 100);
        Ink ink = inkOf(img);
        // Without ink the bounds still hold their start values, and the position checks below
        // would compare meaningless numbers.
        ASSERT_GE(ink.maxX, 0);
        const int inkW = ink.maxX - ink.minX, inkH = ink.maxY - ink.minY;
        if (c.left) {
            EXPECT_LT(ink.minX, 5);
        }
        if (c.right) {
            // The last column is 199; the margin of five pixels allows for the blank space beside
            // a glyph.
            EXPECT_GT(ink.maxX, 194);
        }
        if (c.top) {
            EXPECT_LT(ink.minY, 10);
        }
        if (c.bottom) {
            // Looser than the side margins because the line keeps room for descenders, which "Mid"
            // does not have.
            EXPECT_GT(ink.maxY, 85);
        }
        if (!c.left && !c.right) {
            // Equal space on both sides: ink 30 wide should start near (200 - 30) / 2 = 85.
            EXPECT_NEAR(ink.minX, (200 - inkW) / 2, 4);
        }
        if (!c.top && !c.bottom) {
            // Compares the middle of the ink with the middle of the box. The tolerance is wider
            // here because it is the line that gets centred, and ink does not fill a line evenly.
            EXPECT_NEAR(ink.minY + inkH / 2, 50, 8);
        }
    }
}

TEST(LabelTest, DrawsTintedAndDeterministic) {
    // Each call uses a new Renderer and a new label, so equal frames cannot come from state kept
    // between draws.
    auto draw = [](Color4B textColor) {
        Renderer r;
        r.resize(120, 40);
        // On opaque black, red text can change only the red channel, which is why any green or
        // blue found below is an error.
        r.clear({0, 0, 0, 255});
        auto label = sys("Tint");
        label->setTextColor(textColor);
        label->setPosition(60, 20);
        label->visit(r, AffineTransform::identity());
        return r.frameBuffer();
    };
    Image a = draw({255, 0, 0, 255});
    Image b = draw({255, 0, 0, 255});
    ASSERT_EQ(a.byteSize(), b.byteSize());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.byteSize()), 0);
    int red = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color4B p = a.pixel(x, y);
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
            // Counts only strongly covered pixels; the antialiased edges are dimmer.
            if (p.r > 200) ++red;
        }
    EXPECT_GT(red, 20);
    // Outline makes the drawn text larger but keeps the measured size.
    auto plain = sys("O"), outlined = sys("O");
    outlined->enableOutline({0, 0, 255, 255}, 2);
    EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());
    // An outline of 2 adds two pixels on the left and two on the right of the image, 4 in all,
    // while layout goes on using the unoutlined size.
    EXPECT_EQ(outlined->getRenderedImage().width(), plain->getRenderedImage().width() + 4);
}

TEST(LabelTest, CjkTextDrawsRealGlyphsFromAFallbackFont) {
    // Missing glyphs would all be the same box; real ones differ.
    auto la = sys("连"), lb = sys("接");
    const Image& a = la->getRenderedImage();
    const Image& b = lb->getRenderedImage();
    ASSERT_FALSE(a.empty());
    // Equal sizes are required before memcmp, which reads the same number of bytes from both
    // images.
    ASSERT_EQ(a.byteSize(), b.byteSize());
    EXPECT_NE(std::memcmp(a.data(), b.data(), a.byteSize()), 0);
}

TEST(LabelTest, TtfFilesAndFontErrors) {
    fs::path dir = testutil::scratchDir() / "fonts";
    fs::create_directories(dir);
    FileUtils::getInstance()->setDefaultResourceRootPath(dir.parent_path().string());
    // A copy of the default bold face under another name, so the file route can be compared with
    // the system route for the same font.
    fs::copy_file(Label::DEFAULT_BOLD_FONT_PATH, dir / "Bolder.ttf", fs::copy_options::overwrite_existing);
    testutil::writeFile(dir / "Broken.ttf", "this is not a font");

    auto fromFile = Label::createWithTTF("Hello", "fonts/Bolder.ttf", 20);
    EXPECT_EQ(fromFile->getContentSize(), Label::createWithSystemFont("Hello", "Bold", 20)->getContentSize());
    // A missing TTF file maps to the default font.
    EXPECT_EQ(Label::createWithTTF("Hello", "fonts/Arial.ttf", 20)->getContentSize(), sys("Hello")->getContentSize());
    // A file that exists but is not a font must raise an error, unlike a missing one. The try
    // block is there to check that the message names the file.
    try {
        Label::createWithTTF("Hello", "fonts/Broken.ttf", 20);
        ADD_FAILURE() << "no error for a font that does not load";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.ttf"), std::string::npos) << e.what();
    }
}

// Makes its own small fonts with known colours and metrics, so the tests can expect exact sizes
// and pixels instead of ranges.
struct BitmapFontTest : ::testing::Test {
    fs::path res = testutil::scratchDir() / "bmres";
    void SetUp() override {
        fs::create_directories(res / "fonts");
        FileUtils::getInstance()->setDefaultResourceRootPath(res.string());
        // Page: 'A' red at x 0-7, 'B' green at x 8-15, both 10 high.
        Image page(16, 10, {0, 0, 0, 0});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) page.setPixel(x, y, x < 8 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255});
        page.savePNG((res / "fonts/page.png").string());
        testutil::writeFile(res / "fonts/test.fnt",
                            "info face=\"Test\" size=12 bold=0\n"
                            "common lineHeight=12 base=10 scaleW=16 scaleH=10 pages=1 packed=0\n"
                            "page id=0 file=\"page.png\"\n"
                            "chars count=2\n"
                            "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
                            "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
                            "kernings count=1\n"
                            "kerning first=65 second=66 amount=-1\n");
        // Char map: four 10x10 cells "0".."3", grey levels 50, 100, 150, 200.
        Image strip(40, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) {
                // Integer division gives the cell: x = 25 is in cell 2 and gets 50 * 3 = 150. The
                // grey level thus tells which digit a drawn pixel came from.
                uint8_t v = uint8_t(50 * (x / 10 + 1));
                strip.setPixel(x, y, {v, v, v, 255});
            }
        strip.savePNG((res / "digits.png").string());
    }
};

TEST_F(BitmapFontTest, BitmapFontMeasuresAndDrawsPagePixels) {
    auto label = Label::createWithBMFont("fonts/test.fnt", "AB");
    EXPECT_EQ(label->getContentSize(), Size(18, 12)); // 9 - 1 (kerning) + 10
    const Image& img = label->getRenderedImage();
    EXPECT_EQ(img.pixel(2, 5), (Color4B{255, 0, 0, 255}));
    // "B" starts at 9 - 1 = 8 and covers columns 8 to 15, so column 12 lies well inside it.
    EXPECT_EQ(img.pixel(12, 5), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(img.pixel(2, 11).a, 0); // below the glyphs, inside the line height
    auto two = Label::createWithBMFont("fonts/test.fnt", "AB\nBA");
    EXPECT_EQ(two->getContentSize().height, 24.f);
    // Unknown characters take no room.
    EXPECT_EQ(Label::createWithBMFont("fonts/test.fnt", "AzB")->getContentSize().width, 19.f);
}

// Each file goes wrong in one way, and the error must contain the text given as problem. In the
// "outside" case the glyph spans x = 10 to 18 on a page 16 wide; in the "escape" case the page
// name climbs above the resource root.
TEST_F(BitmapFontTest, BadBitmapFontsAreErrors) {
    struct Case {
        const char* file;
        const char* content;
        const char* problem;
    } cases[] = {
        {"missing.fnt", nullptr, "not found"},
        {"nocommon.fnt", "page id=0 file=\"page.png\"\n", "no \"common\""},
        {"badnum.fnt", "common lineHeight=twelve base=10\n", "lineHeight"},
        {"quote.fnt", "common lineHeight=12\npage id=0 file=\"page.png\n", "unterminated"},
        {"nopage.fnt", "common lineHeight=12 base=10 pages=1\npage id=0 file=\"gone.png\"\n", "gone.png"},
        {"outside.fnt",
         "common lineHeight=12 base=10 pages=1\npage id=0 file=\"page.png\"\nchar id=65 x=10 y=0 width=8 height=10 "
         "xadvance=9\n",
         "outside"},
        {"escape.fnt", "common lineHeight=12 base=10 pages=1\npage id=0 file=\"../../page.png\"\n", "page.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Null content means the file is not written, which is the "not found" case.
        if (c.content) testutil::writeFile(res / "fonts" / c.file, c.content);
        try {
            Label::createWithBMFont(std::string("fonts/") + c.file, "A");
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST_F(BitmapFontTest, CharMapCellsFromTheStrip) {
    // The last argument is the character of the first cell; later cells follow in code order, so
    // "2" is cell 2 and begins at x = 20.
    auto label = Label::createWithCharMap("digits.png", 10, 10, '0');
    label->setString("3012");
    EXPECT_EQ(label->getContentSize(), Size(40, 10));
    const Image& img = label->getRenderedImage();
    const uint8_t expected[] = {200, 50, 100, 150};
    // Samples the middle of each 10-pixel cell. "3" comes first and must show the fourth grey
    // level, 200, which proves that cells are chosen by character and not by position in the text.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixel(i * 10 + 5, 5).r, expected[i]) << i;
    label->setString("19"); // '9' is past the strip: no room, nothing drawn
    // Only "1" counts: "9" would be cell 9, and the strip holds four.
    EXPECT_EQ(label->getContentSize().width, 10.f);
    EXPECT_THROW(Label::createWithCharMap("nodigits.png", 10, 10, '0'), EngineError);
    // A cell width of 0 cannot divide the strip, so it is rejected with the same error type as a
    // missing image.
    EXPECT_THROW(Label::createWithCharMap("digits.png", 0, 10, '0'), EngineError);
}

} // namespace

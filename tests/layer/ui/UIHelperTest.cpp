// UI factories: bitmap-font kinds, the default text, the two button kinds and the button's one-shot title
// fit on its first frame in the running scene.
#include "UIHelper.h"

#include "UiFixture.h"

#include "engine/Error.h"
#include "engine/Sprite.h"

namespace {

using uitest::UiFixture;
using UIHelperTest = UiFixture;

// Title and button kinds share one font file, so the table proves the mapping, not distinct looks.
// The width bound of 60 makes sure that glyphs were really laid out, since a label can hold its
// string and still show nothing.
TEST_F(UIHelperTest, BitmapFontKindsAndTheUnsupportedOnes) {
    struct Case {
        int kind;
        const char* file;
    } cases[] = {{UIHelper::BMF_TITLE, "fonts/bmf_button.fnt"},
                 {UIHelper::BMF_BUTTON, "fonts/bmf_button.fnt"},
                 {UIHelper::BMF_UI, "fonts/bmf_neirong1.fnt"},
                 {UIHelper::BMF_GAME_SPELL, "fonts/bmf_title2.fnt"}};
    for (const auto& c : cases) {
        EXPECT_EQ(UIHelper::bmfFontFile(c.kind), c.file);
        auto label = UIHelper::createBMFText("Guild Raid", c.kind);
        EXPECT_EQ(label->getString(), "Guild Raid");
        EXPECT_GT(label->getContentSize().width, 60.f) << c.kind;
    }
    // Kinds without a font must throw, with this exact text. ADD_FAILURE is reached when nothing
    // is thrown, and it lets the loop go on to the remaining kinds.
    for (int kind : {0, 5, -1}) {
        try {
            UIHelper::createBMFText("x", kind);
            ADD_FAILURE() << kind;
        } catch (const engine::TracedError& e) {
            EXPECT_STREQ(e.what(), "unsupport param2");
        }
    }
}

// White is what the text reports when no colour has been set on it, so code that relies on the
// default gets opaque white.
TEST_F(UIHelperTest, DefaultTextIsEmptySize20InTheDefaultFontWithNoColourSet) {
    auto text = UIHelper::createText();
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getFontSize(), 20.f);
    EXPECT_EQ(text->getFontName(), "fonts/Arial.ttf");
    EXPECT_EQ(text->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(UIHelper::getFontName(), "fonts/Arial.ttf");
}

TEST_F(UIHelperTest, ButtonKindsPickTheirImagesAndTitleLook) {
    // The last row passes a bare 7 and expects the blue images: a button kind without its own
    // images falls back to blue, whereas createBMFText throws for a kind it does not know.
    struct Case {
        int kind;
        const char* normal;
        const char* pressed;
    } cases[] = {{UIHelper::BUTTON_NORMAL, "ui/common/btn_normal_n.png", "ui/common/btn_normal_p.png"},
                 {UIHelper::BUTTON_BLUE, "ui/common/btn_normal_blue_n.png", "ui/common/btn_normal_blue_p.png"},
                 {7, "ui/common/btn_normal_blue_n.png", "ui/common/btn_normal_blue_p.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto b = UIHelper::createButton("Attack", 24, c.kind);
        EXPECT_EQ(b->getNormalImage().getName(), c.normal);
        EXPECT_EQ(b->getPressedImage().getName(), c.pressed);
        EXPECT_EQ(b->getDisabledImage().getName(), "ui/common/btn_normal_d.png");
        EXPECT_EQ(b->getNormalImage().getResType(), engine::ui::TextureResType::LOCAL);
        EXPECT_EQ(b->getTitleFontSize(), 24.f);
        EXPECT_EQ(b->getTitleText(), "Attack");
        EXPECT_EQ(b->getTitleColor(), (engine::Color3B{255, 226, 110}));
        EXPECT_EQ(b->getTitleFontName(), "fonts/Arial.ttf");
        EXPECT_TRUE(b->isScale9Enabled());
        EXPECT_EQ(b->getCapInsets(), engine::Rect(40, 20, 50, 20));
    }
    // With size and kind left out, the button takes size 20 and the normal images.
    auto plain = UIHelper::createButton("OK");
    EXPECT_EQ(plain->getNormalImage().getName(), "ui/common/btn_normal_n.png");
    EXPECT_EQ(plain->getTitleFontSize(), 20.f);
}

// Both buttons get the same title and size, so a difference between them at the end can come only
// from entering the running scene.
TEST_F(UIHelperTest, TitleFitComesOnceOnTheFirstFrameInTheRunningScene) {
    auto fitted = UIHelper::createButton("A rather long title", 20);
    auto never = UIHelper::createButton("A rather long title", 20);
    const engine::Size image = fitted->getNormalTextureSize();
    EXPECT_EQ(image, engine::Size(130, 60));
    EXPECT_EQ(fitted->getContentSize(), image);

    scene->addChild(fitted);
    EXPECT_EQ(fitted->getContentSize(), image) << "a layout made right after creation sees the image size";
    // The fit waits for a frame: addChild alone leaves the image size of 130 x 60.
    director->stepFrame();
    const engine::Size title = fitted->getTitleRendererSize();
    // The fitted size is the drawn title plus 80 across and 34 down, so a title of 150 x 24 would
    // give 230 x 58.
    EXPECT_EQ(fitted->getContentSize(), engine::Size(title.width + 80, title.height + 34));
    EXPECT_GT(title.width + 80, image.width);

    // One shot: a later title keeps the fitted size; a button that never reaches a running scene keeps its image's.
    const engine::Size fit = fitted->getContentSize();
    // The shorter title would shrink the button if the fit ran again, and half a second of frames
    // gives a repeated fit time to show.
    fitted->setTitleText("Short");
    director->advance(0.5);
    EXPECT_EQ(fitted->getContentSize(), fit);
    EXPECT_EQ(never->getContentSize(), image);
}

} // namespace

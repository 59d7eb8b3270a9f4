// UI factories.
#include "UIHelper.h"

#include "engine/Action.h"
#include "engine/Error.h"

namespace {
// Builds labels, text widgets and buttons with the shared fonts and images. Labels pick their font
// file by kind, while texts and button titles use getFontName. A button is finished in two steps:
// createButton sets its images and title at once, and a queued action sizes it later, when the
// title can be measured in the scene.
struct ButtonImages {
    const char* normal;
    const char* pressed;
    const char* disabled;
};
constexpr ButtonImages kNormalImages{"ui/common/btn_normal_n.png", "ui/common/btn_normal_p.png",
                                     "ui/common/btn_normal_d.png"};
// Blue buttons share the disabled image of the normal ones, so a disabled button looks the same in
// both kinds.
constexpr ButtonImages kBlueImages{"ui/common/btn_normal_blue_n.png", "ui/common/btn_normal_blue_p.png",
                                   "ui/common/btn_normal_d.png"};
} // namespace

// Titles and buttons share one font file. An unknown kind throws before createBMFText has made a
// label.
std::string UIHelper::bmfFontFile(int kind) {
    switch (kind) {
    case BMF_TITLE:
    case BMF_BUTTON: return "fonts/bmf_button.fnt";
    case BMF_UI: return "fonts/bmf_neirong1.fnt";
    case BMF_GAME_SPELL: return "fonts/bmf_title2.fnt";
    default: throw engine::TracedError("unsupport param2");
    }
}

engine::LabelPtr UIHelper::createBMFText(const std::string& text, int kind) {
    return engine::Label::createWithBMFont(bmfFontFile(kind), text);
}

engine::ui::TextPtr UIHelper::createText(const std::string& text, float fontSize) {
    return engine::ui::Text::create(text, getFontName(), fontSize);
}

engine::ui::ButtonPtr UIHelper::createButton(const std::string& text, float fontSize, int kind) {
    const ButtonImages& images = kind == BUTTON_NORMAL ? kNormalImages : kBlueImages;
    auto button = engine::ui::Button::create(images.normal, images.pressed, images.disabled);
    button->setTitleFontName(getFontName());
    button->setTitleFontSize(fontSize);
    button->setTitleText(text);
    button->setTitleColor(BUTTON_TITLE_COLOR);
    // With 9-slice drawing the later size fit stretches the middle of the image and leaves its
    // corners undistorted.
    button->setScale9Enabled(true);
    button->setCapInsets(BUTTON_CAP_INSETS);
    // Actions wait while their node is outside the running scene, so this runs on the button's first frame
    // there; it is a one-shot, so a later title change keeps the size.
    engine::ui::Button* raw = button.get();
    // The lambda holds a raw pointer because a shared one would let the waiting action keep alive
    // a button that never enters the scene. A title rendered at 100x24 gives a button of 180x58.
    button->runAction(engine::CallFunc([raw] {
        engine::Size title = raw->getTitleRendererSize();
        raw->setContentSize(
            engine::Size(title.width + BUTTON_TITLE_PADDING.width, title.height + BUTTON_TITLE_PADDING.height));
    }));
    return button;
}

// UI factories: texts, bitmap-font titles and buttons in the layer's look (one default font, two named text
// colours, four bitmap-font kinds, two button kinds). Every call makes a new node for the caller to add.
#pragma once

#include "engine/Label.h"
#include "engine/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

class UIHelper {
public:
    static constexpr engine::Color3B COLOR_1{114, 64, 22};   // dark brown: names and nicknames
    static constexpr engine::Color3B COLOR_2{240, 204, 151}; // light tan: the raid's name

    // Bitmap-font kinds.
    static constexpr int BMF_TITLE = 1;
    static constexpr int BMF_BUTTON = 2;
    static constexpr int BMF_UI = 3;
    static constexpr int BMF_GAME_SPELL = 4;

    // Button kinds; every value other than BUTTON_NORMAL gets the blue images.
    static constexpr int BUTTON_NORMAL = 0;
    static constexpr int BUTTON_BLUE = 1;

    // Colour of a factory button's title.
    static constexpr engine::Color3B BUTTON_TITLE_COLOR{255, 226, 110};
    // Cap insets of a factory button's 9-slice images.
    static constexpr engine::Rect BUTTON_CAP_INSETS{40, 20, 50, 20};
    // Padding the title fit adds around the rendered title.
    static constexpr engine::Size BUTTON_TITLE_PADDING{80, 34};

    static std::string getFontName() { return "fonts/Arial.ttf"; }
    // The .fnt file of a bitmap-font kind; any other kind raises "unsupport param2".
    static std::string bmfFontFile(int kind);

    // A bitmap-font label of the text in the kind's font; any other kind raises "unsupport param2".
    static engine::LabelPtr createBMFText(const std::string& text, int kind);
    // A text widget in the default font; no colour is set on it.
    static engine::ui::TextPtr createText(const std::string& text = "", float fontSize = 20);
    // A 9-slice button with a title in the default font. Until its first frame in the running scene it has
    // its normal image's size; then, once, it fits its rendered title plus BUTTON_TITLE_PADDING.
    static engine::ui::ButtonPtr createButton(const std::string& text, float fontSize = 20, int kind = BUTTON_NORMAL);
};

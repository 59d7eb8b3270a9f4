// The default text measure of the ellipsis cut: the width of a system-font label of the engine.
#include "shared/StringUtils.h"

#include "engine/Label.h"

// Width of the text as the engine lays out a system-font label.
float defaultSystemFontWidth(const std::string& text, const std::string& fontName, float fontSize) {
    auto label = engine::Label::createWithSystemFont(text, fontName, fontSize);
    return label->getContentSize().width;
}

// Text widget over a label.
#include "engine/ui/Text.h"

namespace engine::ui {

// Each setter changes the child label and then calls textChanged, which brings label and widget
// back to one size. With ignoreSize_ on, the widget takes the label's measured size; with it off,
// the widget's own size becomes the label's dimensions. Both ways end in onSizeChanged, which
// centres the label.
TextPtr Text::create() { return createNode<Text>(); }

TextPtr Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createNode<Text>(text, fontName, fontSize);
}

bool Text::init() { return init("", "", 10.f); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    fontName_ = fontName;
    fontSize_ = fontSize;
    label_ = Label::createWithSystemFont(text, fontName, fontSize);
    Node::addChild(label_, -1);
    textChanged();
    return true;
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    textChanged();
}

void Text::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    label_->setSystemFontName(fontName);
    textChanged();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    label_->setSystemFontSize(size);
    textChanged();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size);
    textChanged();
}

void Text::textChanged() {
    if (ignoreSize_) {
        updateContentSizeWithTextureSize(label_->getContentSize());
    } else {
        onSizeChanged();
    }
}

void Text::onSizeChanged() {
    // A size change can arrive before init has made the label; there is nothing to lay out then.
    if (!label_) return;
    if (!ignoreSize_) label_->setDimensions(contentSize_);
    label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

} // namespace engine::ui

// A text widget: a label (a font file or a system font name) whose rendered size is the widget's size, or,
// with a set size, a text area that wraps inside it by its alignment.
#pragma once

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text;
using TextPtr = std::shared_ptr<Text>;

class Text : public Widget {
public:
    // Empty, system font, size 10.
    static TextPtr create();
    static TextPtr create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Characters (code points).
    size_t getStringLength() const { return label_->getStringLength(); }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    void setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
    void setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }
    // A fixed area: the text wraps inside it (height 0: the height follows the lines).
    void setTextAreaSize(const Size& size);

    const LabelPtr& getVirtualRenderer() const { return label_; }
    Size getVirtualRendererSize() const override { return label_ ? label_->getContentSize() : Size(); }
    std::string getDescription() const override { return "Text"; }

protected:
    Text() = default;
    friend class Node;
    void onSizeChanged() override;
    void textChanged();

    LabelPtr label_;
    std::string fontName_;
    float fontSize_ = 10.f;
};

} // namespace engine::ui

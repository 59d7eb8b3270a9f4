// A one-line text input. The keyboard (the host's, or a test) types through insertText/deleteBackward;
// a tap on the field attaches it to the keyboard (one field at a time). Optional limit on the number of
// characters (UTF-8 code points), placeholder while empty, optional background image stretched to the
// field's size. In password mode the field shows one password character per typed character; the typed
// text is never drawn, logged or put into the widget's description.
#pragma once

#include "engine/Label.h"
#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextField;
using TextFieldPtr = std::shared_ptr<TextField>;

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    // The label of the keyboard's return key; pressing it ("\n" typed) detaches the field.
    enum class ReturnType { DEFAULT, DONE, SEND, SEARCH, GO };
    using TextFieldCallback = std::function<void(Widget* sender, EventType type)>;

    static TextFieldPtr create();
    static TextFieldPtr create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Cut to the length limit when one is on.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;

    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextHorizontalAlignment(TextHAlignment h);
    void setTextVerticalAlignment(TextVAlignment v);

    // The limit counts characters, not bytes. Setting a length alone does not switch the limit on.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(size_t length);
    size_t getMaxLength() const { return maxLength_; }

    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }
    // One character shown per typed character; "*" by default. Only its first character is used.
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return passwordChar_; }

    // Drawn as a 9-slice of the field's size; an empty name removes it.
    void setBackgroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const ImagePart& getBackgroundImage() const { return background_; }

    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }

    // Keyboard. Typing works on any field; a host keyboard types into getAttachedField().
    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }
    static TextFieldPtr getAttachedField();
    // Inserts at the end, up to the limit; a "\n" ends the input (return key) and detaches the field.
    void insertText(const std::string& text);
    // Removes the last character.
    void deleteBackward();

    void addEventListener(TextFieldCallback callback) { fieldCallback_ = std::move(callback); }

    // The label as drawn: the placeholder, the text, or password characters.
    const LabelPtr& getVirtualRenderer() const { return label_; }
    Size getVirtualRendererSize() const override { return label_ ? label_->getContentSize() : Size(); }
    std::string getDescription() const override { return "TextField"; }

    void onExit() override;

protected:
    TextField() = default;
    friend class Node;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    void refreshLabel();
    void fireFieldEvent(EventType type);

    LabelPtr label_;
    ImagePart background_;
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 10.f;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{166, 166, 166, 255};
    bool maxLengthEnabled_ = false;
    size_t maxLength_ = 0;
    bool password_ = false;
    std::string passwordChar_ = "*";
    ReturnType returnType_ = ReturnType::DEFAULT;
    bool attached_ = false;
    TextFieldCallback fieldCallback_;
};

} // namespace engine::ui

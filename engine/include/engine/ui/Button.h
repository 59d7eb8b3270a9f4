// A push button: normal, pressed and disabled images (any may be missing), drawn plain or as 9-slices, and
// a title label centred on it. Pressed shows while a touch is on it; not bright (or disabled) shows the
// disabled image (the normal one when there is none) and takes no touches.
#pragma once

#include "engine/Label.h"
#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button;
using ButtonPtr = std::shared_ptr<Button>;

class Button : public Widget {
public:
    // Without images; the size follows the title (or is set).
    static ButtonPtr create();
    // Empty names mean no such image. A missing file or frame raises an EngineError.
    static ButtonPtr create(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    // Replaces that image; an empty name removes it.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const ImagePart& getNormalImage() const { return normal_; }
    const ImagePart& getPressedImage() const { return pressed_; }
    const ImagePart& getDisabledImage() const { return disabled_; }
    // Size of the normal image (zero without one).
    Size getNormalTextureSize() const { return normal_.getNaturalSize(); }
    // The image node drawn now (normal, pressed or disabled).
    Node* getShownRenderer() const;

    // 9-slices stretch to the button's size; turning them on makes the size settable (it keeps the size
    // the button has at that moment until set).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    // One cap-inset rectangle for all three images.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_->getString(); }
    // A font file (".ttf") or a system font name.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    const LabelPtr& getTitleRenderer() const { return title_; }
    // The rendered size of the title.
    Size getTitleRendererSize() const { return title_->getContentSize(); }

    // The normal image's size; without a normal image, the title's size when there is a title.
    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "Button"; }

protected:
    Button() = default;
    friend class Node;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void showOnly(const ImagePart* part);
    void afterImageChange();
    void loadPart(ImagePart& part, const std::string& name, TextureResType type);

    ImagePart normal_, pressed_, disabled_;
    LabelPtr title_;
    std::string titleFont_;
    float titleSize_ = 14.f;
    Color3B titleColor_ = Color3B::WHITE;
    bool scale9_ = false;
    bool prevIgnoreSize_ = true;
    Rect capInsets_;
};

} // namespace engine::ui

// Button: image states, 9-slice sizing and the title.
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {
// Shows one of three images, for the normal, pressed and disabled states, with a title label
// centred on them. Loading goes through loadPart, which renews the content size and then the press
// look. The press callbacks choose the image through showOnly, and onSizeChanged lays out the
// images and the title from contentSize_.
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
} // namespace

ButtonPtr Button::create() { return createNode<Button>(); }

ButtonPtr Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         TextureResType type) {
    auto button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    normal_.attach(*this, kImageZ);
    pressed_.attach(*this, kImageZ);
    disabled_.attach(*this, kImageZ);
    title_ = Label::createWithSystemFont("", titleFont_, titleSize_);
    Node::addChild(title_, kTitleZ);
    setTouchEnabled(true);
    updatePressLook();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::afterImageChange() {
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    updatePressLook();
}

// The button is brought up to date also when the image is missing and the error passes on.
void Button::loadPart(ImagePart& part, const std::string& name, TextureResType type) {
    try {
        part.load(name, type);
    } catch (...) {
        afterImageChange();
        throw;
    }
    afterImageChange();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) { loadPart(normal_, name, type); }
void Button::loadTexturePressed(const std::string& name, TextureResType type) { loadPart(pressed_, name, type); }
void Button::loadTextureDisabled(const std::string& name, TextureResType type) { loadPart(disabled_, name, type); }

Size Button::getVirtualRendererSize() const {
    // A button with a title but no normal image is measured by its title. title_ is null until
    // init creates it, hence the test.
    if (!normal_.isLoaded() && title_ && !title_->getString().empty()) return title_->getContentSize();
    return normal_.getNaturalSize();
}

Node* Button::getShownRenderer() const {
    for (const ImagePart* p : {&normal_, &pressed_, &disabled_})
        if (p->isShown() && p->isLoaded()) return p->getRenderer();
    return nullptr;
}

void Button::setScale9Enabled(bool enabled) {
    // Enabling twice must not reach the lines below: the second pass would save the already
    // cleared ignoreSize_ and lose the setting to be restored on disabling.
    if (enabled == scale9_) return;
    scale9_ = enabled;
    for (ImagePart* p : {&normal_, &pressed_, &disabled_}) p->setScale9Enabled(enabled);
    if (enabled) {
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
    updatePressLook();
}

void Button::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    for (ImagePart* p : {&normal_, &pressed_, &disabled_}) p->setCapInsets(capInsets);
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    title_->setString(text);
    // When the size follows the content, the new text may change it. With a fixed size only the
    // layout is renewed, which centres the title again.
    if (ignoreSize_) {
        updateContentSizeWithTextureSize(getVirtualRendererSize());
    } else {
        onSizeChanged();
    }
}

void Button::setTitleFontName(const std::string& fontName) {
    titleFont_ = fontName;
    title_->setSystemFontName(fontName);
    // Setting the same text again runs the sizing above, since a new font changes the label's
    // measurements.
    setTitleText(title_->getString());
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    title_->setSystemFontSize(size);
    setTitleText(title_->getString());
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    title_->setTextColor(Color4B{color.r, color.g, color.b, 255});
}

void Button::showOnly(const ImagePart* part) {
    // Parts are compared by address, so exactly the one passed in is shown and the other two are
    // hidden.
    for (ImagePart* p : {&normal_, &pressed_, &disabled_}) p->setShown(p == part);
}

void Button::onPressStateChangedToNormal() { showOnly(&normal_); }

// Without a pressed image the normal one stays, so the button does not vanish while held down.
void Button::onPressStateChangedToPressed() { showOnly(pressed_.isLoaded() ? &pressed_ : &normal_); }

void Button::onPressStateChangedToDisabled() { showOnly(disabled_.isLoaded() ? &disabled_ : &normal_); }

void Button::onSizeChanged() {
    // Images keep their natural size only when 9-slice is off and the size follows the content;
    // otherwise they are laid out to contentSize_.
    const bool natural = !scale9_ && ignoreSize_;
    for (ImagePart* p : {&normal_, &pressed_, &disabled_}) p->layout(contentSize_, natural);
    // The title is placed at the middle: a 200 by 80 button puts it at (100, 40).
    if (title_) title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

} // namespace engine::ui

// Text field: UTF-8 aware editing, length limit, password display and the keyboard attachment.
#include "engine/ui/TextField.h"

#include "engine/Error.h"

namespace engine::ui {

namespace {

// Keeps the typed text in text_ and shows it, a mask or the placeholder through one label. Edits
// and look changes go through refreshLabel, which also settles the size. Lengths count UTF-8
// characters, not bytes. At most one field is held in g_attached: attaching a field first detaches
// the one before, and leaving the scene detaches too.
std::weak_ptr<Node> g_attached; // the field the keyboard types into

// UTF-8 continuation bytes have the top bits 10: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts code points by their first bytes, so a letter with a separate combining mark counts as
// two. The bytes are not checked for being valid UTF-8.
size_t countChars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// The first `chars` characters of s.
std::string firstChars(const std::string& s, size_t chars) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The cut falls just before the first byte of the next character, so none is split. For
        // bytes 61 C3 A9 62 and chars 2, n is 2 after C3, A9 is passed over, and 62 at index 3
        // ends the copy: 61 C3 A9.
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            if (n == chars) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

std::string firstChar(const std::string& s) { return firstChars(s, 1); }

} // namespace

TextFieldPtr TextField::create() { return createNode<TextField>(); }

TextFieldPtr TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return createNode<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() { return init("", "", 10.f); }

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    placeholder_ = placeholder;
    fontName_ = fontName;
    fontSize_ = fontSize;
    background_.attach(*this, -2);
    background_.setScale9Enabled(true);
    // One line: centred vertically in a field of set size.
    label_ = Label::createWithSystemFont("", fontName, fontSize, Size(), TextHAlignment::LEFT, TextVAlignment::CENTER);
    Node::addChild(label_, -1);
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

size_t TextField::getStringLength() const { return countChars(text_); }

// Cuts to the limit without firing a field event; INSERT_TEXT comes from insertText.
void TextField::setString(const std::string& text) {
    text_ = maxLengthEnabled_ ? firstChars(text, maxLength_) : text;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    label_->setSystemFontName(fontName);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setSystemFontSize(size);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
void TextField::setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Setting the text to itself applies the limit at once. Characters cut here do not come back
    // when the limit is raised or turned off.
    if (enabled) setString(text_);
}

void TextField::setMaxLength(size_t length) {
    maxLength_ = length;
    if (maxLengthEnabled_) setString(text_);
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    refreshLabel();
}

void TextField::setPasswordStyleText(const std::string& styleText) {
    std::string c = firstChar(styleText);
    // The mask is one whole character, possibly several bytes long; an empty style falls back to
    // "*".
    passwordChar_ = c.empty() ? "*" : c;
    refreshLabel();
}

void TextField::setBackgroundImage(const std::string& name, TextureResType type) {
    try {
        background_.load(name, type);
    } catch (...) {
        // The layout is redone after a failed load too, before the error goes on to the caller.
        onSizeChanged();
        throw;
    }
    onSizeChanged();
}

void TextField::refreshLabel() {
    if (!label_) return;
    // Emptiness is tested before password_, so a placeholder stays readable in a password field.
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else if (password_) {
        std::string shown;
        // One mask character for each character of text, not each byte: the three bytes 61 C3 A9
        // show as two.
        for (size_t i = 0, n = countChars(text_); i < n; ++i) shown += passwordChar_;
        label_->setString(shown);
        label_->setTextColor(textColor_);
    } else {
        label_->setString(text_);
        label_->setTextColor(textColor_);
    }
    if (ignoreSize_) {
        updateContentSizeWithTextureSize(label_->getContentSize());
    } else {
        onSizeChanged();
    }
}

void TextField::onSizeChanged() {
    if (!label_) return;
    if (!ignoreSize_) label_->setDimensions(contentSize_);
    label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    background_.layout(contentSize_, false);
}

void TextField::attachWithIME() {
    // Detach and attach callbacks may drop the last outside reference to this field, so it is held
    // until the end.
    NodePtr hold = shared_from_this();
    if (attached_) return;
    if (NodePtr other = g_attached.lock()) {
        // The earlier field gets its DETACH_WITH_IME event before this one is marked attached.
        if (auto* field = dynamic_cast<TextField*>(other.get()); field && field != this) field->detachWithIME();
    }
    attached_ = true;
    g_attached = weak_from_this();
    fireFieldEvent(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    NodePtr hold = shared_from_this();
    // Cleared before the event fires, so a callback that detaches again returns at once.
    attached_ = false;
    if (g_attached.lock().get() == this) g_attached.reset();
    fireFieldEvent(EventType::DETACH_WITH_IME);
}

// The weak pointer gives null when no field is attached or the attached one has been destroyed.
TextFieldPtr TextField::getAttachedField() { return std::dynamic_pointer_cast<TextField>(g_attached.lock()); }

void TextField::insertText(const std::string& text) {
    NodePtr hold = shared_from_this();
    size_t nl = text.find('\n');
    // Text up to the first line break is typed and the rest is dropped. Without a break nl is npos
    // and substr takes the whole string.
    std::string typed = text.substr(0, nl);
    if (maxLengthEnabled_) {
        size_t have = countChars(text_);
        // With maxLength_ 5 and 3 characters present, "abcd" is cut to "ab". The >= test comes
        // first because the unsigned subtraction would wrap below zero.
        typed = have >= maxLength_ ? std::string() : firstChars(typed, maxLength_ - have);
    }
    if (!typed.empty()) {
        text_ += typed;
        refreshLabel();
        fireFieldEvent(EventType::INSERT_TEXT);
    }
    // A line break acts as "done": the field detaches after its INSERT_TEXT event.
    if (nl != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    NodePtr hold = shared_from_this();
    size_t i = text_.size();
    while (i > 0 && isContinuation(static_cast<unsigned char>(text_[i - 1]))) --i;
    // The loop leaves i just past the last character's lead byte. For 61 C3 A9, i goes from 3 to 2
    // and erase(1) leaves 61. If there are just continuation bytes, i reaches 0 and the text is
    // cleared.
    text_.erase(i > 0 ? i - 1 : 0);
    refreshLabel();
    fireFieldEvent(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
    // The ENDED and click callbacks run before the field attaches.
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::onExit() {
    detachWithIME();
    Widget::onExit();
}

void TextField::fireFieldEvent(EventType type) {
    if (!fieldCallback_) return;
    // Calls a copy, so the callback can be replaced while it runs.
    TextFieldCallback cb = fieldCallback_;
    guardCall([&] { cb(this, type); });
}

} // namespace engine::ui

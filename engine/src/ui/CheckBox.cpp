// Check box: images per state and the selection events of taps.
#include "engine/ui/CheckBox.h"

#include "engine/Error.h"

namespace engine::ui {

// Stacks a box image and a mark image, each with variants by state, and flips selected_ on each
// tap. updateLook alone decides which images show, from selected_, bright_, highlighted_ and what
// is loaded, so whatever changes these has to call it. Loads pass through loadPart, which renews
// size and look even when the image fails. Only a tap reports to checkCallback_; setSelected
// changes the state silently.
CheckBoxPtr CheckBox::create() { return createNode<CheckBox>(); }

CheckBoxPtr CheckBox::create(const std::string& box, const std::string& mark, TextureResType type) {
    return create(box, "", mark, "", "", type);
}

CheckBoxPtr CheckBox::create(const std::string& box, const std::string& boxPressed, const std::string& mark,
                             const std::string& boxDisabled, const std::string& markDisabled, TextureResType type) {
    auto cb = create();
    cb->loadTextures(box, boxPressed, mark, boxDisabled, markDisabled, type);
    return cb;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    ignoreSize_ = true;
    box_.attach(*this, -2);
    boxPressed_.attach(*this, -2);
    boxDisabled_.attach(*this, -2);
    // The marks get a higher order than the boxes, so that they lie over them.
    mark_.attach(*this, -1);
    markDisabled_.attach(*this, -1);
    setTouchEnabled(true);
    updateLook();
    return true;
}

void CheckBox::loadPart(ImagePart& part, const std::string& name, TextureResType type) {
    try {
        part.load(name, type);
    } catch (...) {
        updateContentSizeWithTextureSize(getVirtualRendererSize());
        updateLook();
        throw;
    }
    updateContentSizeWithTextureSize(getVirtualRendererSize());
    updateLook();
}

void CheckBox::loadTextures(const std::string& box, const std::string& boxPressed, const std::string& mark,
                            const std::string& boxDisabled, const std::string& markDisabled, TextureResType type) {
    loadTextureBackGround(box, type);
    loadTextureBackGroundSelected(boxPressed, type);
    loadTextureFrontCross(mark, type);
    loadTextureBackGroundDisabled(boxDisabled, type);
    loadTextureFrontCrossDisabled(markDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& n, TextureResType t) { loadPart(box_, n, t); }
void CheckBox::loadTextureBackGroundSelected(const std::string& n, TextureResType t) { loadPart(boxPressed_, n, t); }
void CheckBox::loadTextureFrontCross(const std::string& n, TextureResType t) { loadPart(mark_, n, t); }
void CheckBox::loadTextureBackGroundDisabled(const std::string& n, TextureResType t) { loadPart(boxDisabled_, n, t); }
void CheckBox::loadTextureFrontCrossDisabled(const std::string& n, TextureResType t) { loadPart(markDisabled_, n, t); }

void CheckBox::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateLook();
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    selected_ = !selected_;
    updateLook();
    if (!checkCallback_) return;
    // The callback may drop the last outside reference to this box or replace checkCallback_. The
    // extra reference and the copied function keep both alive until the call returns.
    NodePtr hold = shared_from_this();
    CheckBoxCallback cb = checkCallback_;
    // Taken after the flip, so the event names the new state: a tap on an unselected box reports
    // SELECTED.
    EventType type = selected_ ? EventType::SELECTED : EventType::UNSELECTED;
    guardCall([&] { cb(this, type); });
}

void CheckBox::updateLook() {
    const bool disabled = !bright_;
    const ImagePart* boxShown = &box_;
    if (disabled && boxDisabled_.isLoaded()) {
        boxShown = &boxDisabled_;
    } else if (!disabled && highlighted_ && boxPressed_.isLoaded()) {
        boxShown = &boxPressed_;
    }
    for (ImagePart* p : {&box_, &boxPressed_, &boxDisabled_}) p->setShown(p == boxShown);
    // The plain mark stands in when no disabled mark is loaded, so a selected box still reads as
    // selected while disabled. At most one of the two marks is shown, and neither when unselected.
    const bool disabledMark = disabled && markDisabled_.isLoaded();
    mark_.setShown(selected_ && !disabledMark);
    markDisabled_.setShown(selected_ && disabledMark);
}

void CheckBox::onSizeChanged() {
    const bool natural = ignoreSize_;
    // Hidden parts are laid out too, so updateLook can switch between them without a new layout.
    for (ImagePart* p : {&box_, &boxPressed_, &boxDisabled_, &mark_, &markDisabled_}) p->layout(contentSize_, natural);
}

} // namespace engine::ui

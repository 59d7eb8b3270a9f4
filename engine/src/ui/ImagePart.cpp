// A widget's image: loading from file or frame, sprite or 9-slice, placement in the widget's box.
#include "engine/ui/ImagePart.h"

#include "engine/Error.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace engine::ui {

// Keeps one image in two child nodes, a plain sprite and a 9-slice, and shows at most one of them.
// load() and setScale9Enabled() push the state to both nodes through apply(), and layout() then
// fits them to the widget's box. load() also works before attach(), in which case it just resolves
// the frame.
void ImagePart::attach(Node& owner, int localZOrder) {
    sprite_ = Sprite::create();
    slice_ = Scale9Sprite::create();
    owner.Node::addChild(sprite_, localZOrder);
    owner.Node::addChild(slice_, localZOrder);
    apply();
}

void ImagePart::load(const std::string& name, TextureResType type) {
    // The old image is dropped before the lookup, so a load that throws leaves the part empty, and
    // an empty name simply unloads.
    frame_ = nullptr;
    name_.clear();
    type_ = type;
    apply();
    if (name.empty()) return;
    SpriteFramePtr frame;
    if (type == TextureResType::PLIST) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) throw EngineError("sprite frame not found: " + name);
    } else {
        TexturePtr tex = TextureCache::getInstance()->addImage(name);
        frame = SpriteFrame::create(tex, Rect(Vec2(), tex->getContentSize()));
        frame->name = name;
    }
    frame_ = frame;
    name_ = name;
    apply();
}

Size ImagePart::getNaturalSize() const { return frame_ ? frame_->originalSize : Size(); }

void ImagePart::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    apply();
}

void ImagePart::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    if (slice_) slice_->setCapInsets(capInsets);
}

void ImagePart::apply() {
    // Before attach() there are no nodes; the values wait in the fields until attach() applies
    // them.
    if (!sprite_) return;
    sprite_->setSpriteFrame(frame_);
    slice_->setSpriteFrame(frame_, capInsets_);
    sprite_->setVisible(shown_ && !scale9_);
    slice_->setVisible(shown_ && scale9_);
}

void ImagePart::layout(const Size& size, bool natural) {
    if (!sprite_) return;
    Vec2 centre(size.width / 2, size.height / 2);
    sprite_->setPosition(centre);
    slice_->setPosition(centre);
    Size own = getNaturalSize();
    if (natural || !frame_) {
        sprite_->setScale(1.f);
        slice_->setPreferredSize(frame_ ? slice_->getOriginalSize() : Size());
        return;
    }
    // The 9-slice takes the box as its preferred size, while the sprite is scaled: a frame 50 wide
    // in a box 200 wide gets scale 4. A zero extent keeps scale 1 to avoid dividing by zero.
    slice_->setPreferredSize(size);
    sprite_->setScaleX(own.width > 0 ? size.width / own.width : 1.f);
    sprite_->setScaleY(own.height > 0 ? size.height / own.height : 1.f);
}

void ImagePart::setShown(bool shown) {
    shown_ = shown;
    if (!sprite_) return;
    sprite_->setVisible(shown_ && !scale9_);
    slice_->setVisible(shown_ && scale9_);
}

Node* ImagePart::getRenderer() const { return scale9_ ? static_cast<Node*>(slice_.get()) : sprite_.get(); }

} // namespace engine::ui

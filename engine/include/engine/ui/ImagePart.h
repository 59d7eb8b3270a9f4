// One image of a widget (a button's normal image, a check box's mark, ...): an image file or a frame of the
// sprite-frame cache, drawn as a plain sprite or as a 9-slice, centred in the widget's box.
#pragma once

#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

class ImagePart {
public:
    // Makes the renderers and adds them to the owner at that local z-order.
    void attach(Node& owner, int localZOrder);
    // An empty name leaves the part without an image. A missing file or frame raises an EngineError
    // naming it; the part is then without an image.
    void load(const std::string& name, TextureResType type);
    bool isLoaded() const { return frame_ != nullptr; }
    const std::string& getName() const { return name_; }
    TextureResType getResType() const { return type_; }
    const SpriteFramePtr& getFrame() const { return frame_; }
    // The image's own size (zero without an image).
    Size getNaturalSize() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }

    // Centres the image in a box of `size`: at its own size when `natural`, else stretched to the box
    // (a 9-slice by its cap insets, a sprite by scaling).
    void layout(const Size& size, bool natural);
    void setShown(bool shown);
    bool isShown() const { return shown_; }

    const SpritePtr& getSprite() const { return sprite_; }
    const Scale9SpritePtr& getScale9Sprite() const { return slice_; }
    // The node that draws the image now.
    Node* getRenderer() const;

private:
    void apply();

    SpritePtr sprite_;
    Scale9SpritePtr slice_;
    SpriteFramePtr frame_;
    std::string name_;
    TextureResType type_ = TextureResType::LOCAL;
    bool scale9_ = false;
    bool shown_ = true;
    Rect capInsets_;
};

} // namespace engine::ui

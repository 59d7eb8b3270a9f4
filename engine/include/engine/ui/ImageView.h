// An image widget: an image file or a frame of the sprite-frame cache, plain or as a 9-slice. It takes no
// touches until touch is enabled; with swallowing off, a scroll view beneath it still scrolls.
#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView;
using ImageViewPtr = std::shared_ptr<ImageView>;

class ImageView : public Widget {
public:
    // Without an image (zero size).
    static ImageViewPtr create();
    // A missing file or frame raises an EngineError.
    static ImageViewPtr create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Replaces the image; an empty name removes it.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const ImagePart& getImage() const { return image_; }
    // The image node (a Sprite, or a Scale9Sprite with 9-slicing on).
    Node* getVirtualRenderer() const { return image_.getRenderer(); }

    // Turning it on makes the size settable (it keeps the present size until set).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return image_.isScale9Enabled(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return image_.getCapInsets(); }

    Size getVirtualRendererSize() const override { return image_.getNaturalSize(); }
    std::string getDescription() const override { return "ImageView"; }

protected:
    ImageView() = default;
    friend class Node;
    void onSizeChanged() override;

    ImagePart image_;
    bool prevIgnoreSize_ = true;
};

} // namespace engine::ui

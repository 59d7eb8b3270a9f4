// A 9-slice sprite: the image is cut by its cap-inset rectangle (the stretchable middle, in the image's
// pixels from its top-left) into corners that keep their size, edges that stretch along one axis and a
// centre that stretches along both. An empty cap-inset rectangle (zero width or height) cuts the image
// into centred thirds. Setting the preferred or content size stretches the middle; when the size is
// smaller than the corners, the corners shrink in proportion. A trimmed sheet frame is sliced as its
// trimmed rectangle.
#pragma once

#include "engine/Sprite.h"

#include <memory>
#include <string>

namespace engine {

class Scale9Sprite;
using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

class Scale9Sprite : public Node {
public:
    // Empty: draws nothing until given an image.
    static Scale9SpritePtr create();
    // Image files are resolved through FileUtils; throws EngineError when missing or undecodable.
    static Scale9SpritePtr create(const std::string& imagePath);
    static Scale9SpritePtr create(const std::string& imagePath, const Rect& capInsets);
    // A rectangle of an image file (texture pixels) with cap insets inside that rectangle.
    static Scale9SpritePtr create(const std::string& imagePath, const Rect& rect, const Rect& capInsets);
    static Scale9SpritePtr createWithSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets = Rect());
    // Throws EngineError naming a missing frame.
    static Scale9SpritePtr createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());

    bool init() override;
    // Shows the frame at its own size (the preferred size is reset to it).
    void setSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets = Rect());
    const SpriteFramePtr& getSpriteFrame() const { return frame_; }

    void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // Distances of the cap-inset rectangle from each edge of the image.
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    // All four at once.
    void setInsets(float left, float top, float right, float bottom);
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;

    // The drawn size; same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return contentSize_; }
    // The image's own size.
    Size getOriginalSize() const;

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;
    friend class Node; // Node::createNode

    // The cap-inset rectangle in use: the given one clipped to the image, or the centred third.
    Rect effectiveInsets() const;

    SpriteFramePtr frame_;
    Rect capInsets_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace engine

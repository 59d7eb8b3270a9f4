// A textured node: a whole image, a rectangle of one, or a sheet frame (possibly trimmed and rotated).
// Content size is the frame's untrimmed size; the anchor point is the centre.
#pragma once

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include <memory>
#include <string>

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite : public Node {
public:
    // Empty sprite: no texture, zero size, draws nothing.
    static SpritePtr create();
    // The whole image file (resolved through FileUtils); throws EngineError when missing or undecodable.
    static SpritePtr create(const std::string& imagePath);
    // A rectangle of an image file, in texture pixels from its top-left.
    static SpritePtr create(const std::string& imagePath, const Rect& rect);
    static SpritePtr createWithTexture(const TexturePtr& texture);
    static SpritePtr createWithTexture(const TexturePtr& texture, const Rect& rect, bool rotated = false);
    // nullptr frame gives an empty sprite.
    static SpritePtr createWithSpriteFrame(const SpriteFramePtr& frame);
    // Looks the frame up in the sprite-frame cache; throws EngineError naming a missing frame.
    static SpritePtr createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(const TexturePtr& texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(const SpriteFramePtr& frame);

    // Shows the frame: texture, rectangle, rotation, trim offset; content size becomes its untrimmed size.
    // nullptr empties the sprite.
    void setSpriteFrame(const SpriteFramePtr& frame);
    // By name from the sprite-frame cache; throws EngineError naming a missing frame.
    void setSpriteFrame(const std::string& frameName);
    // The frame shown (made from texture and rectangle when the sprite was not given one); nullptr if empty.
    SpriteFramePtr getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFramePtr& frame) const;

    // Shows the whole texture when no rectangle was set yet; keeps the rectangle otherwise.
    void setTexture(const TexturePtr& texture);
    void setTexture(const std::string& imagePath);
    const TexturePtr& getTexture() const { return texture_; }
    // Rectangle of the texture in texture pixels (top-left origin); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Offset of the drawn (trimmed) rectangle's lower-left corner inside the content box.
    Vec2 getOffsetPosition() const;

    // Mirrors the image (not the children).
    void setFlippedX(bool flipped) {
        flipX_ = flipped;
        invalidateSubtreeBounds();
    }
    void setFlippedY(bool flipped) {
        flipY_ = flipped;
        invalidateSubtreeBounds();
    }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // Draws only the part of the image inside `region` (node space of this sprite), with the given tint
    // and program (nullptr: this sprite's own). Used by nodes that show part of a sprite.
    void drawRegion(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& region, Color4B color,
                    const ShaderProgram* program) const;

    // Texture rectangle of `part` of a frame whose texture rectangle is `frameRect`; `part` is in the
    // frame's upright pixels from its top-left. The result is rotated like the frame.
    static Rect subTextureRect(const Rect& frameRect, bool rotated, const Rect& part);

protected:
    Sprite() = default;
    friend class Node; // Node::createNode
    // The drawn (trimmed) rectangle, which a trim offset or a content size smaller than the rectangle
    // puts partly outside the content box.
    std::optional<Rect> getDrawnRect() const override { return Rect(getOffsetPosition(), rect_.size); }

    TexturePtr texture_;
    SpriteFramePtr frame_; // the frame given, when one was
    Rect rect_;
    bool rotated_ = false;
    Vec2 trimOffset_; // of the trimmed centre from the untrimmed centre, y up
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace engine

// Sprite: draws its texture rectangle (trimmed frame) inside its content box, tinted by its displayed
// colour and opacity, through its shader program and blend function.
#include "engine/Sprite.h"

#include "engine/Error.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

namespace {

// Shows a rectangle of a texture at its own pixel size, placed inside a content box that may be
// larger because the sheet trimmed transparent borders. The factories and setters fill texture_,
// rect_, rotated_ and trimOffset_ together and then set the content size. frame_ is only kept
// while those fields still match the frame they came from; changing the texture or rectangle
// directly clears it. Drawing goes from draw to drawRegion, which clips to the image, maps the
// clipped part to texture pixels through subTextureRect and submits one quad.
SpriteFramePtr frameByName(const std::string& name) {
    auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) throw EngineError("sprite frame not found: " + name);
    return frame;
}

} // namespace

SpritePtr Sprite::create() { return createNode<Sprite>(); }

SpritePtr Sprite::create(const std::string& imagePath) {
    return createWithTexture(TextureCache::getInstance()->addImage(imagePath));
}

SpritePtr Sprite::create(const std::string& imagePath, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(imagePath), rect);
}

// A null texture is accepted and yields an empty rectangle, which draws nothing.
SpritePtr Sprite::createWithTexture(const TexturePtr& texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return createWithTexture(texture, rect);
}

SpritePtr Sprite::createWithTexture(const TexturePtr& texture, const Rect& rect, bool rotated) {
    auto sprite = create();
    if (sprite) sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}

SpritePtr Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
    auto sprite = create();
    if (sprite) sprite->initWithSpriteFrame(frame);
    return sprite;
}

SpritePtr Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(frameByName(frameName));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(const TexturePtr& texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    frame_ = nullptr;
    rect_ = rect;
    rotated_ = rotated;
    trimOffset_ = {};
    // Rectangle and trim can alter the drawn area even if the content size stays equal, so the
    // bounds are invalidated explicitly.
    invalidateSubtreeBounds();
    setContentSize(rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(const SpriteFramePtr& frame) {
    setSpriteFrame(frame);
    return true;
}

// A null frame resets the sprite to an empty one of zero size. Otherwise the content size becomes
// the untrimmed size, so layout and anchor behave as if the borders had never been cut away.
void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    if (!frame) {
        texture_ = nullptr;
        frame_ = nullptr;
        rect_ = {};
        rotated_ = false;
        trimOffset_ = {};
        invalidateSubtreeBounds();
        setContentSize({});
        return;
    }
    texture_ = frame->texture;
    frame_ = frame;
    rect_ = frame->rect;
    rotated_ = frame->rotated;
    trimOffset_ = frame->offset;
    invalidateSubtreeBounds();
    Size full = frame->originalSize;
    // A frame filled in by hand may lack an original size; the trimmed size then stands in for it.
    if (!(full.width > 0.f) || !(full.height > 0.f)) full = frame->rect.size;
    setContentSize(full);
}

void Sprite::setSpriteFrame(const std::string& frameName) { setSpriteFrame(frameByName(frameName)); }

// After a direct texture or rectangle change there is no stored frame, so a new one is built from
// the current state on each call. Compare such frames with isFrameDisplayed, not by pointer.
SpriteFramePtr Sprite::getSpriteFrame() const {
    if (frame_) return frame_;
    if (!texture_) return nullptr;
    return SpriteFrame::create(texture_, rect_, rotated_, trimOffset_, contentSize_);
}

bool Sprite::isFrameDisplayed(const SpriteFramePtr& frame) const {
    return frame && frame->texture == texture_ && frame->rect == rect_ && frame->rotated == rotated_;
}

void Sprite::setTexture(const TexturePtr& texture) {
    // An existing rectangle survives a texture swap, so exchanging same-layout textures keeps the
    // visible part; only a sprite without a rectangle takes the whole new texture.
    bool hadRect = rect_.size.width > 0.f && rect_.size.height > 0.f;
    texture_ = texture;
    frame_ = nullptr;
    if (!hadRect && texture) setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setTexture(const std::string& imagePath) { setTexture(TextureCache::getInstance()->addImage(imagePath)); }

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    frame_ = nullptr;
    rect_ = rect;
    rotated_ = rotated;
    trimOffset_ = {};
    invalidateSubtreeBounds();
    setContentSize(untrimmedSize);
}

// Finds the lower-left corner of the trimmed image within the content box. trimOffset_ is the
// shift between the two centres: content 100x60, rectangle 80x40 and offset (5, -3) give (15, 7).
// A horizontal flip negates the x shift, giving 5 instead of 15.
Vec2 Sprite::getOffsetPosition() const {
    float ox = (contentSize_.width - rect_.size.width) / 2 + (flipX_ ? -trimOffset_.x : trimOffset_.x);
    float oy = (contentSize_.height - rect_.size.height) / 2 + (flipY_ ? -trimOffset_.y : trimOffset_.y);
    return {ox, oy};
}

// Both part and the returned size stay upright; only the origin is converted to the texture. For a
// rotated frame at (100, 50) sized 40x20, the part (10, 5, 8, 4) starts at (111, 60) and covers 4
// pixels across and 8 down there.
Rect Sprite::subTextureRect(const Rect& frameRect, bool rotated, const Rect& part) {
    if (!rotated)
        return Rect(frameRect.origin.x + part.origin.x, frameRect.origin.y + part.origin.y, part.size.width,
                    part.size.height);
    // Upright (x, y) lies at (height - y, x) of the rotated footprint.
    return Rect(frameRect.origin.x + frameRect.size.height - part.origin.y - part.size.height,
                frameRect.origin.y + part.origin.x, part.size.width, part.size.height);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    const Color3B& c = getDisplayedColor();
    Vec2 off = getOffsetPosition();
    drawRegion(renderer, nodeToWorld, Rect(off, rect_.size), Color4B{c.r, c.g, c.b, getDisplayedOpacity()},
               getShaderProgram().get());
}

// region is in node space with y upwards, and only its overlap with the image is drawn. A null
// program selects the sprite's own.
void Sprite::drawRegion(Renderer& renderer, const AffineTransform& nodeToWorld, const Rect& region, Color4B color,
                        const ShaderProgram* program) const {
    if (!texture_) return;
    const float rw = rect_.size.width, rh = rect_.size.height;
    if (!(rw > 0.f) || !(rh > 0.f)) return;
    const Vec2 off = getOffsetPosition();
    const float u0 = std::max(region.getMinX(), off.x), u1 = std::min(region.getMaxX(), off.x + rw);
    const float v0 = std::max(region.getMinY(), off.y), v1 = std::min(region.getMaxY(), off.y + rh);
    // Skips regions that miss the image or only touch its edge; the negated form also rejects NaN.
    if (!(u1 > u0) || !(v1 > v0)) return;
    // The part in upright frame pixels from the top-left; a flip mirrors which part of the image shows.
    const float px = flipX_ ? rw - (u1 - off.x) : u0 - off.x;
    // Node y runs up and frame y runs down. For the lower half of an image 20 high, v0 = 0 and v1
    // = 10 relative to the offset: unflipped, py is 10, the lower half of the picture; flipped, it
    // is 0, the upper half.
    const float py = flipY_ ? v0 - off.y : rh - (v1 - off.y);
    const Rect part(px, py, u1 - u0, v1 - v0);

    Renderer::TexturedQuad q;
    q.texture = texture_.get();
    q.texRect = subTextureRect(rect_, rotated_, part);
    q.rotated = rotated_;
    q.flipX = flipX_;
    q.flipY = flipY_;
    // The quad starts at the clipped corner, not at the image's corner, so a partial region stays
    // where it would lie in the full picture.
    q.toTarget = nodeToWorld.concat(AffineTransform{1.f, 0.f, 0.f, 1.f, u0, v0});
    q.size = part.size;
    q.color = color;
    q.blend = blend_;
    q.program = program ? program : getShaderProgram().get();
    renderer.drawTexturedQuad(q);
}

} // namespace engine

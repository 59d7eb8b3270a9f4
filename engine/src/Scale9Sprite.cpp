// 9-slice sprite: nine textured quads, one per cell of the cap-inset grid.
#include "engine/Scale9Sprite.h"

#include "engine/Error.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

// Turns one frame and a centre rectangle into a stretchable picture: the corners keep their size
// while there is room, and the middle row and column absorb the rest. The factories that take an
// image or a frame end in setSpriteFrame, which also resets the content size to the frame's own,
// so a custom size has to be set afterwards. capInsets_ holds the raw request; the inset getters,
// the single-side setters and draw read it through effectiveInsets, which supplies defaults and
// clamps. draw then pairs source cells with target cells and submits the non-empty ones.
Scale9SpritePtr Scale9Sprite::create() { return createNode<Scale9Sprite>(); }

Scale9SpritePtr Scale9Sprite::create(const std::string& imagePath) { return create(imagePath, Rect()); }

Scale9SpritePtr Scale9Sprite::create(const std::string& imagePath, const Rect& capInsets) {
    auto tex = TextureCache::getInstance()->addImage(imagePath);
    return createWithSpriteFrame(SpriteFrame::create(tex, Rect(Vec2(), tex->getContentSize())), capInsets);
}

Scale9SpritePtr Scale9Sprite::create(const std::string& imagePath, const Rect& rect, const Rect& capInsets) {
    auto tex = TextureCache::getInstance()->addImage(imagePath);
    Rect r = rect;
    // The negated comparison also catches NaN, so a zero, negative or NaN size selects the whole
    // texture.
    if (!(r.size.width > 0.f) || !(r.size.height > 0.f)) r = Rect(Vec2(), tex->getContentSize());
    return createWithSpriteFrame(SpriteFrame::create(tex, r), capInsets);
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets) {
    auto s = create();
    if (s) s->setSpriteFrame(frame, capInsets);
    return s;
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    auto frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) throw EngineError("sprite frame not found: " + frameName);
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Scale9Sprite::setSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets) {
    frame_ = frame;
    capInsets_ = capInsets;
    setContentSize(getOriginalSize());
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->rect.size : Size(); }

// Gives the centre cell in upright frame pixels, with y measured down from the top. Without a
// usable centre size the frame is cut in thirds: 90x60 gives (30, 20, 30, 20).
Rect Scale9Sprite::effectiveInsets() const {
    Size o = getOriginalSize();
    if (!(capInsets_.size.width > 0.f) || !(capInsets_.size.height > 0.f))
        return Rect(o.width / 3, o.height / 3, o.width / 3, o.height / 3);
    // Clamping the far edge from x0 upwards keeps the width non-negative: on a frame 100 wide, x
    // 80 with width 40 becomes 80 to 100, leaving a right cap of 0.
    float x0 = std::clamp(capInsets_.getMinX(), 0.f, o.width), x1 = std::clamp(capInsets_.getMaxX(), x0, o.width);
    float y0 = std::clamp(capInsets_.getMinY(), 0.f, o.height), y1 = std::clamp(capInsets_.getMaxY(), y0, o.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

float Scale9Sprite::getInsetLeft() const { return effectiveInsets().getMinX(); }
float Scale9Sprite::getInsetTop() const { return effectiveInsets().getMinY(); }
float Scale9Sprite::getInsetRight() const { return getOriginalSize().width - effectiveInsets().getMaxX(); }
float Scale9Sprite::getInsetBottom() const { return getOriginalSize().height - effectiveInsets().getMaxY(); }

// Moves the left edge while the right edge stays: on a frame 90 wide cut in thirds, v = 10 gives a
// centre from 10 to 60. Starting from effectiveInsets turns default thirds into explicit values
// for the other sides. A centre left without width makes effectiveInsets return thirds again.
void Scale9Sprite::setInsetLeft(float v) {
    Rect r = effectiveInsets();
    capInsets_ = Rect(v, r.origin.y, r.getMaxX() - v, r.size.height);
}

void Scale9Sprite::setInsetTop(float v) {
    Rect r = effectiveInsets();
    capInsets_ = Rect(r.origin.x, v, r.size.width, r.getMaxY() - v);
}

void Scale9Sprite::setInsetRight(float v) {
    Rect r = effectiveInsets();
    capInsets_ = Rect(r.origin.x, r.origin.y, getOriginalSize().width - v - r.origin.x, r.size.height);
}

void Scale9Sprite::setInsetBottom(float v) {
    Rect r = effectiveInsets();
    capInsets_ = Rect(r.origin.x, r.origin.y, r.size.width, getOriginalSize().height - v - r.origin.y);
}

// The centre is what the four caps leave of the current frame, so the frame must be set first.
void Scale9Sprite::setInsets(float left, float top, float right, float bottom) {
    Size o = getOriginalSize();
    capInsets_ = Rect(left, top, o.width - left - right, o.height - top - bottom);
}

namespace {

// Splits a target length among the two caps and the middle: caps keep their size while they fit,
// otherwise they share the length in proportion and the middle vanishes.
void split(float first, float last, float length, float out[4]) {
    // Caps 10 and 30 in a length of 20 scale by 0.5 to 5 and 15, giving edges 0, 5, 5, 20; in a
    // length of 100 they give 0, 10, 70, 100.
    float caps = first + last;
    if (caps > length && caps > 0.f) {
        float k = std::max(length, 0.f) / caps;
        first *= k;
        last *= k;
    }
    out[0] = 0.f;
    out[1] = first;
    // The max calls keep the edges in ascending order even when rounding makes the scaled caps
    // slightly exceed the length.
    out[2] = std::max(first, length - last);
    out[3] = std::max(out[2], length);
}

} // namespace

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_ || !frame_->texture) return;
    const Size o = getOriginalSize();
    const Size s = contentSize_;
    if (!(o.width > 0.f) || !(o.height > 0.f) || !(s.width > 0.f) || !(s.height > 0.f)) return;
    const Rect in = effectiveInsets();

    // Source cells in upright image pixels: columns left to right, rows top to bottom.
    const float sx[4] = {0.f, in.getMinX(), in.getMaxX(), o.width};
    const float sy[4] = {0.f, in.getMinY(), in.getMaxY(), o.height};
    // Target cells in node space: columns left to right, rows top to bottom (y measured down from the top).
    float tx[4], ty[4];
    split(sx[1], o.width - sx[2], s.width, tx);
    split(sy[1], o.height - sy[2], s.height, ty);

    const Color3B& c = getDisplayedColor();
    Renderer::TexturedQuad q;
    q.texture = frame_->texture.get();
    q.rotated = frame_->rotated;
    q.flipX = flipX_;
    q.flipY = flipY_;
    q.color = Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
    q.blend = blend_;
    q.program = getShaderProgram().get();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect part(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            float w = tx[col + 1] - tx[col], h = ty[row + 1] - ty[row];
            // A zero inset or a vanished middle produces empty cells, which have nothing to draw.
            if (!(part.size.width > 0.f) || !(part.size.height > 0.f) || !(w > 0.f) || !(h > 0.f)) continue;
            // Lower-left corner of the cell in node space; a flip mirrors the cell's place.
            float x = flipX_ ? s.width - tx[col + 1] : tx[col];
            // ty counts down from the top while node space counts up, hence the subtraction; when
            // flipped, the top row lands at the bottom and ty serves as it is.
            float y = flipY_ ? ty[row] : s.height - ty[row + 1];
            q.texRect = Sprite::subTextureRect(frame_->rect, frame_->rotated, part);
            q.size = Size(w, h);
            q.toTarget = nodeToWorld.concat(AffineTransform{1.f, 0.f, 0.f, 1.f, x, y});
            renderer.drawTexturedQuad(q);
        }
    }
}

} // namespace engine

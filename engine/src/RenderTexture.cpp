// Render texture: pushes its image as the renderer's target while nodes are drawn into it.
#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Lets nodes be drawn into an image that a child sprite then shows. initWithSize creates one
// texture shared by this object and the sprite; begin pushes its image as the renderer's target
// and end pops it, with begun_ recording whether a push is outstanding. visitInto wraps one node's
// visit in that pair. popTarget removes the latest target, so textures begun inside one another
// must end in reverse order.
uint8_t channel(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return uint8_t(std::lround(v * 255.f));
}

constexpr int kMaxSide = 16384;

} // namespace

RenderTexturePtr RenderTexture::create(int width, int height) {
    auto rt = createNode<RenderTexture>();
    if (rt && !rt->initWithSize(width, height)) return nullptr;
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw EngineError("render texture size must be between 1 and " + std::to_string(kMaxSide) + ": " +
                          std::to_string(width) + " x " + std::to_string(height));
    texture_ = std::make_shared<Texture2D>(Image(width, height));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(float(width), float(height)));
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    sprite_->setPosition(Vec2(width / 2.f, height / 2.f));
    addChild(sprite_);
    return true;
}

RenderTexture::~RenderTexture() {
    // Never leave the renderer pointing at a freed image.
    if (begun_) Director::getInstance()->getRenderer().popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Writes to the image directly, so it takes effect whether or not begin was called.
    texture_->image().fill(Color4B{channel(r), channel(g), channel(b), channel(a)});
}

void RenderTexture::begin() {
    // A repeated begin pushes nothing, so a single end still balances it.
    if (begun_) return;
    Director::getInstance()->getRenderer().pushTarget(&texture_->image());
    begun_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    if (!begun_) return;
    Director::getInstance()->getRenderer().popTarget();
    begun_ = false;
}

void RenderTexture::visitInto(const NodePtr& node) {
    if (node) visitInto(*node);
}

void RenderTexture::visitInto(Node& node) {
    // A begin already open is left open for its caller. Otherwise the target is pushed for this
    // visit alone and popped even when the visit throws, or later drawing would land in this
    // image.
    bool wasBegun = begun_;
    begin();
    try {
        node.visit(Director::getInstance()->getRenderer(), AffineTransform::identity());
    } catch (...) {
        if (!wasBegun) end();
        throw;
    }
    if (!wasBegun) end();
}

} // namespace engine

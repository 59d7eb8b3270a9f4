// Progress timer: draws the visible part of its sprite in its own node space.
#include "engine/ProgressTimer.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

} // namespace

ProgressTimerPtr ProgressTimer::create(const SpritePtr& sprite) {
    auto timer = createNode<ProgressTimer>();
    if (timer) timer->initWithSprite(sprite);
    return timer;
}

bool ProgressTimer::initWithSprite(const SpritePtr& sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage >= 0.f)) percentage = 0.f;
    percentage_ = std::min(percentage, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)}; }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = {clamp01(rate.x), clamp01(rate.y)}; }

void ProgressTimer::setSprite(const SpritePtr& sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

Rect ProgressTimer::getVisibleRect() const {
    const Size& size = contentSize_;
    float p = percentage_ / 100.f;
    if (type_ == Type::RADIAL) {
        // Radial sweeps are not drawn by this renderer; show the whole sprite when any progress is made.
        return p > 0.f ? Rect(Vec2(), size) : Rect();
    }
    // Fraction of each axis shown: the rate blends between the percentage and the whole axis.
    float fx = p * barChangeRate_.x + (1.f - barChangeRate_.x);
    float fy = p * barChangeRate_.y + (1.f - barChangeRate_.y);
    Vec2 mid = reverse_ ? Vec2(1.f - midpoint_.x, 1.f - midpoint_.y) : midpoint_;
    float x0 = mid.x * (1.f - fx), y0 = mid.y * (1.f - fy);
    return Rect(x0 * size.width, y0 * size.height, fx * size.width, fy * size.height);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_) return;
    Rect visible = getVisibleRect();
    if (!(visible.size.width > 0.f) || !(visible.size.height > 0.f)) return;
    // The sprite's own colour and opacity, times this node's displayed ones.
    const Color3B& own = getDisplayedColor();
    const Color3B& sc = sprite_->getColor();
    auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
    Color4B color{mul(own.r, sc.r), mul(own.g, sc.g), mul(own.b, sc.b),
                  mul(getDisplayedOpacity(), sprite_->getOpacity())};
    // The sprite's content box fills this node's; its anchor and position play no part here.
    const ShaderProgram* program = getShaderProgram() ? getShaderProgram().get() : sprite_->getShaderProgram().get();
    sprite_->drawRegion(renderer, nodeToWorld, visible, color, program);
}

} // namespace engine

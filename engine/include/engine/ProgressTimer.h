// A progress indicator over a sprite. Bar type: shows the part of the sprite given by the percentage,
// growing from the midpoint along the axes whose change rate is 1 (rate 0 keeps that axis whole).
// Midpoint (0, y) with rate (1, 0) fills along x from the left edge, full height.
#pragma once

#include "engine/Sprite.h"

#include <memory>

namespace engine {

class ProgressTimer;
using ProgressTimerPtr = std::shared_ptr<ProgressTimer>;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Bar type filling from the left, at 0 percent; content size is the sprite's.
    static ProgressTimerPtr create(const SpritePtr& sprite);

    bool initWithSprite(const SpritePtr& sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Each coordinate clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    void setSprite(const SpritePtr& sprite);
    const SpritePtr& getSprite() const { return sprite_; }

    // Part of the content box shown at the current percentage (node space).
    Rect getVisibleRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;
    friend class Node; // Node::createNode

    SpritePtr sprite_;
    Type type_ = Type::BAR;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.f, 0.5f};
    Vec2 barChangeRate_{1.f, 0.f};
    bool reverse_ = false;
};

} // namespace engine

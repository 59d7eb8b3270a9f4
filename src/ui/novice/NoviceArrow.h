// The guide arrow: a sprite that loops the animation "effect/guide/arrow" at 0.15 s per frame, turned to
// point in one of four directions (the art points towards +x). Placed by its centre; takes no touches.
#pragma once

#include "engine/Sprite.h"

#include <memory>

class NoviceArrow;
using NoviceArrowPtr = std::shared_ptr<NoviceArrow>;

class NoviceArrow : public engine::Sprite {
public:
    enum class DIRECTION : int { DOWN = 0, LEFT = 1, TOP = 2, RIGHT = 3 };

    static constexpr const char* ANIMATION_FILE = "effect/guide/arrow.animate.plist";
    static constexpr const char* ANIMATION = "effect/guide/arrow";
    static constexpr float FRAME_DELAY = 0.15f;

    // Any other direction value leaves the arrow pointing right. content is ignored.
    static NoviceArrowPtr create(DIRECTION direction, int content = 0);
    static NoviceArrowPtr create(int direction, int content = 0);
    bool init(int direction);

    // Rotation in degrees, clockwise, for a direction value.
    static float rotationOf(int direction);

protected:
    NoviceArrow() = default;
    friend class engine::Node;
};

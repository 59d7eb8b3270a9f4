// The guide ring: a sprite that loops one of five ring animations, scaled per axis so that its first frame
// spans the given size. NONE_EFFECT, any value outside the table and an animation without frames give an
// empty sprite of zero size that shows nothing. Placed by its centre; takes no touches.
#pragma once

#include "engine/Sprite.h"

#include <memory>
#include <optional>

class NoviceCircle;
using NoviceCirclePtr = std::shared_ptr<NoviceCircle>;

class NoviceCircle : public engine::Sprite {
public:
    enum class CircleType : int { NONE_EFFECT = 0, AROUND0 = 1, AROUND1 = 2, AROUND2 = 3, AROUND3 = 4, AROUND4 = 5 };

    // An axis is scaled only when its size is given and above 0; the frame delay is the file's.
    static NoviceCirclePtr create(CircleType type, std::optional<float> width = std::nullopt,
                                  std::optional<float> height = std::nullopt);
    static NoviceCirclePtr create(int type, std::optional<float> width = std::nullopt,
                                  std::optional<float> height = std::nullopt);
    bool init(int type, std::optional<float> width, std::optional<float> height);

    // The animation file of a ring type ("effect/guide/around0.animate.plist"), or "" for none.
    static std::string animationFile(int type);
    // The animation name of a ring type ("effect/guide/around0"), or "".
    static std::string animationName(int type);

protected:
    NoviceCircle() = default;
    friend class engine::Node;
};

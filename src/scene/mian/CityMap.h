// The front end's city map: two background images side by side that a finger drags, kept within the map
// bounds. It claims and swallows every touch that reaches it; the buildings on it (its children) see a touch
// first and let it through.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Types.h"

#include <memory>

class CityMap;
using CityMapPtr = std::shared_ptr<CityMap>;

class CityMap : public engine::Layer {
public:
    static constexpr const char* LEFT_IMAGE = "scene/main01.pvr.ccz";
    static constexpr const char* RIGHT_IMAGE = "scene/main02.pvr.ccz";

    static CityMapPtr create();
    bool init() override;

    // Lower bound of the map position: (window width - both images' width, window height - left image's
    // height); an axis on which the window is wider or taller than the map is pinned at 0.
    engine::Vec2 getLowerBound() const;
    // The position clamped per axis to [lower bound, (0, 0)].
    engine::Vec2 clampPosition(engine::Vec2 p) const;

    const engine::SpritePtr& getLeftImage() const { return left_; }
    const engine::SpritePtr& getRightImage() const { return right_; }

protected:
    CityMap() = default;
    friend class engine::Node;

    engine::SpritePtr left_, right_;
    engine::TouchListenerPtr listener_;
};

// The highlight mask of a guide step: a window-size veil of black at alpha 0.3 with one clear rectangle, drawn
// once into a render target at creation, with optional corner marks. Its touch listener sees a touch before
// the guide layer that holds it: a touch that begins inside the rectangle (edges included) runs the touch
// callback and goes on unclaimed to the listeners beneath; one that begins outside is claimed and swallowed.
#pragma once

#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <vector>

class HighLightMask;
using HighLightMaskPtr = std::shared_ptr<HighLightMask>;

class HighLightMask : public engine::Layer {
public:
    static constexpr const char* SHEET = "ui/weaknovice.1.plist";
    static constexpr const char* CORNER_FRAME = "ui/weaknovice/corner.png";
    static constexpr float VEIL_ALPHA = 0.3f;

    // rect: the highlight rectangle in the mask's own coordinates (lower-left corner, width, height); a
    // negative width or height counts as zero. ifCorner adds the four corner marks.
    static HighLightMaskPtr create(const engine::Rect& rect, bool ifCorner);
    bool init(const engine::Rect& rect, bool ifCorner);

    // Run when a touch begins inside the rectangle; a later call replaces it.
    void setTouchCallback(std::function<void()> callback);

    const engine::Rect& getRect() const { return rect_; }
    const engine::RenderTexturePtr& getVeil() const { return veil_; }
    // Top-right, top-left, bottom-right, bottom-left; empty without corner marks.
    const std::vector<engine::SpritePtr>& getCorners() const { return corners_; }
    const engine::TouchListenerPtr& getListener() const { return listener_; }

protected:
    HighLightMask() = default;
    friend class engine::Node;

private:
    bool _onTouchBegan(engine::Touch* touch);

    engine::Rect rect_;
    std::function<void()> touchCallback_;
    engine::RenderTexturePtr veil_;
    std::vector<engine::SpritePtr> corners_;
    engine::TouchListenerPtr listener_;
};

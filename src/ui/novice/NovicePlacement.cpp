// Guide step placement: the highlight rectangle and ring from a target node, corner, centred or scaled.

#include "ui/novice/NovicePlacement.h"

#include "native/Bridge.h"

namespace novice_placement {

// Computes highlight rectangles and rings from a node's world origin and content size, and unpacks
// bridge answers into nodes or points. place does the unscaled work for corner and centred; scaled
// repeats it with the native window's factor. A null target gives no placement, so callers can
// test one result.
std::optional<Placement> place(const engine::NodePtr& target, Anchor anchor) {
    if (!target) return std::nullopt;
    const engine::Vec2 o = target->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size s = target->getContentSize();
    if (anchor == Anchor::CORNER)
        return Placement{engine::Rect(o.x, o.y, s.width, s.height), {o.x + s.width / 2, o.y + s.height / 2}, s};
    return Placement{engine::Rect(o.x - s.width / 2, o.y - s.height / 2, s.width, s.height), o, s};
}

std::optional<Placement> corner(const engine::NodePtr& target) { return place(target, Anchor::CORNER); }
std::optional<Placement> centred(const engine::NodePtr& target) { return place(target, Anchor::CENTRED); }

float windowScale(WindowsType window) {
    auto scale = g_CppFun(ScriptFunType::MAIN_GETWINDOW_SCALE_BY_TYPE, window).asNumber();
    return scale ? static_cast<float>(*scale) : 1.f;
}

std::optional<Placement> scaled(const engine::NodePtr& target, Anchor anchor, WindowsType window) {
    if (!target) return std::nullopt;
    const float k = windowScale(window);
    const engine::Vec2 o = target->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size s = target->getContentSize();
    const engine::Size r(s.width * k, s.height * k);
    // For a node of 100 x 60 at (200, 300) and a scale of 0.8, CORNER gives the rectangle (200,
    // 300, 80, 48) with the ring at (240, 324); CENTRED gives (160, 276, 80, 48) with the ring at
    // (200, 300).
    if (anchor == Anchor::CORNER)
        return Placement{engine::Rect(o.x, o.y, r.width, r.height), {o.x + r.width / 2, o.y + r.height / 2}, s};
    return Placement{engine::Rect(o.x - r.width / 2, o.y - r.height / 2, r.width, r.height), o, s};
}

engine::NodePtr targetOf(const native::BridgeValue& answer) { return answer.asNode(); }

std::optional<engine::Vec2> pointOf(const native::BridgeValue& answer) {
    auto two = answer.asTwoNumbers();
    if (!two) return std::nullopt;
    return engine::Vec2(static_cast<float>(two->first), static_cast<float>(two->second));
}

} // namespace novice_placement

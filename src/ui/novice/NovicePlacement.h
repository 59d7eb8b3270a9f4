// Where a guide step puts its marks on a target node: the highlight rectangle and the ring's centre and
// size, from the node's world origin o and content size w x h.
//   corner:  rectangle (o.x, o.y, w, h), ring at (o.x + w/2, o.y + h/2): nodes drawn up and right of o;
//   centred: rectangle (o.x - w/2, o.y - h/2, w, h), ring at o: native nodes drawn around their origin;
//   scaled:  either, with the rectangle (and the ring's centre with it) sized by the scale s of the native
//            window that holds the target (bridge id 122; no answer reads 1): corner (o.x, o.y, w*s, h*s)
//            with the ring at (o.x + w*s/2, o.y + h*s/2); the ring keeps the node's own size.
// A getter's answer that is none or not a node gives no placement: the guide's missing-target policy applies.
#pragma once

#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include "engine/Node.h"
#include "engine/Types.h"

#include <optional>

namespace novice_placement {

struct Placement {
    engine::Rect rect;       // highlight rectangle, window coordinates
    engine::Vec2 ringCentre; // where the ring (and, as a rule, the arrow's aim) goes
    engine::Size ringSize;   // the ring's width and height
};

enum class Anchor { CORNER, CENTRED };

std::optional<Placement> corner(const engine::NodePtr& target);
std::optional<Placement> centred(const engine::NodePtr& target);
std::optional<Placement> place(const engine::NodePtr& target, Anchor anchor);
// Scaled placement; the scale comes from MAIN_GETWINDOW_SCALE_BY_TYPE(window).
std::optional<Placement> scaled(const engine::NodePtr& target, Anchor anchor, WindowsType window);
// The scale of a native window: the bridge's number, or 1 when it gives none.
float windowScale(WindowsType window);

// The node of a getter's answer, or null when the answer is none or of another kind.
engine::NodePtr targetOf(const native::BridgeValue& answer);
// The window point of a getter that answers two numbers (id 111), or none for any other answer.
std::optional<engine::Vec2> pointOf(const native::BridgeValue& answer);

} // namespace novice_placement

// Adds a node above everything a scene shows now (the busy indicator, toasts and tip boxes).
#pragma once

#include "engine/Node.h"

namespace SceneTop {
// Adds `node` to `parent` at the highest local z-order among its children (0 when that is lower), so that
// it draws above them and gets touches before them.
void add(engine::Node& parent, const engine::NodePtr& node);
} // namespace SceneTop

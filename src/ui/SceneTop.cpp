// Adding a node above a scene's present children.
#include "ui/SceneTop.h"

#include <algorithm>

void SceneTop::add(engine::Node& parent, const engine::NodePtr& node) {
    int z = 0;
    for (const auto& child : parent.getChildren()) z = std::max(z, child->getLocalZOrder());
    // Equal local z: the child added later draws above.
    parent.addChild(node, z);
}

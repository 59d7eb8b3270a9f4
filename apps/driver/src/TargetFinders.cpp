// The finders of the highlighted target, asked in this order; each overlay that points at a target adds a row.
#include "driver/Driver.h"

#include "engine/Director.h"

namespace driver {
namespace {

// The first running, visible node of that name in the tree, searched from the top of the drawing order.
engine::NodePtr findShown(const engine::NodePtr& node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->getName() == name && node->isRunning()) return node;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto found = findShown(*it, name)) return found;
    return nullptr;
}

// A function-open card ("FunctionOpen") takes its tap anywhere; the driver taps the window's centre.
std::optional<Target> functionOpenCard(const engine::NodePtr& scene) {
    if (!findShown(scene, "FunctionOpen")) return std::nullopt;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return Target{{win.width / 2, win.height / 2}, "the function-open card"};
}

} // namespace

const std::vector<TargetFinderRow>& targetFinders() {
    static const std::vector<TargetFinderRow> rows = {
        {"function-open card", functionOpenCard},
    };
    return rows;
}

} // namespace driver

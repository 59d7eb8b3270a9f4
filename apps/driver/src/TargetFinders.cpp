// The finders of the highlighted target, asked in this order; each overlay that points at a target adds a row.
#include "driver/Driver.h"

#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceGuider.h"
#include "ui/weaknovice/StepGuide.h"

#include "engine/Director.h"

#include <algorithm>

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

// The nodes of a kind on the screen, in draw order (the last one lies on top).
template <class T> void collect(const engine::NodePtr& node, std::vector<std::shared_ptr<T>>& out) {
    if (!node->isVisible() || !node->isRunning()) return;
    std::vector<engine::NodePtr> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](const engine::NodePtr& a, const engine::NodePtr& b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    if (auto t = std::dynamic_pointer_cast<T>(node)) out.push_back(t);
    for (const auto& c : children) collect(c, out);
}

// A guide step's highlight rectangle: the driver taps the middle of the topmost one.
std::optional<Target> highlightRectangle(const engine::NodePtr& scene) {
    std::vector<HighLightMaskPtr> masks;
    collect(scene, masks);
    if (masks.empty()) return std::nullopt;
    const HighLightMaskPtr& mask = masks.back();
    const engine::Rect& r = mask->getRect();
    engine::Vec2 p = mask->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return Target{p, "highlight rectangle (" + n(r.origin.x) + ", " + n(r.origin.y) + ", " + n(r.size.width) + ", " +
                         n(r.size.height) + ")"};
}

// A guide bubble without a highlight rectangle takes a tap anywhere: the driver taps near the window's top.
std::optional<Target> bubbleOnly(const engine::NodePtr& scene) {
    std::vector<NoviceGuiderPtr> bubbles;
    collect(scene, bubbles);
    if (bubbles.empty()) return std::nullopt;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return Target{{win.width / 2, win.height - 40}, "anywhere (bubble only)"};
}

// A guide step that found no target, drew nothing and takes a tap anywhere: the driver taps near the top.
std::optional<Target> waitingForAnyTap(const engine::NodePtr& scene) {
    std::vector<std::shared_ptr<StepGuide>> guides;
    collect(scene, guides);
    for (const auto& g : guides) {
        const steps::Step* s = g->machine().current();
        if (g->touchEnable && !g->mask && !g->guider && s && s->tap != steps::Tap::EVENT) {
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            return Target{{win.width / 2, win.height - 40}, "anywhere (nothing drawn)"};
        }
    }
    return std::nullopt;
}

} // namespace

const std::vector<TargetFinderRow>& targetFinders() {
    static const std::vector<TargetFinderRow> rows = {
        {"function-open card", functionOpenCard},
        {"highlight rectangle", highlightRectangle},
        {"bubble only", bubbleOnly},
        {"nothing drawn", waitingForAnyTap},
    };
    return rows;
}

} // namespace driver

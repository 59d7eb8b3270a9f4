// The finders of the highlighted target, asked in this order; each overlay that points at a target adds a row.
#include "driver/Driver.h"

#include "sim/NativeGame.h"

#include "dal/Novice.h"
#include "ui/drama/DramaLayer.h"
#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"
#include "ui/weaknovice/StepGuide.h"

#include "engine/Director.h"

#include <algorithm>

namespace driver {
namespace {

using Step = protocol::ForceNoviceType;

// The first running, visible node of that name in the tree, searched from the top of the drawing order.
engine::NodePtr findShown(const engine::NodePtr& node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    if (node->getName() == name && node->isRunning()) return node;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto found = findShown(*it, name)) return found;
    return nullptr;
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
template <class T> std::vector<std::shared_ptr<T>> onScreen(const engine::NodePtr& scene) {
    std::vector<std::shared_ptr<T>> out;
    collect(scene, out);
    return out;
}

std::string pointText(engine::Vec2 p) {
    return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}
engine::Vec2 nearTop() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return {win.width / 2, win.height - 40};
}
engine::Vec2 windowCentre() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return {win.width / 2, win.height / 2};
}

// A guide step's highlight rectangle: the driver taps the middle of the topmost one.
std::optional<Target> highlightRectangle(sim::NativeGame&, const engine::NodePtr& scene) {
    auto masks = onScreen<HighLightMask>(scene);
    if (masks.empty()) return std::nullopt;
    const HighLightMaskPtr& mask = masks.back();
    const engine::Rect& r = mask->getRect();
    engine::Vec2 p = mask->convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return Target{p,
                  "highlight rectangle (" + n(r.origin.x) + ", " + n(r.origin.y) + ", " + n(r.size.width) + ", " +
                      n(r.size.height) + ")",
                  ""};
}

// A step that rings its target without a highlight rectangle (the marked monster): the driver taps the ring's
// centre, which lies on the target.
std::optional<Target> ringWithoutRectangle(sim::NativeGame&, const engine::NodePtr& scene) {
    auto rings = onScreen<NoviceCircle>(scene);
    if (rings.empty()) return std::nullopt;
    const NoviceCirclePtr& ring = rings.back();
    const engine::Node* parent = ring->getParent();
    engine::Vec2 p = parent ? parent->convertToWorldSpace(ring->getPosition()) : ring->getPosition();
    std::string on = parent && !parent->getName().empty() ? " on " + parent->getName() : "";
    return Target{p, "the ring" + on + " at " + pointText(p), ""};
}

// A dialogue line that takes its tap: the driver taps the window's centre.
std::optional<Target> dialogueLine(sim::NativeGame&, const engine::NodePtr& scene) {
    auto dramas = onScreen<DramaLayer>(scene);
    for (auto it = dramas.rbegin(); it != dramas.rend(); ++it)
        if ((*it)->takesTouches())
            return Target{windowCentre(), "the dialogue line " + std::to_string((*it)->currIndex()), ""};
    return std::nullopt;
}

// A function-open card ("FunctionOpen") takes its tap anywhere; the driver taps the window's centre.
std::optional<Target> functionOpenCard(sim::NativeGame&, const engine::NodePtr& scene) {
    if (!findShown(scene, "FunctionOpen")) return std::nullopt;
    return Target{windowCentre(), "the function-open card", ""};
}

// A guide bubble without a highlight rectangle takes a tap anywhere: the driver taps near the window's top.
std::optional<Target> bubbleOnly(sim::NativeGame&, const engine::NodePtr& scene) {
    if (onScreen<NoviceGuider>(scene).empty()) return std::nullopt;
    return Target{nearTop(), "anywhere (bubble only)", ""};
}

// A guide step that found no target, drew nothing and takes a tap anywhere: the driver taps near the top.
std::optional<Target> waitingForAnyTap(sim::NativeGame&, const engine::NodePtr& scene) {
    for (const auto& g : onScreen<StepGuide>(scene)) {
        const steps::Step* s = g->machine().current();
        if (g->touchEnable && !g->mask && !g->guider && s && s->tap != steps::Tap::EVENT)
            return Target{nearTop(), "anywhere (nothing drawn)", ""};
    }
    return std::nullopt;
}

// A step that waits on the native game: the control the player taps, by its registered name, when it shows.
TargetFinder nativeControl(const char* name, bool (*due)(sim::NativeGame&)) {
    return [name, due](sim::NativeGame& game, const engine::NodePtr&) -> std::optional<Target> {
        if (!due(game) || !game.findNoviceNode(name)) return std::nullopt;
        return Target{{}, name, name};
    };
}

} // namespace

const std::vector<TargetFinderRow>& targetFinders() {
    static const std::vector<TargetFinderRow> rows = {
        {"highlight rectangle", highlightRectangle},
        {"ring without a rectangle", ringWithoutRectangle},
        {"dialogue line", dialogueLine},
        {"function-open card", functionOpenCard},
        {"bubble only", bubbleOnly},
        {"nothing drawn", waitingForAnyTap},
        {"quest notice", nativeControl("SIM_QUEST_NOTICE_OK", [](sim::NativeGame& g) { return !!g.questNotice(); })},
        {"nickname dialog",
         nativeControl("SIM_NICKNAME_OK", [](sim::NativeGame& g) { return g.nicknameDialogOpen(); })},
        // The city's steps wait in the city: from the map the player travels there.
        {"travel to the city", nativeControl("SIM_TRAVEL_CITY",
                                             [](sim::NativeGame& g) {
                                                 return g.screen() == sim::Screen::MAP && Novice::currStep &&
                                                        *Novice::currStep == Step::THIRD_BATTLE_COMMIT_TASK;
                                             })},
        {"dialogue box", nativeControl("SIM_DRAMA_BOX", [](sim::NativeGame& g) { return !!g.dramaBox(); })},
    };
    return rows;
}

} // namespace driver

// Forced tutorial helpers: the held step and its completion, target geometry, marks, step delays, queue hold.

#include "ui/novice/ForcedSteps.h"

#include "dal/LocalizedString.h"
#include "ui/novice/NovicePlacement.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Scene.h"

namespace forced {
namespace {
// Serves the guides from target to mark: shownNode() turns a native answer into a visible node,
// geo() measures it in world space, and the add functions convert those points into the parent's
// space. StepClock spaces the steps and QueueHold tracks the paused message queue. The observer is
// a local static, built on first use and shared by setMarkObserver() and noteMark().
MarkObserver& observer() {
    static MarkObserver o;
    return o;
}
engine::Vec2 into(const engine::NodePtr& parent, engine::Vec2 windowPoint) {
    return parent ? parent->convertToNodeSpace(windowPoint) : windowPoint;
}
} // namespace

// With no step received yet, the answer is false for every step.
bool at(Step step) { return Novice::currStep && *Novice::currStep == step; }

bool completeAt(Step step, bool send, bool sendEvent) {
    if (!at(step)) return false;
    Novice::completeCurrentStep(send, sendEvent);
    return true;
}

std::optional<Geo> geo(const engine::NodePtr& node) {
    if (!node) return std::nullopt;
    // The node's local (0, 0) gives the origin, while the size is its own content size with no
    // scale applied.
    engine::Vec2 o = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size& s = node->getContentSize();
    return Geo{o.x, o.y, s.width, s.height};
}

engine::NodePtr shownNode(const native::BridgeValue& answer) {
    engine::NodePtr n = novice_placement::targetOf(answer);
    if (!n || !n->isVisible()) return nullptr;
    return n;
}

engine::NodePtr named(const std::string& noviceName) {
    return shownNode(g_CppFun(ScriptFunType::FIND_NODE_BY_NAME, noviceName));
}

engine::NodePtr runningScene() { return engine::Director::getInstance()->getRunningScene(); }

void Marks::clear() {
    if (mask) mask->removeFromParent();
    if (arrow) arrow->removeFromParent();
    if (circle) circle->removeFromParent();
    if (guider) guider->removeFromParent();
    mask = nullptr;
    arrow = nullptr;
    circle = nullptr;
    guider = nullptr;
}

HighLightMaskPtr addMask(const engine::NodePtr& parent, const engine::Rect& r, std::function<void()> onTouch) {
    // The mask covers its parent's space from the parent's origin: its rectangle is given in that space.
    engine::Vec2 o = into(parent, r.origin);
    // Only the origin is converted. With an unscaled parent at window (100, 50), a rectangle at
    // (300, 200) becomes (200, 150) and keeps its width and height.
    auto mask = HighLightMask::create(engine::Rect(o.x, o.y, r.size.width, r.size.height), true);
    if (onTouch) mask->setTouchCallback(std::move(onTouch));
    parent->addChild(mask);
    return mask;
}

NoviceArrowPtr addArrow(const engine::NodePtr& parent, NoviceArrow::DIRECTION dir, engine::Vec2 p) {
    auto arrow = NoviceArrow::create(dir);
    arrow->setPosition(into(parent, p));
    parent->addChild(arrow);
    return arrow;
}

NoviceCirclePtr addCircle(const engine::NodePtr& parent, NoviceCircle::CircleType type, engine::Size size,
                          engine::Vec2 p) {
    auto circle = NoviceCircle::create(type, size.width, size.height);
    circle->setPosition(into(parent, p));
    parent->addChild(circle);
    return circle;
}

NoviceGuiderPtr addBubble(const engine::NodePtr& parent, NoviceGuider::DIRECTION dir, const std::string& key) {
    auto guider = NoviceGuider::create(dir);
    guider->loadContent(LocalizedString(key));
    // The bubble goes to the window's origin wherever the parent stands.
    guider->setPosition(into(parent, engine::Vec2(0, 0)));
    parent->addChild(guider);
    return guider;
}

void StepClock::after(engine::Node& guide, float delay, std::function<void()> fn) {
    // Each call takes a new number, which outdates the earlier ones: a delay numbered 1 that fires
    // after a second call finds generation_ at 2 and does nothing.
    const std::uint64_t mine = ++generation_;
    // An earlier claim is undone before the new one is made; otherwise restoreZ_ would save
    // CLAIM_Z and the guide would stay raised for good.
    release();
    std::weak_ptr<engine::Node> weak = guide.shared_from_this();
    auto run = [this, weak, mine, fn = std::move(fn)](float) {
        auto g = weak.lock();
        // The guide is tested first because the clock is reached through a bare this: a clock that
        // is a member of its guide may be read only while the guide lives.
        if (!g || mine != generation_) return;
        // The claim ends before fn runs, so fn may start the next delay and keep that delay's
        // claim.
        release();
        fn();
    };
    // Without a delay, fn runs before after() returns and the guide is not raised.
    if (delay <= 0) {
        run(0);
        return;
    }
    claimed_ = weak;
    restoreZ_ = guide.getGlobalZOrder();
    guide.setGlobalZOrder(CLAIM_Z);
    guide.scheduleOnce(std::move(run), delay);
}

void StepClock::cancel() {
    // The scheduled callback is not removed; the new number makes it return without calling fn.
    ++generation_;
    release();
}

void StepClock::release() {
    if (auto g = claimed_.lock()) g->setGlobalZOrder(restoreZ_);
    claimed_.reset();
}

void moveToTop(engine::Node& guide) {
    engine::NodePtr scene = runningScene();
    if (!scene) return;
    engine::NodePtr self = guide.shared_from_this(); // held while detached
    if (guide.getParent() == scene.get()) {
        // No cleanup on detaching: a cleanup would drop the callbacks scheduled on the guide, and
        // a pending step with them.
        guide.removeFromParentAndCleanup(false);
        scene->addChild(self);
        return;
    }
    // Its coordinates stay window coordinates on the scene.
    engine::Vec2 at =
        guide.getParent() ? guide.getParent()->convertToWorldSpace(guide.getPosition()) : guide.getPosition();
    // The window position has to be read before this, while the parent is still known. A guide at
    // (10, 5) in an unscaled parent at (50, 20) lands at (60, 25).
    if (guide.getParent()) guide.removeFromParentAndCleanup(false);
    guide.setPosition(at);
    scene->addChild(self);
}

void QueueHold::pause() {
    // A flag, not a count: one resume() clears it after several pauses.
    held_ = true;
    g_CppFun(ScriptFunType::MAIN_MESSAGE_QUEUE_PAUSE);
}

void QueueHold::resume() {
    held_ = false;
    g_CppFun(ScriptFunType::MAIN_MESSAGE_QUEUE_RESUME);
}

void setMarkObserver(MarkObserver o) { observer() = std::move(o); }
void noteMark(const std::string& who, const std::string& step, const std::string& what) {
    if (observer()) observer()(who, step, what);
}

} // namespace forced

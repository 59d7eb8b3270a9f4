// What the forced tutorial's runners and guides share: the held step, completion tied to the step it
// completes (a second or late completion of a step no longer held does nothing, so no step is skipped), the
// geometry of a native target, and the marks of the overlay kit placed in a parent's space.
#pragma once

#include "dal/Novice.h"
#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"

#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace forced {

using Step = protocol::ForceNoviceType;

// True while the guide state holds that step.
bool at(Step step);
// Completes the step only while it is held; true when it did.
bool completeAt(Step step, bool send, bool sendEvent);

// A target's world origin and content size.
struct Geo {
    float x = 0, y = 0, w = 0, h = 0;
};
std::optional<Geo> geo(const engine::NodePtr& node);
// A getter's node (none, a hidden node or an answer of another kind: null).
engine::NodePtr shownNode(const native::BridgeValue& answer);
engine::NodePtr named(const std::string& noviceName);
engine::NodePtr runningScene();

// The marks of a step, added to `parent` at window points (converted into the parent's space).
struct Marks {
    HighLightMaskPtr mask;
    NoviceArrowPtr arrow;
    NoviceCirclePtr circle;
    NoviceGuiderPtr guider;
    // Removes the marks that are present and forgets them.
    void clear();
    bool any() const { return mask || arrow || circle || guider; }
};
HighLightMaskPtr addMask(const engine::NodePtr& parent, const engine::Rect& windowRect, std::function<void()> onTouch);
NoviceArrowPtr addArrow(const engine::NodePtr& parent, NoviceArrow::DIRECTION dir, engine::Vec2 windowPoint);
NoviceCirclePtr addCircle(const engine::NodePtr& parent, NoviceCircle::CircleType type, engine::Size size,
                          engine::Vec2 windowPoint);
NoviceGuiderPtr addBubble(const engine::NodePtr& parent, NoviceGuider::DIRECTION dir, const std::string& key);

// The step delays of a forced-step guide, bound to the guide: a pending delay does nothing once the guide
// is gone, has ended (cancel) or has moved on to another step (a newer delay or cancel). While a delay is
// pending the guide is offered every touch first (its listener claims them), even under a window that the
// step's tap opened above it.
class StepClock {
public:
    static constexpr float CLAIM_Z = 10000;

    void after(engine::Node& guide, float delay, std::function<void()> fn);
    void cancel();

private:
    void release();

    std::uint64_t generation_ = 0;
    std::weak_ptr<engine::Node> claimed_;
    float restoreZ_ = 0;
};

// Moves a guide to the top of the running scene, keeping its listener and pending delays.
void moveToTop(engine::Node& guide);

// The native message queue as a guide holds it: released once at the guide's end, or when the guide leaves
// the scene unfinished.
class QueueHold {
public:
    void pause();
    void resume();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

// Every mark a forced-step runner or guide draws goes to the observer (the demo's step log, tests): the runner
// or guide, its step number or method, and what it points at.
using MarkObserver = std::function<void(const std::string& who, const std::string& step, const std::string& what)>;
void setMarkObserver(MarkObserver observer);
void noteMark(const std::string& who, const std::string& step, const std::string& what);

} // namespace forced

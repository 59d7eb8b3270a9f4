// Actions: timed changes of a node run by the action manager on the driven clock.
#pragma once

#include "engine/Node.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Animation;
class ActionManager;
namespace detail {
struct ActionData;
}

class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target);
    // Ends the action; clears the target (a composite checks it to stop at once when it was stopped meanwhile).
    virtual void stop();
    // dt since the previous step.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // One frame: step(dt), then whether the action is done. The action manager calls this; the plain actions
    // override it to step without further virtual calls.
    virtual bool tick(float dt) {
        step(dt);
        return isDone();
    }
    virtual std::shared_ptr<Action> clone() const = 0;
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Whether a step may run outside code (a callback, removing the node from its parent) that can end the
    // target's life; the action manager holds the node alive while such an action steps.
    bool mayEndTarget() const { return mayEndTarget_; }
    // The action a wrapper's step runs (nullptr for the others), so the action manager can fetch it ahead.
    const Action* getPart() const { return part_; }

protected:
    // While an action manager steps this action as plain data, its state lives there: anything else that
    // reads or changes the state calls this first, and the manager writes the state back and steps the
    // action through its virtual functions from then on.
    void takeBack() const {
        if (steppedBy_) [[unlikely]]
            takeBackFromManager();
    }

    Node* target_ = nullptr;
    const Action* part_ = nullptr;
    int tag_ = -1;
    bool mayEndTarget_ = false;

private:
    friend struct detail::ActionData;
    void takeBackFromManager() const;
    mutable ActionManager* steppedBy_ = nullptr;
};
using ActionPtr = std::shared_ptr<Action>;

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Sets the state at fraction t of the duration, t in [0, 1]; composite actions drive their parts by it.
    virtual void update(float t) = 0;
    // The action that undoes this one (nullptr where there is none).
    virtual std::shared_ptr<FiniteTimeAction> reverse() const { return nullptr; }
    std::shared_ptr<FiniteTimeAction> cloneFinite() const {
        return std::static_pointer_cast<FiniteTimeAction>(clone());
    }

protected:
    float duration_ = 0.f;
};
using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;

// Interval action: update(t) gets t in [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override = 0;
    float getElapsed() const {
        takeBack();
        return elapsed_;
    }

    // Sums of frame intervals are inexact; a duration reached within this margin counts as reached.
    static constexpr float kEpsilon = 1e-5f;
    // The fraction of the duration to show once `elapsed` has passed.
    static float fractionAt(float elapsed, float duration) {
        if (duration > 0.f && elapsed + kEpsilon < duration) return std::clamp(elapsed / duration, 0.f, 1.f);
        return 1.f;
    }

protected:
    void initWithDuration(float d);
    // Moves the clock on by dt; returns the fraction of the duration to show.
    float advance(float dt) {
        firstTick_ = false;
        elapsed_ += dt;
        return fractionAt(elapsed_, duration_);
    }
    bool reachedEnd() const { return !firstTick_ && elapsed_ + kEpsilon >= duration_; }

    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    // Runs execute() once, whatever t.
    void update(float t) override;
    virtual void execute() = 0;

protected:
    bool done_ = false;
};

// Factories. Each returns a fresh action.
FiniteActionPtr MoveTo(float duration, Vec2 position);
FiniteActionPtr MoveBy(float duration, Vec2 delta);
FiniteActionPtr ScaleTo(float duration, float scale);
FiniteActionPtr ScaleTo(float duration, float sx, float sy);
FiniteActionPtr ScaleBy(float duration, float scale);
FiniteActionPtr ScaleBy(float duration, float sx, float sy);
FiniteActionPtr RotateTo(float duration, float degrees);
FiniteActionPtr RotateBy(float duration, float degrees);
FiniteActionPtr FadeIn(float duration);
FiniteActionPtr FadeOut(float duration);
FiniteActionPtr FadeTo(float duration, uint8_t opacity);
FiniteActionPtr DelayTime(float duration);
FiniteActionPtr Sequence(std::vector<FiniteActionPtr> actions);
FiniteActionPtr Spawn(std::vector<FiniteActionPtr> actions);
FiniteActionPtr Repeat(FiniteActionPtr action, unsigned times);
ActionPtr RepeatForever(FiniteActionPtr action);
FiniteActionPtr CallFunc(std::function<void()> fn);
FiniteActionPtr RemoveSelf(bool cleanup = true);
FiniteActionPtr Show();
FiniteActionPtr Hide();
// Plays a frame animation on a Sprite target: the animation's delay per unit, its loops; restoreOriginalFrame
// as in the animation.
FiniteActionPtr Animate(std::shared_ptr<Animation> animation);
// Easings wrap an interval action.
FiniteActionPtr EaseIn(FiniteActionPtr action, float rate);
FiniteActionPtr EaseOut(FiniteActionPtr action, float rate);
FiniteActionPtr EaseInOut(FiniteActionPtr action, float rate);
FiniteActionPtr EaseBackIn(FiniteActionPtr action);
FiniteActionPtr EaseBackOut(FiniteActionPtr action);
FiniteActionPtr EaseSineOut(FiniteActionPtr action);
FiniteActionPtr EaseElasticOut(FiniteActionPtr action, float period = 0.3f);
FiniteActionPtr EaseBounceOut(FiniteActionPtr action);

// Runs the actions of every node; the director steps it once per frame while not paused.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(const ActionPtr& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    size_t totalActions() const;

private:
    friend class Action;
    // Writes back the state of an action stepped as data and steps it through its virtual functions.
    void takeBack(const Action* action);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

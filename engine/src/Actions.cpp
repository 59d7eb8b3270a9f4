// The concrete actions: moves, scales, rotations, fades, delays, composites, instants and easings.
#include "engine/Action.h"

#include "ActionData.h"
#include "engine/Error.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <typeinfo>

namespace engine {
namespace {

// Used by the sine and elastic curves in ease, which need angles in radians.
constexpr float kPi = std::numbers::pi_v<float>;

// An interval action (D, final) that steps as every interval does: its frame step calls its own update
// directly.
template <class D> class Plain : public ActionInterval {
public:
    // takeBack comes first because, while the manager steps this action as data, elapsed_ and s_
    // here are out of date; advancing the old clock would make the node jump back. The call names
    // D::update outright, so it is bound at compile time rather than looked up virtually.
    bool tick(float dt) final {
        takeBack();
        static_cast<D*>(this)->D::update(advance(dt));
        return reachedEnd();
    }
};

// The flag starts in CallFuncAction and RemoveSelfAction and climbs through the composites and
// wrappers, which work it out once in their constructors. A wrapper that did not pass it on would
// hide that something inside can end the node.
bool anyMayEndTarget(const std::vector<FiniteActionPtr>& parts) {
    return std::any_of(parts.begin(), parts.end(), [](const FiniteActionPtr& p) { return p && p->mayEndTarget(); });
}

// Serves MoveTo and MoveBy alike; relative_ decides whether to_ is a destination or an offset.
class MoveToAction final : public Plain<MoveToAction> {
public:
    MoveToAction(float d, Vec2 to, bool relative) : to_(to), relative_(relative) { initWithDuration(d); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        s_ = begin(target);
    }
    // Kept apart from startWithTarget because ActionData::nextRound calls it too, so a repeat
    // starts the same way on both routes. For a node at x = 10 and to_ at x = 30, an absolute move
    // gets delta 20 and ends at 30; a relative one gets delta 30 and ends at 40. It reads to_ and
    // relative_ but not s_, which may be out of date then.
    detail::MoveState begin(const Node* target) const {
        const Vec2 start = target->getPosition();
        return {start, relative_ ? to_ : to_ - start};
    }
    // s_ may be held by the manager, so it is fetched before it is read. Without a target the call
    // leaves the node alone.
    void update(float t) override {
        takeBack();
        if (target_) detail::apply(target_, s_, t);
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<MoveToAction>(duration_, to_, relative_); }
    // An absolute move has no reverse: where it began is known only once it runs, so callers must
    // be ready for nullptr.
    FiniteActionPtr reverse() const override {
        return relative_ ? std::make_shared<MoveToAction>(duration_, -to_, true) : nullptr;
    }

private:
    friend struct detail::ActionData;
    Vec2 to_;
    // Valid from startWithTarget on, except while the manager holds the state; writeBack fills it
    // again.
    detail::MoveState s_{};
    bool relative_;
};

class ScaleToAction final : public Plain<ScaleToAction> {
public:
    ScaleToAction(float d, float sx, float sy, bool relative) : sx_(sx), sy_(sy), relative_(relative) {
        initWithDuration(d);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        s_ = begin(target);
    }
    // A relative scale multiplies: a node at 2 with sx_ 1.5 ends at 3. The end thus depends on the
    // node's scale at the start of the round, not on the factor alone.
    detail::ScaleState begin(const Node* target) const {
        const float x = target->getScaleX(), y = target->getScaleY();
        return {x, y, relative_ ? x * sx_ : sx_, relative_ ? y * sy_ : sy_};
    }
    void update(float t) override {
        takeBack();
        if (target_) detail::apply(target_, s_, t);
    }
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<ScaleToAction>(duration_, sx_, sy_, relative_);
    }
    // The reverse of a factor is its reciprocal, so 2 becomes 0.5. A zero factor has none, and an
    // absolute scale does not know its start; both give nullptr.
    FiniteActionPtr reverse() const override {
        if (!relative_ || sx_ == 0.f || sy_ == 0.f) return nullptr;
        return std::make_shared<ScaleToAction>(duration_, 1.f / sx_, 1.f / sy_, true);
    }

private:
    friend struct detail::ActionData;
    float sx_, sy_;
    detail::ScaleState s_{1, 1, 1, 1};
    bool relative_;
};

class RotateToAction final : public Plain<RotateToAction> {
public:
    RotateToAction(float d, float degrees, bool relative) : degrees_(degrees), relative_(relative) {
        initWithDuration(d);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        s_ = begin(target);
    }
    // A relative turn is left unwrapped, so RotateBy 720 makes two full turns. An absolute one
    // wraps the start into one turn first: from 350 to 10 the raw difference is -340, which
    // becomes +20, and the node turns on through 360 instead of going back.
    detail::RotateState begin(const Node* target) const {
        float start = target->getRotation(), delta = degrees_;
        if (!relative_) {
            // The shorter way round.
            start = std::fmod(start, 360.f);
            delta = degrees_ - start;
            // fmod keeps the sign of its first operand, so the result lies between -360 and 360
            // and one correction below is enough. Exactly 180 or -180 is left as it is.
            delta = std::fmod(delta, 360.f);
            if (delta > 180.f) delta -= 360.f;
            if (delta < -180.f) delta += 360.f;
        }
        // The end is kept separately because start + delta may differ from degrees_ by whole
        // turns: 350 + 20 is 370, while the node must finish at exactly 10.
        return {start, delta, relative_ ? start + delta : degrees_};
    }
    void update(float t) override {
        takeBack();
        if (target_) detail::apply(target_, s_, t);
    }
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<RotateToAction>(duration_, degrees_, relative_);
    }
    FiniteActionPtr reverse() const override {
        return relative_ ? std::make_shared<RotateToAction>(duration_, -degrees_, true) : nullptr;
    }

private:
    friend struct detail::ActionData;
    float degrees_;
    detail::RotateState s_{};
    bool relative_;
};

// Affects reverse alone: IN and OUT are each other's reverse, and TO has none, since the opacity
// it started from is not part of its definition.
enum class FadeKind { TO, IN, OUT };

class FadeToAction final : public Plain<FadeToAction> {
public:
    FadeToAction(float d, uint8_t to, FadeKind kind) : to_(to), kind_(kind) { initWithDuration(d); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        s_ = begin(target);
    }
    // The fade starts from the node's present opacity whatever the kind, so FadeIn on a node
    // already at 255 changes nothing visible. The values are floats so that fractions survive
    // until apply rounds them.
    detail::FadeState begin(const Node* target) const { return {float(target->getOpacity()), float(to_)}; }
    void update(float t) override {
        takeBack();
        if (target_) detail::apply(target_, s_, t);
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<FadeToAction>(duration_, to_, kind_); }
    FiniteActionPtr reverse() const override {
        if (kind_ == FadeKind::IN) return std::make_shared<FadeToAction>(duration_, 0, FadeKind::OUT);
        if (kind_ == FadeKind::OUT) return std::make_shared<FadeToAction>(duration_, 255, FadeKind::IN);
        return nullptr;
    }

private:
    friend struct detail::ActionData;
    uint8_t to_;
    detail::FadeState s_{255, 255};
    FadeKind kind_;
};

// Only its clock matters, to take up time in a sequence. asPlain does not list it, so it keeps
// stepping through its virtual functions.
class DelayAction final : public Plain<DelayAction> {
public:
    explicit DelayAction(float d) { initWithDuration(d); }
    void update(float) override {}
    std::shared_ptr<Action> clone() const override { return std::make_shared<DelayAction>(duration_); }
    FiniteActionPtr reverse() const override { return std::make_shared<DelayAction>(duration_); }
};

// A deep copy: parts hold their own clock, target and start values, so two composites sharing one
// part would overwrite each other's progress.
std::vector<FiniteActionPtr> cloneAll(const std::vector<FiniteActionPtr>& v) {
    std::vector<FiniteActionPtr> out;
    out.reserve(v.size());
    for (auto& a : v) out.push_back(a->cloneFinite());
    return out;
}

// Runs before the composite is built, because the constructors call getDuration on the parts.
// `what` names the factory in the message.
void checkParts(const std::vector<FiniteActionPtr>& v, const char* what) {
    for (auto& a : v)
        if (!a) throw EngineError(std::string(what) + ": a part is null");
}

// Plays its parts one after another on a single clock. A part is started only when its turn comes,
// so it reads the node as the parts before it left it.
class SequenceAction final : public Plain<SequenceAction> {
public:
    explicit SequenceAction(std::vector<FiniteActionPtr> parts) : parts_(std::move(parts)) {
        mayEndTarget_ = anyMayEndTarget(parts_);
        float sum = 0;
        for (auto& p : parts_) {
            // Running sums: durations 1, 2 and 0.5 give starts 0, 1 and 3, and a total of 3.5.
            starts_.push_back(sum);
            sum += p->getDuration();
        }
        initWithDuration(sum);
    }
    // Only resets the progress; the first part is started by the first update.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        finished_ = 0;
        currentStarted_ = false;
    }
    // Takes parts of 1 and 2 seconds at t = 0.5: now is 1.5, so idx is 1. The first part is
    // brought to its end and stopped, the second is started and gets (1.5 - 1) / 2 = 0.25.
    void update(float t) override {
        if (!target_ || parts_.empty()) return;
        float now = t * duration_;
        size_t n = parts_.size();
        // Every part that ends at or before `now` is finished; the one after it is current.
        size_t idx = n;
        // Below t = 1 the search halts at the last part at the latest, so rounding in t *
        // duration_ cannot finish the sequence early. From t = 1 on, idx stays n and the last part
        // is finished as well.
        if (t < 1.f) {
            idx = 0;
            while (idx + 1 < n && starts_[idx] + parts_[idx]->getDuration() <= now) ++idx;
        }
        Node* target = target_;
        // Catches up after a long frame: parts that were skipped over whole are still started,
        // brought to their end and stopped, in order, so a CallFunc between two short moves is not
        // lost.
        while (finished_ < idx) {
            auto& p = parts_[finished_];
            if (!currentStarted_) p->startWithTarget(target);
            // Set before the update, so that a stop() coming from inside the part finds it running
            // and stops it too.
            currentStarted_ = true;
            p->update(1.f);
            if (!target_) return; // stopped from inside the part
            p->stop();
            ++finished_;
            currentStarted_ = false;
        }
        if (idx < n) {
            auto& p = parts_[idx];
            if (!currentStarted_) {
                p->startWithTarget(target);
                currentStarted_ = true;
            }
            float d = p->getDuration();
            // A part of no length goes straight to its end, which also avoids dividing by zero.
            // The clamp absorbs rounding at the part's edges.
            float local = d > 0.f ? std::clamp((now - starts_[idx]) / d, 0.f, 1.f) : 1.f;
            p->update(local);
        }
    }
    // Only the current part can be running: earlier ones were stopped as they finished and later
    // ones have not started. The flag is cleared before the part's stop, so a nested call does not
    // stop it twice.
    void stop() override {
        if (currentStarted_ && finished_ < parts_.size()) {
            currentStarted_ = false;
            parts_[finished_]->stop();
        }
        ActionInterval::stop();
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<SequenceAction>(cloneAll(parts_)); }
    // Reverses the parts and their order. One part without a reverse makes the whole sequence
    // irreversible.
    FiniteActionPtr reverse() const override {
        std::vector<FiniteActionPtr> rev;
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
            auto r = (*it)->reverse();
            if (!r) return nullptr;
            rev.push_back(r);
        }
        return std::make_shared<SequenceAction>(std::move(rev));
    }

private:
    std::vector<FiniteActionPtr> parts_;
    std::vector<float> starts_;
    // Counts the finished parts and so is also the index of the current one; currentStarted_
    // refers to that part.
    size_t finished_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts side by side, for as long as the longest lasts. Shorter ones keep their own pace
// and are stopped when their own time is up.
class SpawnAction final : public Plain<SpawnAction> {
public:
    explicit SpawnAction(std::vector<FiniteActionPtr> parts) : parts_(std::move(parts)) {
        mayEndTarget_ = anyMayEndTarget(parts_);
        float longest = 0;
        for (auto& p : parts_) longest = std::max(longest, p->getDuration());
        initWithDuration(longest);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        state_.assign(parts_.size(), State::IDLE);
    }
    // With parts of 1 and 2 seconds at t = 0.75, now is 1.5: the first part gets 1 and is stopped,
    // the second gets 0.75. Parts are updated in list order, so where two set the same property
    // the later one wins the frame.
    void update(float t) override {
        if (!target_) return;
        float now = t * duration_;
        Node* target = target_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (state_[i] == State::DONE) continue;
            auto& p = parts_[i];
            if (state_[i] == State::IDLE) {
                p->startWithTarget(target);
                // Marked before the update, so a stop() from inside the part reaches it as well.
                state_[i] = State::RUNNING;
            }
            float d = p->getDuration();
            // At t = 1 the fraction is set outright, so rounding in now / d cannot leave a part
            // just short of its end and unstopped.
            float local = (t >= 1.f || d <= 0.f) ? 1.f : std::clamp(now / d, 0.f, 1.f);
            p->update(local);
            // The part stopped this action, and stop() has already settled the states; going on
            // would start or update parts without a target.
            if (!target_) return;
            if (local >= 1.f) {
                p->stop();
                state_[i] = State::DONE;
            }
        }
    }
    // state_ is empty until the first start, hence the second bound. A part is marked DONE before
    // its stop is called, so a nested stop passes over it.
    void stop() override {
        for (size_t i = 0; i < parts_.size() && i < state_.size(); ++i)
            if (state_[i] == State::RUNNING) {
                state_[i] = State::DONE;
                parts_[i]->stop();
            }
        ActionInterval::stop();
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<SpawnAction>(cloneAll(parts_)); }
    FiniteActionPtr reverse() const override {
        std::vector<FiniteActionPtr> rev;
        for (auto& p : parts_) {
            auto r = p->reverse();
            if (!r) return nullptr;
            rev.push_back(r);
        }
        return std::make_shared<SpawnAction>(std::move(rev));
    }

private:
    enum class State { IDLE, RUNNING, DONE };
    std::vector<FiniteActionPtr> parts_;
    std::vector<State> state_;
};

// Plays one inner action a fixed number of times, starting it afresh for each round so that
// relative actions build on the last round's result.
class RepeatAction final : public Plain<RepeatAction> {
public:
    RepeatAction(FiniteActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {
        mayEndTarget_ = inner_->mayEndTarget();
        // A plain pointer to what inner_ owns, so inner_ must not be replaced after construction.
        part_ = inner_.get();
        initWithDuration(inner_->getDuration() * static_cast<float>(times_));
    }
    // With times_ at 0 the inner action is not started, and update and stop leave it alone to
    // match.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        done_ = 0;
        if (times_ > 0) inner_->startWithTarget(target);
    }
    void update(float t) override {
        if (!target_ || times_ == 0) return;
        Node* target = target_;
        // Position counted in rounds: 3 times at t = 0.5 gives 1.5, so one round is finished and
        // the second is shown at 0.5.
        float total = t >= 1.f ? static_cast<float>(times_) : t * static_cast<float>(times_);
        // The small addition counts a round as finished when rounding left the product just short,
        // such as 0.9999995. The cap keeps it from exceeding times_.
        unsigned whole = std::min(times_, static_cast<unsigned>(std::floor(total + 1e-6f)));
        while (done_ < whole) {
            inner_->update(1.f);
            if (!target_) return;
            inner_->stop();
            ++done_;
            // Not restarted after the last round, which leaves the inner action stopped; stop()
            // relies on this by checking done_ < times_.
            if (done_ < times_) inner_->startWithTarget(target);
        }
        // The lower clamp matters when the addition above finished a round slightly early and the
        // difference is just below zero.
        if (done_ < times_) inner_->update(std::clamp(total - static_cast<float>(done_), 0.f, 1.f));
    }
    // The inner action is stopped before the base class, while target_ still tells whether this
    // one is running.
    void stop() override {
        if (done_ < times_ && target_) inner_->stop();
        ActionInterval::stop();
    }
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<RepeatAction>(inner_->cloneFinite(), times_);
    }
    FiniteActionPtr reverse() const override {
        auto r = inner_->reverse();
        return r ? std::make_shared<RepeatAction>(r, times_) : nullptr;
    }

private:
    FiniteActionPtr inner_;
    unsigned times_;
    unsigned done_ = 0;
};

// Has no duration, so it is an Action and not an interval; its type keeps it out of Sequence,
// Spawn and Repeat, which take finite actions.
class RepeatForeverAction final : public Action {
public:
    explicit RepeatForeverAction(FiniteActionPtr inner) : inner_(std::move(inner)) {
        mayEndTarget_ = inner_->mayEndTarget();
        part_ = inner_.get();
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void step(float dt) override {
        takeBack();
        if (!target_) return;
        Node* target = target_;
        // May run code that stops this action, so target_ is checked again before a new round
        // begins.
        const bool innerDone = inner_->tick(dt);
        if (!target_ || !innerDone) return;
        float over = 0;
        // Read before the restart, which sets the clock back. With a duration of 1 and 1.03
        // elapsed, the next round opens at 0.03. An inner action that is not an interval carries
        // nothing over.
        if (auto* iv = dynamic_cast<ActionInterval*>(inner_.get())) over = iv->getElapsed() - iv->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        // The next round starts showing at once (an animation's first frame, not the frame it restored),
        // with the time past the end carried into it (one round at most per frame).
        if (inner_->getDuration() > 0.f) inner_->step(std::max(over, 0.f));
    }
    void stop() override {
        if (target_) inner_->stop();
        Action::stop();
    }
    // Ends only when it is stopped from outside or from within its inner action.
    bool isDone() const override { return false; }
    bool tick(float dt) override {
        step(dt);
        return false;
    }
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<RepeatForeverAction>(inner_->cloneFinite());
    }

private:
    friend struct detail::ActionData;
    FiniteActionPtr inner_;
};

class CallFuncAction : public ActionInstant {
public:
    // The function may do anything, removing the node included, so the action counts as one that
    // may end its target.
    explicit CallFuncAction(std::function<void()> fn) : fn_(std::move(fn)) { mayEndTarget_ = true; }
    void execute() override {
        if (!fn_) return;
        auto fn = fn_; // the action may be released by what fn does
        guard(fn);
    }
    // The function object is copied, so state it captures by pointer or reference is shared with
    // the clone.
    std::shared_ptr<Action> clone() const override { return std::make_shared<CallFuncAction>(fn_); }
    FiniteActionPtr reverse() const override { return std::make_shared<CallFuncAction>(fn_); }

private:
    std::function<void()> fn_;
};

class RemoveSelfAction : public ActionInstant {
public:
    explicit RemoveSelfAction(bool cleanup) : cleanup_(cleanup) { mayEndTarget_ = true; }
    void execute() override {
        if (!target_) return;
        // The node and the flag are copied to locals because the removal may release this action;
        // the lambda touches those locals and no member.
        Node* n = target_;
        bool cleanup = cleanup_;
        guardCall([&] { n->removeFromParentAndCleanup(cleanup); });
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<RemoveSelfAction>(cleanup_); }
    FiniteActionPtr reverse() const override { return std::make_shared<RemoveSelfAction>(cleanup_); }

private:
    bool cleanup_;
};

class VisibilityAction : public ActionInstant {
public:
    explicit VisibilityAction(bool show) : show_(show) {}
    void execute() override {
        if (target_) target_->setVisible(show_);
    }
    std::shared_ptr<Action> clone() const override { return std::make_shared<VisibilityAction>(show_); }
    // Show and Hide reverse into each other, whatever the node's visibility was before.
    FiniteActionPtr reverse() const override { return std::make_shared<VisibilityAction>(!show_); }

private:
    bool show_;
};

// The meaning of param depends on the kind: an exponent for IN, OUT and IN_OUT, the period for
// ELASTIC_OUT, and unread by the others.
enum class EaseKind { IN, OUT, IN_OUT, BACK_IN, BACK_OUT, SINE_OUT, ELASTIC_OUT, BOUNCE_OUT };

// Four parabolas of equal steepness that meet at height 1, with lowest points at 0.75, 0.9375 and
// 0.984375 after the first. For t = 0.5 the second applies: t becomes about -0.04545 and the
// result is 0.015625 + 0.75 = 0.765625.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float ease(EaseKind kind, float t, float param) {
    // The ends are fixed exactly, since the formulas may miss them by rounding. The updates
    // compare t with 1 to land on their end value and to finish parts.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    constexpr float overshoot = 1.70158f;
    switch (kind) {
    // With an exponent of 2, t = 0.5 gives 0.25 here and about 0.707 for OUT.
    case EaseKind::IN: return std::pow(t, param);
    case EaseKind::OUT: return std::pow(t, 1.f / param);
    // Two halves joined at 0.5, the second mirroring the first: with an exponent of 2, t = 0.25
    // gives 0.125 and t = 0.75 gives 0.875.
    case EaseKind::IN_OUT: {
        float u = t * 2.f;
        if (u < 1.f) return 0.5f * std::pow(u, param);
        return 1.f - 0.5f * std::pow(2.f - u, param);
    }
    // Dips below 0 first: t = 0.5 gives about -0.088. BACK_OUT is its mirror and gives about 1.088
    // there, so wrapped actions must accept fractions outside 0 to 1.
    case EaseKind::BACK_IN: return t * t * ((overshoot + 1.f) * t - overshoot);
    case EaseKind::BACK_OUT: {
        float u = t - 1.f;
        return u * u * ((overshoot + 1.f) * u + overshoot) + 1.f;
    }
    case EaseKind::SINE_OUT: return std::sin(t * kPi / 2.f);
    case EaseKind::ELASTIC_OUT: {
        // A quarter period of shift puts the sine at -1 for t = 0, so the curve begins at 0; the
        // power of two then damps the swing around 1. param must not be zero.
        float s = param / 4.f;
        return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / param) + 1.f;
    }
    case EaseKind::BOUNCE_OUT: return bounceOut(t);
    }
    return t;
}

// Bends the time of the wrapped action while keeping its duration. The clock is this action's own;
// the inner one is driven by fractions alone.
class EaseAction final : public Plain<EaseAction> {
public:
    EaseAction(FiniteActionPtr inner, EaseKind kind, float param)
        : inner_(std::move(inner)), kind_(kind), param_(param) {
        mayEndTarget_ = inner_->mayEndTarget();
        part_ = inner_.get();
        initWithDuration(inner_->getDuration());
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void update(float t) override {
        // Calls update and not tick, so the inner clock stays unused and cannot drift from this
        // one.
        if (target_) inner_->update(ease(kind_, t, param_));
    }
    void stop() override {
        if (target_) inner_->stop();
        ActionInterval::stop();
    }
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<EaseAction>(inner_->cloneFinite(), kind_, param_);
    }
    // Reverses the inner action and, for the power and back curves, swaps IN with OUT, so a slow
    // start becomes a slow finish. The remaining curves are kept as they are.
    FiniteActionPtr reverse() const override {
        auto r = inner_->reverse();
        if (!r) return nullptr;
        switch (kind_) {
        case EaseKind::IN: return std::make_shared<EaseAction>(r, EaseKind::OUT, param_);
        case EaseKind::OUT: return std::make_shared<EaseAction>(r, EaseKind::IN, param_);
        case EaseKind::BACK_IN: return std::make_shared<EaseAction>(r, EaseKind::BACK_OUT, param_);
        case EaseKind::BACK_OUT: return std::make_shared<EaseAction>(r, EaseKind::BACK_IN, param_);
        default: return std::make_shared<EaseAction>(r, kind_, param_);
        }
    }

private:
    FiniteActionPtr inner_;
    EaseKind kind_;
    float param_;
};

// Checked here because the constructor reads the inner action's duration at once.
FiniteActionPtr makeEase(FiniteActionPtr inner, EaseKind kind, float param) {
    if (!inner) throw EngineError("easing: the wrapped action is null");
    return std::make_shared<EaseAction>(std::move(inner), kind, param);
}

} // namespace

namespace detail {
namespace {

// Calls f with `a` as the plain action class it is (all are final, so the exact type tells them), with its
// kind; NONE (and no call) for any other.
template <class F> ActionData::Kind asPlain(Action* a, F&& f) {
    // The exact type makes the static_casts below valid. f is compiled for all four classes, so
    // they must share the member names it uses, such as s_. A move inside an easing or a sequence
    // gives NONE.
    const std::type_info& type = typeid(*a);
    if (type == typeid(MoveToAction)) return f(static_cast<MoveToAction*>(a), ActionData::MOVE);
    if (type == typeid(RotateToAction)) return f(static_cast<RotateToAction*>(a), ActionData::ROTATE);
    if (type == typeid(ScaleToAction)) return f(static_cast<ScaleToAction*>(a), ActionData::SCALE);
    if (type == typeid(FadeToAction)) return f(static_cast<FadeToAction*>(a), ActionData::FADE);
    return ActionData::NONE;
}

// The member of a Data (const or not) that holds state S.
template <class S, class D> auto& stateIn(D& d) {
    // Chosen at compile time from the state's type. Data does not record which union member is
    // live, so the kind has to be kept beside it.
    if constexpr (std::is_same_v<S, MoveState>) return d.move;
    else if constexpr (std::is_same_v<S, RotateState>) return d.rotate;
    else if constexpr (std::is_same_v<S, ScaleState>) return d.scale;
    else return d.fade;
}

} // namespace

// Every refusal comes before the first write to `d` or to a steppedBy_, so an action that is not
// taken keeps running unchanged. `forever` may be written even then, while `alone` is set only
// when the action is taken.
ActionData::Kind ActionData::adopt(Action* a, Node* node, ActionManager* by, bool& forever, bool& alone, Data& d) {
    if (a->steppedBy_) return NONE;
    Action* inner = a;
    forever = typeid(*a) == typeid(RepeatForeverAction);
    if (forever) {
        // A repeat that is stopped or runs on another node is left alone; the inner action gets
        // the same test below.
        if (a->target_ != node) return NONE;
        inner = static_cast<RepeatForeverAction*>(a)->inner_.get();
    }
    return asPlain(inner, [&](auto* p, Kind kind) {
        // A fresh one (whose first step is still to come) or one lasting no time keeps its virtual steps.
        if (p->steppedBy_ || p->target_ != node || p->firstTick_ || !(p->duration_ > 0.f)) return NONE;
        stateIn<std::decay_t<decltype(p->s_)>>(d) = p->s_;
        d.elapsed = p->elapsed_;
        d.duration = p->duration_;
        // The test for relative_ separates the classes at compile time, as FadeToAction has none.
        // A relative scale is left out because its next end is the new start times a factor that
        // only the action holds; an absolute move or rotation needs its destination in the same
        // way.
        if constexpr (requires { p->relative_; }) alone = forever && p->relative_ && kind != SCALE;
        else alone = forever;
        // Both the repeat and its inner action are marked, so a call that reaches either one can
        // tell that the state is elsewhere. For an action that is not repeated the two are the
        // same object.
        a->steppedBy_ = by;
        p->steppedBy_ = by;
        return kind;
    });
}

// The type is found anew from the action, so the kind passed in is not needed. `forever` must be
// the value adopt gave, since it decides the cast.
void ActionData::writeBack(Action* a, Kind, bool forever, const Data& d) {
    Action* inner = forever ? static_cast<RepeatForeverAction*>(a)->inner_.get() : a;
    asPlain(inner, [&](auto* p, Kind kind) {
        p->s_ = stateIn<std::decay_t<decltype(p->s_)>>(d);
        p->elapsed_ = d.elapsed;
        // The round held in `d` has been stepped already, so the action must not take its next
        // tick for a first one.
        p->firstTick_ = false;
        a->steppedBy_ = nullptr;
        p->steppedBy_ = nullptr;
        return kind;
    });
}

void ActionData::nextRound(Node* node, Kind kind, Data& d, const Action* forever) {
    // Taken before the clock is reset; with a duration of 1 and 1.03 elapsed it is 0.03.
    const float over = d.elapsed - d.duration;
    d.elapsed = 0.f;
    if (forever) {
        // begin works from the action's fixed settings and the node, which stay valid while the
        // state is held in `d`. The action itself is not written to.
        asPlain(static_cast<const RepeatForeverAction*>(forever)->inner_.get(), [&](auto* p, Kind k) {
            stateIn<std::decay_t<decltype(p->s_)>>(d) = p->begin(node);
            return k;
        });
    } else if (kind == MOVE) {
        // As MoveToAction::begin of a relative move: its delta is its own.
        d.move.start = node->getPosition();
    } else if (kind == ROTATE) {
        // As RotateToAction::begin of a relative rotation.
        d.rotate.start = node->getRotation();
        // apply uses the end directly at t = 1, so it must follow the new start: a turn by 90 that
        // began at 0 now runs from 90 to 180.
        d.rotate.end = d.rotate.start + d.rotate.delta;
    } else {
        // As FadeToAction::begin.
        d.fade.from = float(node->getOpacity());
    }
    // The end may be reported up to kEpsilon early, which makes `over` slightly negative, hence
    // the floor at 0. The result of step is dropped, so a round that finishes here is noticed on a
    // later frame, not in a loop.
    if (d.duration > 0.f) step(node, kind, d, std::max(over, 0.f));
}

} // namespace detail

FiniteActionPtr MoveTo(float duration, Vec2 position) {
    return std::make_shared<MoveToAction>(duration, position, false);
}
FiniteActionPtr MoveBy(float duration, Vec2 delta) { return std::make_shared<MoveToAction>(duration, delta, true); }
FiniteActionPtr ScaleTo(float duration, float scale) { return ScaleTo(duration, scale, scale); }
FiniteActionPtr ScaleTo(float duration, float sx, float sy) {
    return std::make_shared<ScaleToAction>(duration, sx, sy, false);
}
FiniteActionPtr ScaleBy(float duration, float scale) { return ScaleBy(duration, scale, scale); }
FiniteActionPtr ScaleBy(float duration, float sx, float sy) {
    return std::make_shared<ScaleToAction>(duration, sx, sy, true);
}
FiniteActionPtr RotateTo(float duration, float degrees) {
    return std::make_shared<RotateToAction>(duration, degrees, false);
}
FiniteActionPtr RotateBy(float duration, float degrees) {
    return std::make_shared<RotateToAction>(duration, degrees, true);
}
FiniteActionPtr FadeIn(float duration) { return std::make_shared<FadeToAction>(duration, 255, FadeKind::IN); }
FiniteActionPtr FadeOut(float duration) { return std::make_shared<FadeToAction>(duration, 0, FadeKind::OUT); }
FiniteActionPtr FadeTo(float duration, uint8_t opacity) {
    return std::make_shared<FadeToAction>(duration, opacity, FadeKind::TO);
}
FiniteActionPtr DelayTime(float duration) { return std::make_shared<DelayAction>(duration); }

// An empty list is accepted and gives a sequence of no length that does nothing.
FiniteActionPtr Sequence(std::vector<FiniteActionPtr> actions) {
    checkParts(actions, "Sequence");
    return std::make_shared<SequenceAction>(std::move(actions));
}

FiniteActionPtr Spawn(std::vector<FiniteActionPtr> actions) {
    checkParts(actions, "Spawn");
    return std::make_shared<SpawnAction>(std::move(actions));
}

// Zero times is allowed and gives an action of no length that leaves the inner one unstarted.
FiniteActionPtr Repeat(FiniteActionPtr action, unsigned times) {
    if (!action) throw EngineError("Repeat: the action is null");
    return std::make_shared<RepeatAction>(std::move(action), times);
}

ActionPtr RepeatForever(FiniteActionPtr action) {
    if (!action) throw EngineError("RepeatForever: the action is null");
    return std::make_shared<RepeatForeverAction>(std::move(action));
}

// An empty function is accepted too; execute then returns without a call.
FiniteActionPtr CallFunc(std::function<void()> fn) { return std::make_shared<CallFuncAction>(std::move(fn)); }
FiniteActionPtr RemoveSelf(bool cleanup) { return std::make_shared<RemoveSelfAction>(cleanup); }
FiniteActionPtr Show() { return std::make_shared<VisibilityAction>(true); }
FiniteActionPtr Hide() { return std::make_shared<VisibilityAction>(false); }

FiniteActionPtr EaseIn(FiniteActionPtr action, float rate) { return makeEase(std::move(action), EaseKind::IN, rate); }
FiniteActionPtr EaseOut(FiniteActionPtr action, float rate) { return makeEase(std::move(action), EaseKind::OUT, rate); }
FiniteActionPtr EaseInOut(FiniteActionPtr action, float rate) {
    return makeEase(std::move(action), EaseKind::IN_OUT, rate);
}
// The back, sine and bounce curves ignore the parameter, so 0 is only a filler.
FiniteActionPtr EaseBackIn(FiniteActionPtr action) { return makeEase(std::move(action), EaseKind::BACK_IN, 0.f); }
FiniteActionPtr EaseBackOut(FiniteActionPtr action) { return makeEase(std::move(action), EaseKind::BACK_OUT, 0.f); }
FiniteActionPtr EaseSineOut(FiniteActionPtr action) { return makeEase(std::move(action), EaseKind::SINE_OUT, 0.f); }
// ease divides by the period, so zero or a negative value is replaced with 0.3.
FiniteActionPtr EaseElasticOut(FiniteActionPtr action, float period) {
    return makeEase(std::move(action), EaseKind::ELASTIC_OUT, period > 0.f ? period : 0.3f);
}
FiniteActionPtr EaseBounceOut(FiniteActionPtr action) { return makeEase(std::move(action), EaseKind::BOUNCE_OUT, 0.f); }

} // namespace engine

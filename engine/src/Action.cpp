// Action base classes and the action manager. The manager marks removals made during a frame and compacts
// afterwards, so an action callback may stop any action, its own included. Plain moves it steps as data.
#include "engine/Action.h"

#include "ActionData.h"
#include "engine/Error.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace engine {

void Action::startWithTarget(Node* target) {
    takeBack();
    target_ = target;
}
void Action::stop() {
    takeBack();
    target_ = nullptr;
}
void Action::takeBackFromManager() const { steppedBy_->takeBack(this); }

void ActionInterval::initWithDuration(float d) { duration_ = std::max(0.f, d); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    takeBack();
    update(advance(dt));
}

bool ActionInterval::isDone() const {
    takeBack();
    return reachedEnd();
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { update(1.f); }

void ActionInstant::update(float) {
    if (done_) return;
    done_ = true;
    execute();
}

struct ActionManager::Impl {
    static constexpr uint32_t kNoRun = UINT32_MAX;
    struct Slot {
        ActionPtr action;
        bool removed = false;
        uint32_t run = kNoRun; // its place in `runs`, while that list holds it
    };
    struct Target {
        Node* node = nullptr;
        std::weak_ptr<Node> weak;
        // Owned by a shared pointer when added: its destructor then removes its actions, so a tick needs no
        // lock to know it is alive.
        bool owned = false;
        std::vector<Slot> slots;
        size_t live = 0;
        bool paused = false;
        bool dead = false;
        bool dirty = false;
    };

    std::vector<std::unique_ptr<Target>> targets;
    std::unordered_map<const Node*, Target*> index;
    size_t total = 0;
    int updating = 0;
    bool dirty = false;

    // The frame's walk: one entry an action in step order (targets in order of arrival, each one's actions
    // in order), so that a step reads its entry and the action alone. Kept while the actions only grow at
    // the end; removals and pauses since it was made are marked in it. A plain move keeps its state in its
    // entry (`move`, in place of its target and slot, which a move needs only when it ends), so that its
    // step reads the entry and writes the node alone.
    struct General {
        Target* target;
        uint32_t slot;
    };
    struct Run {
        Action* action;
        Node* node; // the target's
        bool removed;
        bool paused;
        // The target is not owned by a shared pointer, or the action may end it: the step holds the node.
        bool hold;
        // Set on a target's first entry when actions were added to it during the walk before its turn:
        // those step in this frame too, so its turn then runs over its slots as they stand.
        bool grew;
        detail::MoveHead head;
        union {
            General general;       // head.kind NONE
            detail::MoveData move; // else
        };
    };
    static_assert(sizeof(Run) == 48);
    // Entries stay after the list went stale, until it is made again: a slot's `run` still finds the
    // state of its move there.
    std::vector<Run> runs;
    // `runs` misses an action or holds one that moved: made again before the next walk.
    bool runsStale = false;
    ActionManager* self = nullptr;
    // Whether a walk over `runs` is under way, and where.
    bool walking = false;
    size_t walkAt = 0;

    Target* find(const Node* n) const {
        auto it = index.find(n);
        return it == index.end() ? nullptr : it->second;
    }

    ~Impl() {
        // Actions may outlive the manager: each move gets its state back.
        for (Run& r : runs)
            if (r.head.kind) detail::ActionData::writeBack(r.action, r.head, r.move);
    }

    // After slots moved: no place in `runs` can be trusted for the walk until it is made again.
    void dropRuns() { runsStale = true; }

    // The entry of slot s in `runs`, when it holds a move's state.
    Run* moveOf(const Slot& s) {
        if (s.run >= runs.size()) return nullptr;
        Run& r = runs[s.run];
        return r.head.kind && r.action == s.action.get() ? &r : nullptr;
    }

    // Slot j's entry; `from`, when given, holds its move's state so far.
    static Run entryOf(ActionManager* self, Target* t, uint32_t j, const Run* from) {
        Slot& s = t->slots[j];
        Run r{s.action.get(), t->node, false, t->paused, !t->owned || s.action->mayEndTarget(), false, {}, {}};
        if (from) {
            r.head = from->head;
            r.move = from->move;
        } else if (!t->owned || !detail::ActionData::adopt(r.action, t->node, self, r.head, r.move)) {
            r.general = {t, j};
        }
        return r;
    }

    // The target and slot of entry i (a move's entry does not keep them).
    bool locate(size_t i, Target*& t, uint32_t& j) {
        t = find(runs[i].node);
        if (t)
            for (j = 0; j < t->slots.size(); ++j)
                if (t->slots[j].run == i) return true;
        return false;
    }

    void addRun(Target* t, uint32_t j) {
        t->slots[j].run = uint32_t(runs.size());
        runs.push_back(entryOf(self, t, j, nullptr));
    }

    void makeRuns() {
        std::vector<Run> made;
        made.reserve(total);
        for (auto& owned : targets) {
            Target* t = owned.get();
            if (t->dead) continue;
            for (uint32_t j = 0; j < t->slots.size(); ++j) {
                Slot& s = t->slots[j];
                if (s.removed) continue;
                made.push_back(entryOf(self, t, j, moveOf(s)));
                s.run = uint32_t(made.size() - 1);
            }
        }
        runs.swap(made);
        runsStale = false;
    }

    // The action (slot j of t) steps through its virtual functions from now on, with its state as the entry
    // left it.
    static void release(Run& r, Target* t, uint32_t j) {
        if (!r.head.kind) return;
        detail::ActionData::writeBack(r.action, r.head, r.move);
        r.head.kind = detail::ActionData::NONE;
        r.general = {t, j};
    }

    // A slot added last to the last target steps last: it joins `runs` at the end, else the list is made again.
    void added(Target* t) {
        if (walking)
            for (const Slot& s : t->slots)
                if (s.run < runs.size()) {
                    if (s.run > walkAt) runs[s.run].grew = true;
                    break;
                }
        const auto j = uint32_t(t->slots.size() - 1);
        if (!runsStale && t == targets.back().get() && runs.size() < kNoRun) addRun(t, j);
        else runsStale = true;
    }

    void markPaused(Target* t) {
        for (const Slot& s : t->slots)
            if (s.run < runs.size()) runs[s.run].paused = t->paused;
    }

    void killIfEmpty(Target* t) {
        if (t->live != 0 || t->dead) return;
        t->dead = true;
        index.erase(t->node);
        dirty = true;
    }

    // Removes slot i of t; the action is stopped. During a frame the slot is only marked.
    void removeSlot(Target* t, size_t i, bool callStop) {
        Slot& s = t->slots[i];
        if (s.removed) return;
        s.removed = true;
        if (Run* r = moveOf(s)) release(*r, t, uint32_t(i));
        if (s.run < runs.size()) runs[s.run].removed = true;
        --t->live;
        --total;
        ActionPtr keep = s.action;
        if (callStop && keep->getTarget()) keep->stop();
        if (!updating) {
            t->slots.erase(std::remove_if(t->slots.begin(), t->slots.end(), [](const Slot& x) { return x.removed; }),
                           t->slots.end());
            dropRuns();
        } else {
            t->dirty = true;
            dirty = true;
        }
        killIfEmpty(t);
    }

    void compact() {
        if (!dirty) return;
        for (auto& t : targets) {
            if (t->dirty) {
                t->slots.erase(
                    std::remove_if(t->slots.begin(), t->slots.end(), [](const Slot& x) { return x.removed; }),
                    t->slots.end());
                t->dirty = false;
            }
        }
        targets.erase(std::remove_if(targets.begin(), targets.end(), [](const auto& t) { return t->dead; }),
                      targets.end());
        dirty = false;
        dropRuns();
    }

    // Whether the entry is a move to step now: no removal, pause, hold or growth marked.
    static bool readyMove(const Run& r) {
        uint32_t marks;
        static_assert(offsetof(Run, grew) == offsetof(Run, removed) + 3);
        std::memcpy(&marks, &r.removed, sizeof marks);
        return r.head.kind && marks == 0;
    }

    // One step of a move kept as data (it runs no outside code); true when it is over.
    static bool tickMove(Run& r, float dt) {
        const bool reached = detail::ActionData::step(r.node, r.head, r.move, dt);
        if (r.head.kind == detail::ActionData::MOVE) return reached;
        if (reached) detail::ActionData::nextRound(r.node, r.head, r.move, r.action);
        return false;
    }

    // Removes the move of entry i, which is over.
    void endedMove(size_t i) {
        Target* t;
        uint32_t j;
        if (locate(i, t, j)) removeSlot(t, j, true);
    }

    // One action's step; true when it is over (done, or failed: reported once and dropped).
    static bool tick(Action* a, float dt) {
        bool over = true;
        guardCall([&] { over = a->tick(dt); });
        return over;
    }

    // An action's first two cache lines: the plain ones keep their state within them.
    static void fetchAhead(const Action* a) {
        __builtin_prefetch(a);
        __builtin_prefetch(reinterpret_cast<const char*>(a) + 64);
    }

    // How many entries ahead a move's node is asked for.
    static constexpr size_t kMoveAhead = 12;

    void walkRuns(float dt);
    size_t walkMoves(size_t i, size_t n, float dt);
    static bool endMove(Run& r);
    void turnOf(Target* t, float dt);
    void walkTargets(float dt);
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) { impl_->self = this; }
ActionManager::~ActionManager() = default;

void ActionManager::addAction(const ActionPtr& action, Node* target, bool paused) {
    if (!action) throw EngineError("addAction: the action is null");
    if (!target) throw EngineError("addAction: the target is null");
    // An action that cannot start on this node (e.g. Animate on a non-sprite) throws here and is not kept.
    action->startWithTarget(target);
    Impl::Target* t = impl_->find(target);
    if (!t) {
        auto owned = std::make_unique<Impl::Target>();
        t = owned.get();
        t->node = target;
        t->weak = target->weak_from_this();
        t->owned = !t->weak.expired();
        t->paused = paused;
        impl_->targets.push_back(std::move(owned));
        impl_->index.emplace(target, t);
    }
    t->slots.push_back({action, false});
    ++t->live;
    ++impl_->total;
    impl_->added(t);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto removeFrom = [&](Impl::Target* t) {
        for (size_t i = 0; i < t->slots.size(); ++i)
            if (!t->slots[i].removed && t->slots[i].action.get() == action) {
                impl_->removeSlot(t, i, true);
                return true;
            }
        return false;
    };
    if (Node* n = action->getTarget())
        if (Impl::Target* t = impl_->find(n)) {
            removeFrom(t);
            return;
        }
    // A finished action has no target any more: look everywhere.
    for (auto& t : impl_->targets)
        if (!t->dead && removeFrom(t.get())) return;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl::Target* t = impl_->find(target);
    if (!t) return;
    ++impl_->updating; // stop() of one may run code that touches the list; erase once at the end
    for (size_t i = 0; i < t->slots.size(); ++i) impl_->removeSlot(t, i, true);
    --impl_->updating;
    if (!impl_->updating) {
        t->slots.clear();
        t->dirty = false;
        impl_->dropRuns();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Target* t = impl_->find(target);
    if (!t) return;
    for (size_t i = 0; i < t->slots.size(); ++i)
        if (!t->slots[i].removed && t->slots[i].action->getTag() == tag) {
            impl_->removeSlot(t, i, true);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Impl::Target* t = impl_->find(target);
    if (!t) return nullptr;
    for (auto& s : t->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Impl::Target* t = impl_->find(target);
    return t ? t->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Target* t = impl_->find(target)) {
        t->paused = true;
        impl_->markPaused(t);
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Target* t = impl_->find(target)) {
        t->paused = false;
        impl_->markPaused(t);
    }
}

// Walks `runs`: while nothing was removed or paused, an action's step reads its entry and the action alone.
void ActionManager::Impl::walkRuns(float dt) {
    // Targets added during this frame join the end of the list and start stepping on the next one.
    const size_t n = runs.size();
    walking = true;
    // A node that is alive only while a step may end it is held from that step to the end of its turn.
    NodePtr hold;
    const Target* holding = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (holding && runs[i].node != holding->node) {
            hold.reset();
            holding = nullptr;
        }
        if (!holding && readyMove(runs[i])) {
            i = walkMoves(i, n, dt);
            continue;
        }
        walkAt = i;
        // The actions and their nodes lie apart in memory: ask for them a few places ahead while this one
        // steps, first the action, then (once it has come) what its step reaches through it.
        if (i + 8 < n && !runs[i + 8].head.kind) fetchAhead(runs[i + 8].action);
        if (i + 4 < n && !runs[i + 4].head.kind) {
            const Action* next = runs[i + 4].action;
            __builtin_prefetch(next->getTarget());
            if (const Action* part = next->getPart()) fetchAhead(part);
        }
        Run& r = runs[i];
        if (r.grew) [[unlikely]] {
            r.grew = false;
            const Node* node = r.node;
            if (Target* t = r.head.kind ? find(node) : r.general.target) turnOf(t, dt);
            while (i + 1 < n && runs[i + 1].node == node) ++i;
            continue;
        }
        if (r.removed || r.paused) continue;
        if (r.head.kind) {
            if (tickMove(r, dt)) endedMove(i);
            continue;
        }
        Target* t = r.general.target;
        Action* a = r.action;
        const uint32_t slot = r.general.slot;
        if (r.hold) [[unlikely]] {
            holding = t;
            if (!t->owned && !hold) {
                hold = t->weak.lock();
                if (!hold) {
                    for (size_t j = 0; j < t->slots.size(); ++j) removeSlot(t, j, false);
                    continue;
                }
            }
            if (!hold && a->mayEndTarget()) hold = t->weak.lock();
        }
        const bool over = tick(a, dt);
        // The list may have grown meanwhile: read the entry again.
        if (over && !runs[i].removed) removeSlot(t, slot, true);
    }
    walking = false;
}

// Steps the moves ready from entry i on, in a loop of their own (they run no outside code); returns the last
// one stepped.
size_t ActionManager::Impl::walkMoves(size_t i, size_t n, float dt) {
    Run* rs = runs.data();
    for (; i < n && readyMove(rs[i]); ++i) {
        // Moves' nodes lie apart in memory: ask for the one a few entries ahead (a null node for others).
        __builtin_prefetch(rs[std::min(i + kMoveAhead, n - 1)].node, 1);
        Run& r = rs[i];
        detail::MoveData& m = r.move;
        // Within the duration: ActionData::step's case of a fraction below 1 (the fraction cannot exceed 1
        // there, nor be NaN).
        r.head.firstTick = false;
        const float elapsed = m.elapsed + dt;
        m.elapsed = elapsed;
        if (elapsed + ActionInterval::kEpsilon < m.duration && m.duration > 0.f) [[likely]] {
            const float t = elapsed / m.duration;
            r.node->setPosition(m.start + m.delta * (t < 0.f ? 0.f : t));
        } else if (endMove(r)) {
            endedMove(i);
        }
    }
    return i - 1;
}

// A move's step that reached its duration (the clock already moved on): as ActionData::step from there.
bool ActionManager::Impl::endMove(Run& r) {
    detail::MoveData& m = r.move;
    r.node->setPosition(m.start + m.delta * ActionInterval::fractionAt(m.elapsed, m.duration));
    const bool reached = m.elapsed + ActionInterval::kEpsilon >= m.duration;
    if (r.head.kind == detail::ActionData::MOVE) return reached;
    if (reached) detail::ActionData::nextRound(r.node, r.head, r.move, r.action);
    return false;
}

// One target's turn over its slots as they stand (those added during the turn wait for the next frame).
void ActionManager::Impl::turnOf(Target* t, float dt) {
    if (t->dead || t->paused) return;
    NodePtr hold;
    if (!t->owned) {
        hold = t->weak.lock();
        if (!hold) {
            for (size_t j = 0; j < t->slots.size(); ++j) removeSlot(t, j, false);
            return;
        }
    }
    const size_t m = t->slots.size();
    for (size_t j = 0; j < m; ++j) {
        if (t->slots[j].removed) continue;
        if (Run* r = moveOf(t->slots[j])) {
            if (tickMove(*r, dt)) removeSlot(t, uint32_t(j), true);
            continue;
        }
        Action* a = t->slots[j].action.get();
        if (!hold && a->mayEndTarget()) hold = t->weak.lock();
        const bool over = tick(a, dt);
        if (t->slots[j].removed) continue;
        if (over) removeSlot(t, j, true);
        if (t->dead || t->paused) break;
    }
}

// The same walk over the targets themselves, for a frame stepped from inside a step.
void ActionManager::Impl::walkTargets(float dt) {
    // Targets added during this frame start stepping on the next one.
    const size_t n = targets.size();
    for (size_t i = 0; i < n; ++i) turnOf(targets[i].get(), dt);
}

void ActionManager::update(float dt) {
    Impl& im = *impl_;
    const bool nested = im.updating > 0;
    if (im.runsStale && !nested) im.makeRuns();
    ++im.updating;
    // One that failed (e.g. a part that cannot start on the node) is reported once and dropped.
    if (nested) im.walkTargets(dt);
    else im.walkRuns(dt);
    --im.updating;
    if (!im.updating) im.compact();
}

size_t ActionManager::totalActions() const { return impl_->total; }

void ActionManager::takeBack(const Action* action) {
    Impl& im = *impl_;
    // A move's state sits in the entry of the slot that holds it, or holds the repeat around it.
    if (Impl::Target* t = im.find(action->getTarget()))
        for (uint32_t j = 0; j < t->slots.size(); ++j) {
            const auto& s = t->slots[j];
            if (s.action.get() == action || s.action->getPart() == action)
                if (Impl::Run* r = im.moveOf(s)) {
                    Impl::release(*r, t, j);
                    return;
                }
        }
    for (size_t i = 0; i < im.runs.size(); ++i) {
        Impl::Run& r = im.runs[i];
        Impl::Target* t;
        uint32_t j;
        if (r.head.kind && (r.action == action || r.action->getPart() == action) && im.locate(i, t, j))
            Impl::release(r, t, j);
    }
}

} // namespace engine

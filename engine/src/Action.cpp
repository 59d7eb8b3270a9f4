// Action base classes and the action manager. The manager marks removals made during a frame and compacts
// afterwards, so an action callback may stop any action, its own included. Plain moves, rotations, scales
// and fades it steps as data.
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
        uint32_t run = kNoRun; // its place in the walk list, while that list holds it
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
    // in order), kept while the actions only grow at the end; removals and pauses since it was made are
    // marked in it. An entry is two parts in lists of their own: what every step reads (`Hot`, 32 bytes: the
    // node, with the entry's kind and marks in the low bits its alignment leaves free, and the state of an
    // action stepped as data), and what only a virtual step or an action's end reads (`Cold`). So a plain
    // move, rotation, scale or fade steps reading half a line of the list and writing its node alone.
    static constexpr uintptr_t kKindBits = 7, kRemoved = 8, kPaused = 16, kGrew = 32;
    static_assert(alignof(Node) >= 64);
    struct Hot {
        // Node address | kind (NONE: stepped through its virtual functions) | marks. `kGrew` is set on a
        // target's first entry when actions were added to it during the walk before its turn: those step
        // in this frame too, so its turn then runs over its slots as they stand.
        uintptr_t word;
        detail::Data data;
    };
    static_assert(sizeof(Hot) == 32);
    struct Cold {
        Action* action;
        Target* target;
        uint32_t slot;
        // The target is not owned by a shared pointer, or the action may end it: the step holds the node.
        bool hold;
        // A data entry's action is a RepeatForever around the plain action whose state it keeps.
        bool forever;
        // Such a repeat's next round starts from the node and the entry alone.
        bool alone;
        // Taken over as data after its next virtual step, if it is a plain action then.
        bool mayAdopt;
    };
    // Entries stay after the list went stale, until it is made again: a slot's `run` still finds the
    // state of its action there.
    std::vector<Hot> hot;
    std::vector<Cold> cold;
    // The list misses an action or holds one that moved: made again before the next walk.
    bool runsStale = false;
    ActionManager* self = nullptr;
    // Whether a walk over the list is under way, and where.
    bool walking = false;
    size_t walkAt = 0;

    static constexpr size_t kNone = SIZE_MAX;
    static Node* nodeOf(uintptr_t w) { return reinterpret_cast<Node*>(w & ~uintptr_t(63)); }
    static detail::ActionData::Kind kindOf(uintptr_t w) { return detail::ActionData::Kind(w & kKindBits); }
    // Stepped as data, with no removal, pause or growth marked.
    static bool readyData(uintptr_t w) { return (w & 63) - 1 < kKindBits; }

    Target* find(const Node* n) const {
        auto it = index.find(n);
        return it == index.end() ? nullptr : it->second;
    }

    ~Impl() {
        // Actions may outlive the manager: each one stepped as data gets its state back.
        for (size_t i = 0; i < hot.size(); ++i)
            if (kindOf(hot[i].word)) writeBack(i);
    }

    void writeBack(size_t i) const {
        detail::ActionData::writeBack(cold[i].action, kindOf(hot[i].word), cold[i].forever, hot[i].data);
    }

    // After slots moved: no place in the list can be trusted for the walk until it is made again.
    void dropRuns() { runsStale = true; }

    // The entry of slot s, when it holds its action's state as data.
    size_t dataOf(const Slot& s) const {
        if (s.run >= hot.size()) return kNone;
        return kindOf(hot[s.run].word) && cold[s.run].action == s.action.get() ? s.run : kNone;
    }

    // Slot j's entry, in h and c; `from`, when given, is the entry in this list holding its data so far.
    void entryOf(Target* t, uint32_t j, size_t from, Hot& h, Cold& c) {
        Action* a = t->slots[j].action.get();
        h.word = reinterpret_cast<uintptr_t>(t->node) | (t->paused ? kPaused : 0);
        c = {a, t, j, !t->owned || a->mayEndTarget(), false, false, false};
        if (from != kNone) {
            h.word |= kindOf(hot[from].word);
            h.data = hot[from].data;
            c.forever = cold[from].forever;
            c.alone = cold[from].alone;
        } else if (!c.hold) {
            const auto kind = detail::ActionData::adopt(a, t->node, self, c.forever, c.alone, h.data);
            h.word |= kind;
            c.mayAdopt = !kind;
        }
    }

    // The slot of entry i (its target's slot whose `run` is i), or its own note of it.
    uint32_t slotOf(size_t i) const {
        const Target* t = cold[i].target;
        for (uint32_t j = 0; j < t->slots.size(); ++j)
            if (t->slots[j].run == i) return j;
        return cold[i].slot;
    }

    void addRun(Target* t, uint32_t j) {
        t->slots[j].run = uint32_t(hot.size());
        hot.push_back({});
        cold.push_back({});
        entryOf(t, j, kNone, hot.back(), cold.back());
    }

    void makeRuns() {
        std::vector<Hot> madeHot(total);
        std::vector<Cold> madeCold(total);
        uint32_t k = 0;
        for (auto& owned : targets) {
            Target* t = owned.get();
            if (t->dead) continue;
            for (uint32_t j = 0; j < t->slots.size(); ++j) {
                Slot& s = t->slots[j];
                if (s.removed) continue;
                entryOf(t, j, dataOf(s), madeHot[k], madeCold[k]);
                s.run = k++;
            }
        }
        madeHot.resize(k);
        madeCold.resize(k);
        hot.swap(madeHot);
        cold.swap(madeCold);
        runsStale = false;
    }

    // The action of entry i (slot j of t) steps through its virtual functions from now on, with its state
    // as the entry left it.
    void release(size_t i, Target* t, uint32_t j) {
        if (!kindOf(hot[i].word)) return;
        writeBack(i);
        hot[i].word &= ~kKindBits;
        cold[i].target = t;
        cold[i].slot = j;
        cold[i].mayAdopt = false;
    }

    // A slot added last to the last target steps last: it joins the list at the end, else the list is made
    // again.
    void added(Target* t) {
        if (walking)
            for (const Slot& s : t->slots)
                if (s.run < hot.size()) {
                    if (s.run > walkAt) hot[s.run].word |= kGrew;
                    break;
                }
        const auto j = uint32_t(t->slots.size() - 1);
        if (!runsStale && t == targets.back().get() && hot.size() < kNoRun) addRun(t, j);
        else runsStale = true;
    }

    void markPaused(Target* t) {
        for (const Slot& s : t->slots)
            if (s.run < hot.size()) {
                uintptr_t& w = hot[s.run].word;
                w = t->paused ? w | kPaused : w & ~kPaused;
            }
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
        if (size_t r = dataOf(s); r != kNone) release(r, t, uint32_t(i));
        if (s.run < hot.size()) hot[s.run].word |= kRemoved;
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

    // One step of the action entry i keeps as data; true when it is over (a repeat's round that ended
    // starts the next one instead).
    bool tickData(size_t i, float dt) {
        const uintptr_t w = hot[i].word;
        Node* node = nodeOf(w);
        const auto kind = kindOf(w);
        // A copy: a node's setter may be overridden to run code that adds actions, and the list then moves.
        detail::Data d = hot[i].data;
        const bool reached = detail::ActionData::step(node, kind, d, dt);
        const bool forever = cold[i].forever;
        if (reached && forever) detail::ActionData::nextRound(node, kind, d, cold[i].alone ? nullptr : cold[i].action);
        if (kindOf(hot[i].word) == kind) hot[i].data = d;
        return reached && !forever;
    }

    // Removes the action of entry i, which is over.
    void endedData(size_t i) { removeSlot(cold[i].target, slotOf(i), true); }

    // Entry i, stepped through its virtual functions once, is taken over as data if it is a plain action.
    void adoptAfterStep(size_t i) {
        Cold& c = cold[i];
        c.mayAdopt = false;
        if (hot[i].word & (kRemoved | kKindBits)) return;
        hot[i].word |= detail::ActionData::adopt(c.action, nodeOf(hot[i].word), self, c.forever, c.alone, hot[i].data);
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

    // The actions and their nodes lie apart in memory: while entry i steps, ask for those a few places ahead,
    // first the action, then (once it has come) what its step reaches through it.
    void fetchAround(size_t i, size_t n) const {
        if (i + 8 < n && !kindOf(hot[i + 8].word)) fetchAhead(cold[i + 8].action);
        if (i + 4 < n && !kindOf(hot[i + 4].word)) {
            const Action* next = cold[i + 4].action;
            __builtin_prefetch(next->getTarget());
            if (const Action* part = next->getPart()) fetchAhead(part);
        }
    }

    // How many entries ahead a data entry's node is asked for.
    static constexpr size_t kDataAhead = 12;

    void walkRuns(float dt);
    size_t walkData(size_t i, size_t n, float dt);
    size_t walkGeneral(size_t i, size_t n, float dt);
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

// Walks the list: while nothing was removed or paused, a step reads its entry and the action alone.
void ActionManager::Impl::walkRuns(float dt) {
    // Targets added during this frame join the end of the list and start stepping on the next one.
    const size_t n = hot.size();
    walking = true;
    // A node that is alive only while a step may end it is held from that step to the end of its turn.
    NodePtr hold;
    const Target* holding = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (holding && nodeOf(hot[i].word) != holding->node) {
            hold.reset();
            holding = nullptr;
        }
        if (!holding) {
            const uintptr_t w = hot[i].word;
            if (readyData(w)) {
                i = walkData(i, n, dt);
                continue;
            }
            if (!(w & 63) && !cold[i].hold) {
                i = walkGeneral(i, n, dt);
                continue;
            }
        }
        walkAt = i;
        fetchAround(i, n);
        const uintptr_t w = hot[i].word;
        if (w & kGrew) [[unlikely]] {
            hot[i].word &= ~kGrew;
            const Node* node = nodeOf(w);
            turnOf(cold[i].target, dt);
            while (i + 1 < n && nodeOf(hot[i + 1].word) == node) ++i;
            continue;
        }
        if (w & (kRemoved | kPaused)) continue;
        if (kindOf(w)) {
            if (tickData(i, dt)) endedData(i);
            continue;
        }
        // A copy: the list may grow during the step.
        const Cold c = cold[i];
        Target* t = c.target;
        if (c.hold) [[unlikely]] {
            holding = t;
            if (!t->owned && !hold) {
                hold = t->weak.lock();
                if (!hold) {
                    for (size_t j = 0; j < t->slots.size(); ++j) removeSlot(t, j, false);
                    continue;
                }
            }
            if (!hold && c.action->mayEndTarget()) hold = t->weak.lock();
        }
        const bool over = tick(c.action, dt);
        if (over) {
            if (!(hot[i].word & kRemoved)) removeSlot(t, c.slot, true);
        } else if (c.mayAdopt) {
            adoptAfterStep(i);
        }
    }
    walking = false;
}

// Steps the entries from i on that are stepped through their virtual functions, carry no mark and need no
// hold on their node; returns the last one stepped.
size_t ActionManager::Impl::walkGeneral(size_t i, size_t n, float dt) {
    for (; i < n; ++i) {
        const uintptr_t w = hot[i].word;
        if (w & 63) break;
        const Cold& c = cold[i];
        if (c.hold) break;
        walkAt = i;
        fetchAround(i, n);
        // Read before the step: the list may grow meanwhile.
        Target* t = c.target;
        const uint32_t slot = c.slot;
        const bool mayAdopt = c.mayAdopt;
        if (tick(c.action, dt)) {
            if (!(hot[i].word & kRemoved)) removeSlot(t, slot, true);
        } else if (mayAdopt) {
            adoptAfterStep(i);
        }
    }
    return i - 1;
}

// Steps the entries ready as data from entry i on, in a loop of their own (they run no outside code); returns
// the last one stepped.
size_t ActionManager::Impl::walkData(size_t i, size_t n, float dt) {
    using detail::ActionData;
    Hot* hs = hot.data();
    for (; i < n; ++i) {
        const uintptr_t w = hs[i].word;
        const uintptr_t tag = w & 63;
        if (tag - 1 >= kKindBits) break;
        // The nodes lie apart in memory: ask for the one a few entries ahead (its word's marks lie within
        // the node's first line).
        __builtin_prefetch(reinterpret_cast<const void*>(hs[std::min(i + kDataAhead, n - 1)].word), 1);
        Node* node = reinterpret_cast<Node*>(w - tag);
        detail::Data& d = hs[i].data;
        const float elapsed = d.elapsed + dt;
        // Within the duration (which is above 0 for every action stepped as data): ActionData::step's case
        // of a fraction below 1 (it cannot reach 1 there, nor be NaN), which each kind's update shows
        // without its end case.
        const bool within = elapsed + ActionInterval::kEpsilon < d.duration;
        if (tag == ActionData::MOVE && within) [[likely]] {
            d.elapsed = elapsed;
            const float q = elapsed / d.duration;
            node->setPosition(d.move.start + d.move.delta * (q < 0.f ? 0.f : q));
            continue;
        }
        if (within) {
            d.elapsed = elapsed;
            const float q = elapsed / d.duration;
            const float t = q < 0.f ? 0.f : q;
            if (tag == ActionData::ROTATE) node->setRotation(d.rotate.start + d.rotate.delta * t);
            else if (tag == ActionData::SCALE) detail::apply(node, d.scale, t);
            else detail::apply(node, d.fade, t);
        } else if (tickData(i, dt)) {
            endedData(i);
        }
        // An overridden setter may have run code that moved the list.
        hs = hot.data();
    }
    return i - 1;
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
        if (size_t r = dataOf(t->slots[j]); r != kNone) {
            if (tickData(r, dt)) removeSlot(t, j, true);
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
    // The state sits in the entry of the slot that holds the action, or holds the repeat around it.
    if (Impl::Target* t = im.find(action->getTarget()))
        for (uint32_t j = 0; j < t->slots.size(); ++j) {
            const auto& s = t->slots[j];
            if (s.action.get() == action || s.action->getPart() == action)
                if (size_t r = im.dataOf(s); r != Impl::kNone) {
                    im.release(r, t, j);
                    return;
                }
        }
    for (size_t i = 0; i < im.hot.size(); ++i) {
        const Action* a = im.cold[i].action;
        if (Impl::kindOf(im.hot[i].word) && (a == action || a->getPart() == action))
            im.release(i, im.cold[i].target, im.slotOf(i));
    }
}

} // namespace engine

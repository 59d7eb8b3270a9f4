// Scheduler: timers on the driven clock. Entries keep insertion order; removal during a tick only marks the
// entry, and the list is compacted when no tick is running.
#include "engine/Scheduler.h"

#include "engine/Error.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {
// Sums of frame intervals are inexact; a threshold reached within this margin counts as reached.
constexpr double kEpsilon = 1e-5;
} // namespace

// Each timer is one shared Entry: entries sets the firing order, byId serves lookups by handle,
// and byTarget groups a node's timers for pausing and bulk removal. schedule fills these, using
// byTarget only when there is a target. remove takes an entry out of the maps at once but leaves
// it flagged in the vector until compact runs. update walks the vector by index and raises ticking
// meanwhile, so callbacks may add or remove timers without shifting the entries still to be
// visited.
struct Scheduler::Impl {
    struct Entry {
        ScheduleId id = 0;
        Callback cb;
        // Serves as the key into byTarget; update locks weakTarget before firing, so timers of a
        // destroyed node are dropped instead of called.
        Node* target = nullptr;
        std::weak_ptr<Node> weakTarget;
        double interval = 0;
        double delay = 0;
        // Counts the runs after the first: 0 fires once, 2 fires three times.
        unsigned repeat = 0;
        unsigned timesRun = 0;
        // Gathers time towards the delay while delayPhase holds, then towards the interval.
        double elapsed = 0;
        bool delayPhase = false;
        bool paused = false;
        bool removed = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    std::vector<EntryPtr> entries;
    std::unordered_map<ScheduleId, EntryPtr> byId;
    std::unordered_map<Node*, std::vector<EntryPtr>> byTarget;
    ScheduleId nextId = 0;
    // A depth counter rather than a flag, so an update nested in a callback does not compact the
    // list under the outer loop.
    int ticking = 0;
    bool dirty = false;

    // The caller must pass its own copy of the pointer: a reference into byId or byTarget would be
    // destroyed by the erasures here while still in use.
    void remove(const EntryPtr& e) {
        if (e->removed) return;
        e->removed = true;
        byId.erase(e->id);
        if (e->target) {
            auto it = byTarget.find(e->target);
            if (it != byTarget.end()) {
                auto& v = it->second;
                v.erase(std::remove(v.begin(), v.end(), e), v.end());
                if (v.empty()) byTarget.erase(it);
            }
        }
        dirty = true;
        if (!ticking) compact();
    }

    void compact() {
        if (!dirty) return;
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const EntryPtr& e) { return e->removed; }),
                      entries.end());
        dirty = false;
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

ScheduleId Scheduler::schedule(Callback cb, Node* target, float interval, unsigned repeat, float delay, bool paused) {
    auto e = std::make_shared<Impl::Entry>();
    e->id = ++impl_->nextId;
    e->cb = std::move(cb);
    e->target = target;
    e->interval = std::max(0.f, interval);
    e->delay = std::max(0.f, delay);
    e->repeat = repeat;
    e->delayPhase = delay > 0.f;
    e->paused = paused;
    if (target) {
        e->weakTarget = target->weak_from_this();
        auto& list = impl_->byTarget[target];
        // The target's state wins over the flag, so all its entries pause and resume together.
        if (!list.empty()) e->paused = list.front()->paused;
        list.push_back(e);
    }
    impl_->entries.push_back(e);
    impl_->byId.emplace(e->id, e);
    return e->id;
}

ScheduleId Scheduler::scheduleGlobal(Callback cb, float interval, bool paused) {
    return schedule(std::move(cb), nullptr, interval, REPEAT_FOREVER, 0.f, paused);
}

ScheduleId Scheduler::scheduleOnce(Callback cb, Node* target, float delay) {
    // A timer for a node that is not running starts paused and waits for resumeTarget. If the node
    // already has entries, schedule uses their state instead.
    bool paused = target && (!target->isRunning() || target->isPaused());
    return schedule(std::move(cb), target, 0.f, 0, delay, paused);
}

void Scheduler::unschedule(ScheduleId id) {
    auto it = impl_->byId.find(id);
    if (it == impl_->byId.end()) return;
    Impl::EntryPtr e = it->second;
    impl_->remove(e);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target) return;
    auto it = impl_->byTarget.find(target);
    if (it == impl_->byTarget.end()) return;
    // remove edits this very list and erases it from the map once empty, so the loop walks a copy.
    std::vector<Impl::EntryPtr> list = it->second;
    for (auto& e : list) impl_->remove(e);
}

void Scheduler::unscheduleAll() {
    std::vector<Impl::EntryPtr> list = impl_->entries;
    for (auto& e : list) impl_->remove(e);
}

bool Scheduler::isScheduled(ScheduleId id) const { return impl_->byId.count(id) != 0; }

void Scheduler::pauseTarget(Node* target) {
    auto it = impl_->byTarget.find(target);
    if (it == impl_->byTarget.end()) return;
    for (auto& e : it->second) e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = impl_->byTarget.find(target);
    if (it == impl_->byTarget.end()) return;
    for (auto& e : it->second) e->paused = false;
}

bool Scheduler::isTargetPaused(Node* target) const {
    auto it = impl_->byTarget.find(target);
    return it != impl_->byTarget.end() && !it->second.empty() && it->second.front()->paused;
}

void Scheduler::update(float dt) {
    Impl& im = *impl_;
    ++im.ticking;
    // Entries added by callbacks land beyond `count` and first run on a later tick.
    size_t count = im.entries.size();
    for (size_t i = 0; i < count; ++i) {
        // The copied pointer stays valid if a callback makes the vector grow or removes the entry.
        Impl::EntryPtr e = im.entries[i];
        if (e->removed || e->paused) continue;
        NodePtr holder;
        if (e->target) {
            // Holding the node for the rest of the iteration keeps it alive even if the callback
            // drops the last other reference.
            holder = e->weakTarget.lock();
            if (!holder) {
                im.remove(e);
                continue;
            }
        }
        e->elapsed += dt;
        bool fire = false;
        // The callback receives the whole accumulated time, taken before the delay or interval is
        // subtracted.
        double passed = e->elapsed;
        if (e->delayPhase) {
            if (e->elapsed + kEpsilon >= e->delay) {
                fire = true;
                // The excess counts towards the first interval: a delay of 1 reached at 1.25
                // leaves 0.25.
                e->elapsed = std::max(0.0, e->elapsed - e->delay);
                e->delayPhase = false;
            }
        } else if (e->interval <= 0 || e->elapsed + kEpsilon >= e->interval) {
            fire = true;
            // With interval 0.5, an elapsed 0.6 leaves 0.1 for the next round, while 1.3 leaves
            // 0.8 and is reset to 0 below. The max absorbs the tiny negative remainder that
            // kEpsilon allows.
            e->elapsed = e->interval <= 0 ? 0 : std::max(0.0, e->elapsed - e->interval);
            // Fire at most once a tick; do not let a long frame queue up a burst.
            if (e->interval > 0 && e->elapsed >= e->interval) e->elapsed = 0;
        }
        if (!fire) continue;
        ++e->timesRun;
        bool last = e->repeat != REPEAT_FOREVER && e->timesRun > e->repeat;
        // Removal comes before the call, so isScheduled is already false inside the final
        // callback.
        if (last) im.remove(e);
        float arg = static_cast<float>(passed);
        guardCall([&] { e->cb(arg); });
    }
    --im.ticking;
    if (!im.ticking) im.compact();
}

// Counts live timers only; removed entries awaiting compaction are already gone from byId.
size_t Scheduler::entryCount() const { return impl_->byId.size(); }

} // namespace engine

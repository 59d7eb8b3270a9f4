// Timers on the driven clock: one-shot and repeating, global or bound to a node, cancellable, pausable.
// A node-bound entry is dropped when its node is cleaned up or destroyed. A zero delay runs on the next tick.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <limits>
#include <memory>

namespace engine {

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();

    // Bound to `target` (weakly; nullptr for global). Runs first after `delay`, then every `interval`,
    // `repeat` more times. Returns an id for unschedule().
    ScheduleId schedule(Callback cb, Node* target, float interval, unsigned repeat = REPEAT_FOREVER, float delay = 0.f,
                        bool paused = false);
    // Global repeating entry (script-style): runs every `interval` until unscheduled.
    ScheduleId scheduleGlobal(Callback cb, float interval, bool paused = false);
    ScheduleId scheduleOnce(Callback cb, Node* target, float delay);

    void unschedule(ScheduleId id);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(ScheduleId id) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Advances every entry by dt (called once per frame by the director when not paused).
    // Callbacks run under guard(); entries added during a tick first run on a later tick.
    void update(float dt);

    size_t entryCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

// Action base classes and the action manager. The manager marks removals made during a frame and compacts
// afterwards, so an action callback may stop any action, its own included.
#include "engine/Action.h"

#include "engine/Error.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void ActionInterval::initWithDuration(float d) { duration_ = std::max(0.f, d); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

void ActionInterval::step(float dt) { update(advance(dt)); }

bool ActionInterval::isDone() const { return reachedEnd(); }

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
    struct Slot {
        ActionPtr action;
        bool removed = false;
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

    Target* find(const Node* n) const {
        auto it = index.find(n);
        return it == index.end() ? nullptr : it->second;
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
        --t->live;
        --total;
        ActionPtr keep = s.action;
        if (callStop && keep->getTarget()) keep->stop();
        if (!updating) {
            t->slots.erase(std::remove_if(t->slots.begin(), t->slots.end(), [](const Slot& x) { return x.removed; }),
                           t->slots.end());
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
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}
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
    if (Impl::Target* t = impl_->find(target)) t->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Target* t = impl_->find(target)) t->paused = false;
}

void ActionManager::update(float dt) {
    Impl& im = *impl_;
    ++im.updating;
    // Targets and actions added during this frame start stepping on the next one.
    size_t n = im.targets.size();
    for (size_t i = 0; i < n; ++i) {
        Impl::Target* t = im.targets[i].get();
        if (t->dead || t->paused) continue;
        // A node that is alive only while a step may end it is held from that step to the end of its turn.
        NodePtr hold;
        if (!t->owned) {
            hold = t->weak.lock();
            if (!hold) {
                for (size_t j = 0; j < t->slots.size(); ++j) im.removeSlot(t, j, false);
                continue;
            }
        }
        size_t m = t->slots.size();
        for (size_t j = 0; j < m; ++j) {
            if (t->slots[j].removed) continue;
            Action* a = t->slots[j].action.get();
            if (!hold && a->mayEndTarget()) hold = t->weak.lock();
            bool failed = false, done = false;
            guardCall([&] {
                try {
                    done = a->tick(dt);
                } catch (...) {
                    failed = true;
                    throw;
                }
            });
            if (t->slots[j].removed) continue;
            // One that failed (e.g. a part that cannot start on the node) is reported once and dropped.
            if (failed || done) im.removeSlot(t, j, true);
            if (t->dead || t->paused) break;
        }
    }
    --im.updating;
    if (!im.updating) im.compact();
}

size_t ActionManager::totalActions() const { return impl_->total; }

} // namespace engine

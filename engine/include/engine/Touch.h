// Touches and one-by-one touch listeners at scene-graph priority.
#pragma once

#include "engine/Types.h"

#include <functional>
#include <memory>

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 start) : id_(id), location_(start), previous_(start), start_(start) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous report.
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// Aligned to a cache line: a touch walk reads the began callback and the flags beside it, one line a listener.
class alignas(64) EventListenerTouchOneByOne {
public:
    // Listeners are made in blocks of their own, close together for the touch walk.
    static std::shared_ptr<EventListenerTouchOneByOne> create();
    // Return true to claim the touch: its moves and end then come to this listener.
    std::function<bool(Touch*)> onTouchBegan;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    bool onlyInside_ = false;
    uint64_t registration_ = 0; // which registration this is, so a cached order sees a listener added again
    // Bumped whenever a listener's only-inside promise changes, so a dispatcher's kept boxes can tell.
    inline static uint64_t insideGeneration_ = 0;

public:
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    // A claimed touch of a swallowing listener reaches no listener beneath.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // A promise that the began callback claims no touch outside the node's content rectangle: the dispatcher
    // then keeps the node's box on screen and passes over the listener, without asking it, when a touch
    // lies clearly outside. The callback still decides for every touch it is asked about.
    void setClaimsOnlyInside(bool on) {
        if (on != onlyInside_) ++insideGeneration_;
        onlyInside_ = on;
    }
    bool isClaimsOnlyInside() const { return onlyInside_; }
    // Node the listener is registered for (weak).
    NodePtr getNode() const { return node_.lock(); }

private:
    std::weak_ptr<Node> node_;
};
using TouchListenerPtr = std::shared_ptr<EventListenerTouchOneByOne>;

} // namespace engine

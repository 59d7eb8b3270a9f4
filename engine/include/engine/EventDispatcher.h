// Touch dispatch: listeners ordered by the scene graph (global z-order highest first, then from the node drawn
// last to the node drawn first). Listeners of nodes outside the running scene get nothing. Safe against
// listeners and nodes added or removed during dispatch.
#pragma once

#include "engine/Touch.h"

#include <memory>
#include <vector>

namespace engine {

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node);
    void removeEventListener(const TouchListenerPtr& listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t listenerCount() const;

    struct Result {
        // Listeners that claimed the touch at began (in call order); the last one is the swallower if any.
        std::vector<TouchListenerPtr> claimedBy;
        bool swallowed = false;
    };
    // Delivers one touch report at a window point. BEGAN asks listeners in priority order;
    // MOVED/ENDED/CANCELLED go to the listeners that claimed the touch with that id.
    Result dispatchTouch(TouchPhase phase, int touchId, Vec2 windowPoint);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

// Moves the action manager steps as plain data: a MoveTo or MoveBy, alone or repeated for ever, whose state
// the manager keeps in its walk entry, so that a step touches that entry and the node's position alone.
#pragma once

#include "engine/Action.h"

#include <algorithm>
#include <cstdint>

namespace engine::detail {

// What a move's step changes, and what it reads besides.
struct MoveData {
    Vec2 start, delta;
    float elapsed, duration;
};
struct MoveHead {
    uint8_t kind; // an ActionData::Kind; NONE for an action stepped through its virtual functions
    bool firstTick;
    bool relative;
};

struct ActionData {
    enum Kind : uint8_t { NONE, MOVE, MOVE_FOREVER };

    // Takes the state of `a` over when it is a plain move (or one repeated for ever) started on `node` and
    // not stepped as data already: `a` and its part then leave their state to `d` until writeBack.
    static bool adopt(Action* a, Node* node, ActionManager* by, MoveHead& h, MoveData& d);
    // Gives `a` its state back; it steps through its virtual functions again.
    static void writeBack(Action* a, const MoveHead& h, const MoveData& d);
    // The end point of a repeated absolute move, for its next round.
    static Vec2 endOf(const Action* a);

    // One frame of a move, as the interval's clock and the move's update do it; true once its duration is
    // reached. The update's exact end (start + delta) needs no case of its own: delta * 1 is delta.
    static bool step(Node* node, MoveHead& h, MoveData& d, float dt) {
        h.firstTick = false;
        const float elapsed = d.elapsed + dt;
        d.elapsed = elapsed;
        const float duration = d.duration;
        const float t = ActionInterval::fractionAt(elapsed, duration);
        node->setPosition(d.start + d.delta * t);
        return elapsed + ActionInterval::kEpsilon >= duration;
    }

    // A repeated move's next round, as RepeatForever starts it: from where the node stands, showing at once
    // with the time past the end carried in.
    static void nextRound(Node* node, MoveHead& h, MoveData& d, const Action* a) {
        const float over = d.elapsed - d.duration;
        d.elapsed = 0.f;
        h.firstTick = true;
        d.start = node->getPosition();
        if (!h.relative) d.delta = endOf(a) - d.start;
        if (d.duration > 0.f) step(node, h, d, std::max(over, 0.f));
    }
};

} // namespace engine::detail

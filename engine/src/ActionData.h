// Plain interval actions the action manager steps as data: a move, rotation, scale or fade, alone or repeated
// for ever, whose state the manager keeps in its walk entry, so that a step touches that entry and the node
// alone. The actions' own updates call the same functions, so both ways land alike.
#pragma once

#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::detail {

// Each kind's state while it runs: what its start sets and its update reads.
struct MoveState {
    Vec2 start, delta;
};
struct RotateState {
    float start, delta, end;
};
struct ScaleState {
    float startX, startY, endX, endY;
};
struct FadeState {
    float from, to;
};

// Each kind's update at fraction t of its duration.
inline void apply(Node* n, const MoveState& s, float t) {
    // Exact at the end; easings may pass t beyond 1 to overshoot.
    n->setPosition(t == 1.f ? s.start + s.delta : s.start + s.delta * t);
}
inline void apply(Node* n, const RotateState& s, float t) { n->setRotation(t == 1.f ? s.end : s.start + s.delta * t); }
inline void apply(Node* n, const ScaleState& s, float t) {
    const float x = t == 1.f ? s.endX : s.startX + (s.endX - s.startX) * t;
    const float y = t == 1.f ? s.endY : s.startY + (s.endY - s.startY) * t;
    if (x == y) {
        n->setScale(x);
    } else {
        n->setScaleX(x);
        n->setScaleY(y);
    }
}
inline void apply(Node* n, const FadeState& s, float t) {
    const float v = t == 1.f ? s.to : s.from + (s.to - s.from) * t;
    n->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))));
}

// What a walk entry keeps of an action stepped as data besides its node: the state and the interval's clock.
struct Data {
    union {
        MoveState move = {};
        RotateState rotate;
        ScaleState scale;
        FadeState fade;
    };
    float elapsed, duration;
};
static_assert(sizeof(Data) == 24);

struct ActionData {
    enum Kind : uint8_t { NONE, MOVE, ROTATE, SCALE, FADE };

    // Takes the state of `a` over when it is a plain move, rotation, scale or fade (or one repeated for ever)
    // started on `node`, stepped once at least, lasting some time and not stepped as data already: `a` and
    // its part then leave their state to `d` until writeBack. Returns its kind (NONE when not taken).
    // `alone`: a repeat whose next round starts from the node and `d` alone (a relative move or rotation,
    // a fade), so that the round's end need not read the action.
    static Kind adopt(Action* a, Node* node, ActionManager* by, bool& forever, bool& alone, Data& d);
    // Gives `a` its state back; it steps through its virtual functions again.
    static void writeBack(Action* a, Kind kind, bool forever, const Data& d);

    // One frame of the action, as the interval's clock and the action's update do it; true once its
    // duration is reached.
    static bool step(Node* node, Kind kind, Data& d, float dt) {
        const float elapsed = d.elapsed + dt;
        d.elapsed = elapsed;
        const float t = ActionInterval::fractionAt(elapsed, d.duration);
        switch (kind) {
        case MOVE: apply(node, d.move, t); break;
        case ROTATE: apply(node, d.rotate, t); break;
        case SCALE: apply(node, d.scale, t); break;
        default: apply(node, d.fade, t); break;
        }
        return elapsed + ActionInterval::kEpsilon >= d.duration;
    }

    // A repeated action's next round (`forever` holds it; nullptr for one adopted as `alone`), as
    // RepeatForever starts it: from where the node stands, showing at once with the time past the end
    // carried in.
    static void nextRound(Node* node, Kind kind, Data& d, const Action* forever);
};

} // namespace engine::detail

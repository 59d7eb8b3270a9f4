// Sweep feature guide: its step table.

#include "ui/weaknovice/NoviceStorySweep.h"

using namespace steps;

std::shared_ptr<NoviceStorySweep> NoviceStorySweep::create() {
    return makeStepGuide<NoviceStorySweep>(Novice::WeakNoviceType::SWEEP);
}

namespace {
// Every step is centred, its arrow 130 above the rectangle's lower edge, its bubble LEFT_UP.
Arrow aboveLowerEdge() {
    return arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x, g.y - g.h / 2 + 130); });
}
Step sweepStep(int number, const char* method, const char* target, Ring ring, const char* key) {
    return {.number = number,
            .method = method,
            .delay = 0.5f,
            .target = node(target),
            .place = centred(),
            .ring = ring,
            .arrow = aboveLowerEdge(),
            .bubble = {Bubble::LEFT_UP, key},
            .z = Z::MOVE_TO_TOP};
}
} // namespace

// No finished check: every request runs it. Step 1 lies on the main menu layer (asked again); from step 2 on
// the guide is moved onto the running scene before each lookup, never raised. No quest entry: step 1 draws
// nothing and takes the next tap anywhere.
const Table& NoviceStorySweep::table() {
    static const Table t = {
        .guide = "NoviceStorySweep",
        .form = Form::MENU_LAYER,
        .order = MarkOrder::ARROW_THEN_RING,
        .steps =
            {{.number = 1,
              .method = "pointStoryMenu",
              .target = {.kind = Target::Kind::NODE_NAME, .name = "NOVICE_STORY_SWEEP_QUEST", .viaMenuLayer = true},
              .missing = Missing::WAITS_FOR_ANY_TAP,
              .place = centred(),
              .ring = Ring::NONE_EFFECT,
              .arrow = aboveLowerEdge(),
              .bubble = {Bubble::LEFT_UP, "weaknovice_sweep1"},
              .noMenuLayer = Missing::ENDS},
             sweepStep(2, "pointSweep", "NOVICE_STORY_DROP_SWEEP_BUTTON", Ring::AROUND4, "weaknovice_sweep2"),
             sweepStep(3, "pointStartSweep", "NOVICE_STORY_SWEEP_STAR_SWEEP", Ring::AROUND4, "weaknovice_sweep3"),
             sweepStep(4, "onSweep", "NOVICE_SWEEP_SPEEDUP_BTN", Ring::AROUND0, "weaknovice_sweep4")},
    };
    return t;
}

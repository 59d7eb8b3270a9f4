// Scratch feature guide: its step table.

#include "ui/weaknovice/NoviceScrath.h"

using namespace steps;

std::shared_ptr<NoviceScrath> NoviceScrath::create() {
    return makeStepGuide<NoviceScrath>(Novice::WeakNoviceType::SCRATH_OPEN);
}

// No native finished check (the card checked). The scratch button, hidden before the card, is shown again
// before it is measured.
const Table& NoviceScrath::table() {
    static const Table t = {
        .guide = "NoviceScrath",
        .form = Form::RUNNING_SCENE,
        .steps = {{.number = 1,
                   .method = "pointScratchBtn",
                   .target = node("NOVICE_HELPER_WINDOW_SCRATCH_BTN"),
                   .ring = Ring::AROUND0,
                   .arrow = rightOf(),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_scratch2"},
                   .z = Z::RAISE_999,
                   .revealTarget = true}},
    };
    return t;
}

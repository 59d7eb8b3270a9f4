// Soul-market feature guide: its step table.

#include "ui/weaknovice/NovicePolySoul.h"

using namespace steps;

std::shared_ptr<NovicePolySoul> NovicePolySoul::create() {
    return makeStepGuide<NovicePolySoul>(Novice::WeakNoviceType::POLY_SOUL);
}

// Under the main menu layer, whatever parent the card passes. No menu layer: the guide ends in step 1; no
// helper button: step 1 draws nothing and takes the next tap anywhere.
const Table& NovicePolySoul::table() {
    static const Table t = {
        .guide = "NovicePolySoul",
        .form = Form::MENU_LAYER,
        .order = MarkOrder::ARROW_THEN_RING,
        .steps = {{.number = 1,
                   .method = "pointHelperMenu",
                   .target = menuButtonInMenuLayer(FunctionOpenType::GOLD),
                   .missing = Missing::WAITS_FOR_ANY_TAP,
                   .ring = Ring::NONE_EFFECT,
                   .arrow = leftAtDistance(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_soul_open1"},
                   .noMenuLayer = Missing::ENDS},
                  {.number = 2,
                   .method = "pointHelperItem",
                   .delay = 0.5f,
                   .target = node("NOVICE_HELP_SOUL_BTN"),
                   .ring = Ring::AROUND0,
                   .arrow = aboveAt(130),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_soul_open2"},
                   .z = Z::MOVE_TO_TOP},
                  {.number = 3,
                   .method = "pointStartBtn",
                   .delay = 0.5f,
                   .target = node("NOVICE_START_SOUL_BTN"),
                   .ring = Ring::AROUND2,
                   .arrow = aboveAt(130),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_soul_open3"},
                   .z = Z::MOVE_TO_TOP}},
    };
    return t;
}

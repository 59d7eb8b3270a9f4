// Wash feature guide: its step table.

#include "ui/weaknovice/NoviceWash.h"

#include "ui/weaknovice/WorkshopSteps.h"

using namespace steps;
using namespace steps::workshop;

std::shared_ptr<NoviceWash> NoviceWash::create() {
    return makeStepGuide<NoviceWash>(Novice::WeakNoviceType::EQUIP_WASH);
}

// The wash button is the control the workshop registers as "NOVICE_STRENGTH_PANEL_STRENGTH_BTN"; its tap reaches
// it and ends the guide in the same touch.
const Table& NoviceWash::table() {
    static const Table t = {
        .guide = "NoviceWash",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {menu("pointStrengthMenu", "weaknovice_wash1"),
                  {.number = 2,
                   .method = "pointWashTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_WASH"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_wash2"},
                   .z = Z::RAISE_999},
                  centredOn(3, "pointWashItem", 0.2f, query(ScriptFunType::WASH_WEAPON_ITEM, {3}), Ring::AROUND0,
                            {Bubble::LEFT_DOWN, "weaknovice_wash3"}),
                  waitStep(4, 0.1f),
                  centredOn(5, "pointPutIn", 0.2f, node("NOVICE_WORKITEM_PUON_BTN"), Ring::AROUND2,
                            {Bubble::RIGHT_UP, "weaknovice_wash4"}),
                  strengthButton(6, "pointWashBtn", 0.2f, "weaknovice_wash5")},
    };
    return t;
}

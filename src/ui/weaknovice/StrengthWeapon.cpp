// Strengthening feature guide: its step table.

#include "ui/weaknovice/StrengthWeapon.h"

#include "ui/weaknovice/WorkshopSteps.h"

using namespace steps;
using namespace steps::workshop;

std::shared_ptr<StrengthWeapon> StrengthWeapon::create() {
    return makeStepGuide<StrengthWeapon>(Novice::WeakNoviceType::WEAPON_STRENGTH);
}

// The workshop opens on its strengthen panel. The strengthen button is looked up anew for each of its three
// steps; the third tap reaches it and ends the guide in the same touch.
const Table& StrengthWeapon::table() {
    static const Table t = {
        .guide = "StrengthWeapon",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {menu("pointStrengthMenu", "weaknovice_workshop1"), waitStep(2, 0.3f),
                  centredOn(3, "pointStrengItem", 0.2f, query(ScriptFunType::STRENGTH_WEAPON_ITEM), Ring::AROUND3,
                            {Bubble::LEFT_DOWN, "weaknovice_workshop2"}),
                  centredOn(4, "pointPutIn", 0.2f, node("NOVICE_WORKITEM_PUON_BTN"), Ring::AROUND1, {}),
                  strengthButton(5, "pointStrengBtn", 0.5f, "weaknovice_workshop4"),
                  strengthButton(6, "pointStrengBtn02", 0.5f, "weaknovice_workshop5"),
                  strengthButton(7, "pointStrengBtn03", 0.5f, "weaknovice_workshop6")},
    };
    return t;
}

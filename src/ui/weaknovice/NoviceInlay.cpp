// Inlay feature guide: its step table.

#include "ui/weaknovice/NoviceInlay.h"

#include "ui/weaknovice/WorkshopSteps.h"

using namespace steps;
using namespace steps::workshop;

// Describes the inlay guide as seven steps for the StepGuide base: create() ties the class to its
// guide type and table() hands over the rows. Row 1 comes from menu() and rows 3 to 6 from
// centredOn(). Rows 2 and 7 are written out in full: one is placed at the workshop window's scale,
// the other has no target.
std::shared_ptr<NoviceInlay> NoviceInlay::create() { return makeStepGuide<NoviceInlay>(Novice::WeakNoviceType::INLAY); }

// The put-in tap of step 6 reaches the button and shows the closing bubble in the same touch; the next tap
// anywhere is consumed and ends the guide.
const Table& NoviceInlay::table() {
    // Steps 4 and 6 look up the same node name, so only their place in the sequence tells the
    // item's put-in from the gem's. Step 6 passes an empty bubble, which is why the text keys go
    // from inlay5 straight to inlay7. The arrow of step 2 subtracts the scaled height and an
    // unscaled 80: x 100, y 600, w 120, h 50 and s 0.8 give (148, 480).
    static const Table t = {
        .guide = "NoviceInlay",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {menu("pointWorkshopMenu", "weaknovice_inlay1"),
                  {.number = 2,
                   .method = "pointInlayTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_INLAY"),
                   .place = scaled(WindowsType::WINDOWS_WORKSHOP),
                   .ring = Ring::AROUND2,
                   .arrow =
                       arrowAt(ArrowDir::TOP,
                               [](const Geo& g) { return engine::Vec2(g.x + g.s * g.w / 2, g.y - g.s * g.h - 80); }),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_inlay2"},
                   .z = Z::RAISE_999},
                  centredOn(3, "pointInlayItem", 0.2f, query(ScriptFunType::INLAY_WEAPON_ITEM, {2}), Ring::AROUND0,
                            {Bubble::RIGHT_DOWN, "weaknovice_inlay3"}),
                  centredOn(4, "pointPutIn", 0.2f, node("NOVICE_WORKITEM_PUON_BTN"), Ring::AROUND2,
                            {Bubble::RIGHT_UP, "weaknovice_inlay4"}),
                  centredOn(5, "pointGem", 0.3f, query(ScriptFunType::INLAY_GEM_ITEM), Ring::AROUND0,
                            {Bubble::LEFT_DOWN, "weaknovice_inlay5"}),
                  centredOn(6, "pointPutInGem", 0.3f, node("NOVICE_WORKITEM_PUON_BTN"), Ring::AROUND2, {}),
                  {.number = 7,
                   .method = "showDescrib",
                   .missing = Missing::CANNOT,
                   .place = noMask(),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_inlay7"},
                   .z = Z::RAISE_999,
                   .tap = Tap::CONSUMED}},
    };
    return t;
}

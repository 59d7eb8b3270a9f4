// Gem-making feature guide: its step table.

#include "ui/weaknovice/NoviceMakeStone.h"

#include "native/Bridge.h"

using namespace steps;

// Describes the making of a gem in the workshop as seven rows for the StepGuide base. create()
// ties the class to its guide type, and table() combines the tab and button steps with three menu
// steps whose arrows and targets come from the file-local helpers. The last row points at the
// inlay tab, and the end entry is left empty, so no native call is given for the end.
std::shared_ptr<NoviceMakeStone> NoviceMakeStone::create() {
    return makeStepGuide<NoviceMakeStone>(Novice::WeakNoviceType::MAKE_STONE);
}

namespace {
// Arrows of the making menu's entries stand n node heights right of the entry's left edge.
Arrow aboveEntry(float n) {
    // The arrow's y is the entry's y plus its height plus a fixed 80, whatever n is; only x
    // depends on n. At x 20, y 100 and height 30, n = 3 gives (110, 210) and n = 2 gives (80,
    // 210).
    return arrowAt(ArrowDir::DOWN, [n](const Geo& g) { return engine::Vec2(g.x + n * g.h, g.y + g.h + 80); });
}
// The index selects the entry the native query is asked for: 1 in steps 3 and 4, then 0 in step 5,
// the reverse of the necklace guide's order.
Target entry(int index) { return query(ScriptFunType::WORKSHOP_MAKESTONE_MENUBTN, {index}); }
} // namespace

// The guide ends inside the inlay-tab tap, before the tab receives it.
const Table& NoviceMakeStone::table() {
    // Step 7 uses the same node name as step 2 of the inlay guide, so a renamed tab node has to be
    // changed in both tables. Steps 2 to 7 each wait 0.2 s, and step 1 names no delay.
    static const Table t = {
        .guide = "NoviceMakeStone",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointWorkshopMenu",
                   .target = menuButton(FunctionOpenType::WORKSHOP),
                   .ring = Ring::AROUND0,
                   .arrow = aboveMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_stone1"},
                   .z = Z::RAISE_999},
                  {.number = 2,
                   .method = "pointMakeTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_MAKE"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_make_stone2"},
                   .z = Z::RAISE_999},
                  {.number = 3,
                   .method = "pointMakeStoneMenuItem",
                   .delay = 0.2f,
                   .target = entry(1),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_stone3"},
                   .z = Z::RAISE_999},
                  {.number = 4,
                   .method = "pointMakeStoneMenuItem02",
                   .delay = 0.2f,
                   .target = entry(1),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_stone4"},
                   .z = Z::RAISE_999},
                  {.number = 5,
                   .method = "pointMakeStoneMenuItem03",
                   .delay = 0.2f,
                   .target = entry(0),
                   .arrow = aboveEntry(2),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_stone5"},
                   .z = Z::RAISE_999},
                  {.number = 6,
                   .method = "pointMakeBtn",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN"),
                   .ring = Ring::AROUND2,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_stone6"},
                   .z = Z::RAISE_999},
                  {.number = 7,
                   .method = "pointInlayTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_INLAY"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_make_stone7"},
                   .z = Z::RAISE_999}},
        .end = {},
    };
    // The constructor passes this reference on to StepGuide, so it has to name the static object;
    // a table local to the call would be gone before the guide could use it.
    return t;
}

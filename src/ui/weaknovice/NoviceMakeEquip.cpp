// Equipment-making feature guide: its step table.

#include "ui/weaknovice/NoviceMakeEquip.h"

#include "native/Bridge.h"

using namespace steps;

// Describes the making of a piece of equipment in the workshop as seven rows of data for the
// StepGuide base. create() ties the class to its guide type, two file-local helpers build the
// arrows and targets of the menu entries in steps 3 to 5, and table() joins these with the tab and
// button steps. An end entry after the rows calls into the native game.
std::shared_ptr<NoviceMakeEquip> NoviceMakeEquip::create() {
    return makeStepGuide<NoviceMakeEquip>(Novice::WeakNoviceType::MAKE_EQUIP);
}

namespace {
// Arrows of the making menu's entries stand n node heights right of the entry's left edge.
Arrow aboveEntry(float n) {
    // n is captured by value because the arrow is kept in the static table after this call has
    // returned. For an entry at x 60, y 300 with height 50, n = 3 gives (210, 430) and n = 2 gives
    // (160, 430); the entry's width plays no part.
    return arrowAt(ArrowDir::DOWN, [n](const Geo& g) { return engine::Vec2(g.x + n * g.h, g.y + g.h + 80); });
}
// Describes a lookup and holds no node: the index is fixed when the table is built, the node is
// found later. Steps 3 and 4 both pass 0, so what each points at depends on the answer at that
// moment.
Target entry(int index) { return query(ScriptFunType::WORKSHOP_MAKESTONE_MENUBTN, {index}); }
} // namespace

// The close-button tap hands off to the dress-equip call while it begins, then the guide waits 2.0 s, swallowing every
// touch, and ends.
const Table& NoviceMakeEquip::table() {
    // Designated initializers must follow the order in which the members are declared, and a
    // member left out takes its default, as .ring does in steps 3 to 5. The end's lambda captures
    // nothing, so it can stay in this static without keeping anything alive.
    static const Table t = {
        .guide = "NoviceMakeEquip",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointWorkshopMenu",
                   .target = menuButton(FunctionOpenType::WORKSHOP),
                   .ring = Ring::AROUND0,
                   .arrow = aboveMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip1"},
                   .z = Z::RAISE_999},
                  {.number = 2,
                   .method = "pointMakeTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_MAKE"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_make_equip2"},
                   .z = Z::RAISE_999},
                  {.number = 3,
                   .method = "pointMakeMenuItem",
                   .delay = 0.2f,
                   .target = entry(0),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_equip3"},
                   .z = Z::RAISE_999},
                  {.number = 4,
                   .method = "pointMakeStoneMenuItem02",
                   .delay = 0.2f,
                   .target = entry(0),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_equip4"},
                   .z = Z::RAISE_999},
                  {.number = 5,
                   .method = "pointMakeStoneMenuItem03",
                   .delay = 0.2f,
                   .target = entry(3),
                   .arrow = aboveEntry(2),
                   .bubble = {Bubble::RIGHT_UP, "weaknovice_make_equip5"},
                   .z = Z::RAISE_999},
                  {.number = 6,
                   .method = "pointMakeBtn",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN"),
                   .ring = Ring::AROUND2,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip6"},
                   .z = Z::RAISE_999},
                  {.number = 7,
                   .method = "pointCloseBtn",
                   .delay = 0.5f,
                   .target = node("NOVICE_BASEWINDOW_CLOSE_BTN"),
                   .ring = Ring::AROUND0,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip7"},
                   .z = Z::RAISE_999}},
        .end = {.delay = 2.0f, .first = [] { g_CppFun(ScriptFunType::WEAKNOVICE_MESSAGE_DRESS_EQUIP); }},
    };
    return t;
}

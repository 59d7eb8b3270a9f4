// Necklace-making feature guide: its step table.

#include "ui/weaknovice/NoviceMakeEquipNecklace.h"

#include "native/Bridge.h"

using namespace steps;

// Describes the making of a necklace as seven rows for the StepGuide base, from the workshop
// button to the window's close button. create() ties the class to its guide type; aboveEntry() and
// entry() supply the arrows and targets of the three menu steps, which table() sets between the
// tab step and the two closing button steps. The end entry then makes the same native call as the
// equipment guide.
std::shared_ptr<NoviceMakeEquipNecklace> NoviceMakeEquipNecklace::create() {
    return makeStepGuide<NoviceMakeEquipNecklace>(Novice::WeakNoviceType::MAKE_EQUIP_NECKLACE);
}

namespace {
// Arrows of the making menu's entries stand n node heights right of the entry's left edge.
Arrow aboveEntry(float n) {
    // The equipment and gem guides define a helper of the same name; the unnamed namespace keeps
    // them apart at link time, but joining these sources into one translation unit would define it
    // twice. The offset counts in heights, so an entry twice as tall moves the arrow twice as far
    // right: with n = 2, height 40 shifts it by 80 and height 80 by 160.
    return arrowAt(ArrowDir::DOWN, [n](const Geo& g) { return engine::Vec2(g.x + n * g.h, g.y + g.h + 80); });
}
// The braces pass the index as the query's single argument. Steps 3 and 4 use 0 and step 5 uses 1,
// where the equipment guide's step 5 uses 3.
Target entry(int index) { return query(ScriptFunType::WORKSHOP_MAKESTONE_MENUBTN, {index}); }
} // namespace

// As the equipment guide; one text on steps 3 to 5 alike, as intended.
const Table& NoviceMakeEquipNecklace::table() {
    // Apart from the texts, two rows differ from the equipment guide: step 2 has the ring AROUND4,
    // and step 5 another entry. As steps 3 to 5 share key 3, later key numbers fall behind the
    // step numbers: step 6 shows key 4 and step 7 key 5.
    static const Table t = {
        .guide = "NoviceMakeEquipNecklace",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointWorkshopMenu",
                   .target = menuButton(FunctionOpenType::WORKSHOP),
                   .ring = Ring::AROUND0,
                   .arrow = aboveMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip_necklac1"},
                   .z = Z::RAISE_999},
                  {.number = 2,
                   .method = "pointMakeTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_MAKE"),
                   .ring = Ring::AROUND4,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_make_equip_necklac2"},
                   .z = Z::RAISE_999},
                  {.number = 3,
                   .method = "pointMakeMenuItem",
                   .delay = 0.2f,
                   .target = entry(0),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_equip_necklac3"},
                   .z = Z::RAISE_999},
                  {.number = 4,
                   .method = "pointMakeStoneMenuItem02",
                   .delay = 0.2f,
                   .target = entry(0),
                   .arrow = aboveEntry(3),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_make_equip_necklac3"},
                   .z = Z::RAISE_999},
                  {.number = 5,
                   .method = "pointMakeStoneMenuItem03",
                   .delay = 0.2f,
                   .target = entry(1),
                   .arrow = aboveEntry(2),
                   .bubble = {Bubble::RIGHT_UP, "weaknovice_make_equip_necklac3"},
                   .z = Z::RAISE_999},
                  {.number = 6,
                   .method = "pointMakeBtn",
                   .delay = 0.2f,
                   .target = node("NOVICE_WORKSHOP_PRODUCT_PRODUCT_BTN"),
                   .ring = Ring::AROUND2,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip_necklac4"},
                   .z = Z::RAISE_999},
                  {.number = 7,
                   .method = "pointCloseBtn",
                   .delay = 0.5f,
                   .target = node("NOVICE_BASEWINDOW_CLOSE_BTN"),
                   .ring = Ring::AROUND0,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_make_equip_necklac5"},
                   .z = Z::RAISE_999}},
        .end = {.delay = 2.0f, .first = [] { g_CppFun(ScriptFunType::WEAKNOVICE_MESSAGE_DRESS_EQUIP); }},
    };
    return t;
}

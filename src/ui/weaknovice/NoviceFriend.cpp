// Friend feature guide: its step table.

#include "ui/weaknovice/NoviceFriend.h"

using namespace steps;

// Supplies the friend guide as data: create() pairs the class with its guide type, and table()
// describes the three steps that the StepGuide base receives through the constructor. The rows
// lead from the friend menu button over the add tab to the add-all button, and the arrow lambda of
// step 3 is the only code written out in them.
std::shared_ptr<NoviceFriend> NoviceFriend::create() {
    return makeStepGuide<NoviceFriend>(Novice::WeakNoviceType::FRIEND);
}

// Step 3 is scaled by the friend window: the rectangle at the window's scale, the ring at the button's own
// size centred on it.
const Table& NoviceFriend::table() {
    // Built on the first call and the same object afterwards. In step 3 the arrow multiplies width
    // and height by g.s but leaves the gap of 80 unscaled: x 100, y 300, w 200, h 60 and s 0.5
    // give (150, 410).
    static const Table t = {
        .guide = "NoviceFriend",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointFriendMenu",
                   .target = menuButton(FunctionOpenType::FRIEND),
                   .ring = Ring::AROUND0,
                   .arrow = leftOfMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_friend1"},
                   .z = Z::RAISE_99999},
                  {.number = 2,
                   .method = "pointAddTab",
                   .delay = 0.2f,
                   .target = node("NOVICE_FRIEND_WINDOW_ADD_TABSITEM"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_friend2"},
                   .z = Z::RAISE_99999},
                  {.number = 3,
                   .method = "pointAllAddBtn",
                   .delay = 0.2f,
                   .target = node("NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN"),
                   .place = scaled(WindowsType::WINDOWS_FRIEND),
                   .ring = Ring::AROUND1,
                   .arrow =
                       arrowAt(ArrowDir::DOWN,
                               [](const Geo& g) { return engine::Vec2(g.x + g.w * g.s / 2, g.y + g.h * g.s + 80); }),
                   .bubble = {Bubble::RIGHT_UP, "weaknovice_friend3"},
                   .z = Z::RAISE_99999}},
    };
    return t;
}

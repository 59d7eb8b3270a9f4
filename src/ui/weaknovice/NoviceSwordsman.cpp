// Swordsman feature guide: its step table and the drag demonstration that ends it.

#include "ui/weaknovice/NoviceSwordsman.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include "protocol/PacketCodes.h"

using namespace steps;

// Supplies the data for a five-step guide that StepMachine runs over the running scene, plus the
// one step that a plain row cannot express. In steps 1 to 4 the machine finds the target, draws
// the marks around it and moves on at a tap. Step 5 hands control to noviceDrag, which looks up
// its own nodes, starts the native drag animation and advances past the last row, so the guide
// ends while the drag node stays in the scene.
std::shared_ptr<NoviceSwordsman> NoviceSwordsman::create() {
    return makeStepGuide<NoviceSwordsman>(Novice::WeakNoviceType::SWORDSMAN);
}

namespace {

// The drag demonstration from formation slot 1 to (W/2 + 200, H/2 - 65), on the running scene; the guide ends
// as it starts and leaves it there.
void noviceDrag(StepMachine& m) {
    // Looked up before the drag node is created, so a missing slot ends the guide with nothing
    // added to the scene.
    engine::NodePtr slot = m.find(node("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1"));
    if (!slot) {
        m.record("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1 missing: ends", std::nullopt);
        m.finish();
        return;
    }
    engine::NodePtr drag = m.find(query(ScriptFunType::ARMY_CREATE_NOVICE_DRAG));
    engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
    if (!drag || !scene) {
        m.record("ARMY_CREATE_NOVICE_DRAG gave no node: ends", std::nullopt);
        m.finish();
        return;
    }
    auto& guide = static_cast<StepGuide&>(m.guide());
    guide.drag = drag;
    // A child of the scene and not of the guide, because the guide ends a few lines below and the
    // demonstration has to outlast it.
    scene->addChild(drag);
    engine::Vec2 from = slot->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The start is the slot's own origin in world space; the end depends only on the window size,
    // so a 960 x 640 window gives (680, 255).
    g_CppFun(ScriptFunType::ARMY_PLAY_NOVICE_DRAG, drag, from.x, from.y, win.width / 2 + 200, win.height / 2 - 65, true,
             static_cast<int>(protocol::ArmyType::SWORDSMAN));
    m.record("drag from NOVICE_ARMY_WINDOW_FORMATION_ITEM_1", std::nullopt);
    guide.setLocalZOrder(99999);
    // Step 5 is the last row: the step number becomes 6, current() finds no row, and the machine
    // runs the table's end.
    m.advance();
}

} // namespace

// Every step raises to 99999; from the army tab on the guide's global z-order 99999 puts its listener before its
// own mask, so a tap anywhere advances and goes on to the control beneath.
const Table& NoviceSwordsman::table() {
    // Step 2 marks an area to the right of the item it looks up. With the item at (100, 200) and
    // 80 x 60 in size, the mask is (240, 170, 80, 60), the ring sits at its centre (280, 200) and
    // the arrow at (280, 280). A change to one of the three formulas needs the same change in the
    // others.
    static const Table t = {
        .guide = "NoviceSwordsman",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointArmyMenu",
                   .target = menuButton(FunctionOpenType::ARMY),
                   .ring = Ring::AROUND0,
                   .arrow = aboveMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_swordsman1"},
                   .z = Z::RAISE_99999},
                  {.number = 2,
                   .method = "showDescription",
                   .delay = 0.2f,
                   .target = node("NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN"),
                   .place = custom(
                       [](const Geo& g) { return engine::Rect(g.x + 1.5f * g.w + 20, g.y - g.h / 2, g.w, g.h); }),
                   .ring = Ring::AROUND0,
                   .arrow =
                       arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x + 2 * g.w + 20, g.y + 80); }),
                   .bubble = {Bubble::RIGHT_UP, "weaknovice_swordsman2"},
                   .z = Z::RAISE_99999,
                   .ringAt = [](const Geo& g) { return engine::Vec2(g.x + 2 * g.w + 20, g.y); }},
                  {.number = 3,
                   .method = "pointUpgradBtn",
                   .delay = 0.2f,
                   .target = node("NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN"),
                   .ring = Ring::AROUND1,
                   .arrow = aboveButton(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_swordsman3"},
                   .z = Z::RAISE_99999},
                  {.number = 4,
                   .method = "pointArmyTabsItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"),
                   .ring = Ring::AROUND1,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_swordsman4"},
                   .z = Z::RAISE_AND_GLOBAL_99999},
                  {.number = 5,
                   .method = "noviceDrag",
                   .delay = 0.2f,
                   .target = node("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1"),
                   .place = noMask(),
                   .draw = noviceDrag}},
    };
    return t;
}

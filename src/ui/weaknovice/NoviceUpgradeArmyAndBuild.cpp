// Army guide after the VIP gift: the VIP window, the barracks and swordsman upgrade loops, the drag, the tap rule.

#include "ui/weaknovice/NoviceUpgradeArmyAndBuild.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"

#include "protocol/PacketCodes.h"

using namespace steps;

// Runs a twelve-row guide with its own start and its own tap rule on top of StepMachine. show()
// makes the finished check and enters at step 2; from there each advance() cleans the old marks,
// waits the row's delay and draws the next row. Steps 6 and 10 are loops: the native game is asked
// at drawing and again at each touch whether another upgrade is due, and the guide stays on the
// step while it is. Step 4 moves on by the barracks event, and step 12 plays the drag and leads
// into the timed end.
std::shared_ptr<NoviceUpgradeArmyAndBuild> NoviceUpgradeArmyAndBuild::create() {
    return makeStepGuide<NoviceUpgradeArmyAndBuild>(Novice::WeakNoviceType::UPGRADE_ARMY_AND_BUILD);
}

namespace {

using T = Novice::WeakNoviceType;

// Asked afresh each time and not cached, because the upgrades made during the loop change the
// answer. barrackFurther belongs to step 6 and swordsmanFurther to step 10, both in the table and
// in touchBegan.
bool barrackFurther() { return g_CppFun(ScriptFunType::HAS_CONTINUE_UPGRADE_ARMY_BUILD).asFlag(); }
bool swordsmanFurther() { return g_CppFun(ScriptFunType::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN).asFlag(); }

engine::NodePtr barrack(StepMachine& m) {
    return m.find(query(ScriptFunType::MAIN_GET_BUILDING_BY_TYPE, {protocol::toWire(protocol::BuildingType::BARRACK)}));
}

// Step 2: the VIP window the guide opens, a bubble only.
void speakVip(StepMachine& m) {
    // The window has to be opened first, as the lookup that follows is what proves it is there.
    g_CppFun(ScriptFunType::OPEN_VIP_WINDOW);
    if (!m.find(node("NOVICE_WINDOW_VIP"))) {
        m.record("NOVICE_WINDOW_VIP missing: ends", std::nullopt);
        m.finish();
        return;
    }
    m.addBubble({Bubble::LEFT_DOWN, "weaknovice_upgrade_army_build1"});
    m.guide().setLocalZOrder(999);
    // A custom draw bypasses _drawRow, which otherwise enables touches. Without this line
    // touchBegan would claim every tap and the guide would stay on step 2.
    m.setTouchEnable(true);
    m.record("NOVICE_WINDOW_VIP", std::nullopt);
}

// Step 4's entry: the main city pans to the barracks (its position in its parent) before the step is drawn over
// a second lookup.
void panToBarrack(StepMachine& m) {
    // Runs as the row's onEnter, before the 0.5 s delay starts. The barracks is measured only
    // after that delay, so the mask follows the position it has then and not the one before the
    // pan. If the guide ends here, advance() sees it and schedules no drawing.
    engine::NodePtr b = barrack(m);
    if (!b) {
        m.record("MAIN_GET_BUILDING_BY_TYPE(BARRACK) missing at the pan: ends", std::nullopt);
        m.finish();
        return;
    }
    engine::Vec2 p = b->getPosition();
    g_CppFun(ScriptFunType::MAIN_SET_VIEW_POINT, p.x, p.y, 0.3);
}

// A loop step (6, 10): no further upgrade due moves on at once, drawing nothing.
Step loopStep(int number, const char* method, float delay, Target target, Ring ring, Arrow arrow, BubbleSpec bubble,
              bool (*question)()) {
    // The question is asked only once the target has been found, so a missing control ends the
    // guide even when no upgrade is due. A false answer makes _drawRow call advance() in place of
    // ending the guide.
    return {.number = number,
            .method = method,
            .delay = delay,
            .target = std::move(target),
            .ring = ring,
            .arrow = std::move(arrow),
            .bubble = bubble,
            .afterLookup = question,
            .afterLookupFalseMovesOn = true};
}

Arrow downAt130() {
    // Centred across the target but at a fixed height above its lower edge, whatever its height: a
    // target at (100, 50) that is 80 wide gets its arrow at (140, 180).
    return arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + 130); });
}

// Step 12: the drag demonstration, a child of the guide, from the swordsman item; then the 3.0 s end.
void noviceDrag(StepMachine& m) {
    engine::NodePtr drag = m.find(query(ScriptFunType::ARMY_CREATE_NOVICE_DRAG));
    if (!drag) {
        m.record("ARMY_CREATE_NOVICE_DRAG gave no node: ends", std::nullopt);
        m.finish();
        return;
    }
    auto& guide = static_cast<StepGuide&>(m.guide());
    guide.drag = drag;
    // As a child of the guide the drag stays for the 3.0 s end. The clean() inside advance()
    // removes only the mask, ring, arrow and bubble, so it does not touch this node.
    guide.addChild(drag);
    engine::NodePtr item = m.find(node("NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN"));
    if (!item) {
        m.record("NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN missing: ends", std::nullopt);
        m.finish();
        return;
    }
    engine::Vec2 from = item->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Size win = engine::Director::getInstance()->getWinSize();
    g_CppFun(ScriptFunType::ARMY_PLAY_NOVICE_DRAG, drag, from.x, from.y, win.width / 2 + 200, win.height / 2 - 65, true,
             static_cast<int>(protocol::ArmyType::SWORDSMAN));
    m.record("drag from NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN", std::nullopt);
    // Moves past row 12, which starts the timed end. From then on the machine ignores further
    // advances.
    m.advance();
}

} // namespace

bool NoviceUpgradeArmyAndBuild::init() {
    // The base init has to come first: for the running-scene form it creates the listener whose
    // callback is replaced below. The release callbacks stay the machine's, but do nothing here,
    // since only the machine's own touchBegan arms them.
    if (!StepGuide::init()) return false;
    // The guide's own tap rule replaces the machine's.
    listener->onTouchBegan = [this](engine::Touch*) { return touchBegan(); };
    return true;
}

void NoviceUpgradeArmyAndBuild::show(const engine::NodePtr&) {
    bool done =
        g_CppFun(ScriptFunType::CHECK_FINISH_NOVICE, static_cast<int>(T::UPGRADE_ARMY_AND_BUILD), false).asFlag();
    // In test mode a finished guide is shown again. Otherwise it ends here, before it is attached
    // to anything.
    if (done && !g_isTestMode) {
        finish();
        return;
    }
    // StepGuide::show is bypassed on purpose: it would draw row 1, whose draw is empty and leaves
    // touches disabled, so the guide would stay on step 1 and claim every tap.
    WeakNoviceBase::show(nullptr);
    // Tells the machine that the guide is on display; its onCleanup ends only guides marked so.
    machine().markShown();
    currStep = 1;
    machine().advance(); // step 2, 0.2 s later
}

bool NoviceUpgradeArmyAndBuild::touchBegan() {
    switch (currStep) {
    // The touch has to reach the barracks itself, whose click event then moves the guide on.
    case 4: return false;
    case 6:
        // Tested before touchEnable, so a touch during the step's delay can move on too; advance()
        // then makes the pending drawing void. While another upgrade is due the marks stay and the
        // touch just goes through to the button.
        if (!barrackFurther()) machine().advance();
        return false;
    case 10:
        if (!swordsmanFurther()) machine().advance();
        return false;
    default: break;
    }
    // Between steps, while a delay runs, the touch is claimed so that it cannot reach the controls
    // beneath.
    if (!touchEnable) return true;
    // Read before advance() changes currStep. Only the tap on step 2's bubble is kept; from step 3
    // on the tap must also press the control that is pointed at.
    bool consume = currStep < 3;
    machine().advance();
    return consume;
}

const Table& NoviceUpgradeArmyAndBuild::table() {
    // Rows are found by position, so their order has to match their numbers, and touchBegan has 4,
    // 6 and 10 written out: inserting a row means changing both. Step 4 trims its mask to part of
    // the building: a barracks at (300, 200) of 400 x 300 gives the mask (420, 210, 240, 220) and
    // the arrow (540, 580).
    static const Table t = {
        .guide = "NoviceUpgradeArmyAndBuild",
        .form = Form::RUNNING_SCENE,
        .check = Check::NONE, // asked by show with the flag false
        .steps =
            {// Step 1 is never drawn: show counts up to 2 at once.
             {.number = 1, .method = "", .missing = Missing::CANNOT, .place = noMask(), .draw = [](StepMachine&) {}},
             {.number = 2,
              .method = "speakVip",
              .delay = 0.2f,
              .missing = Missing::CANNOT,
              .place = noMask(),
              .tap = Tap::CONSUMED,
              .draw = speakVip},
             {.number = 3,
              .method = "pointVIPCloseBtn",
              .delay = 0.2f,
              .target = node("NOVICE_BASEWINDOW_CLOSE_BTN"),
              .ring = Ring::AROUND0,
              .arrow = leftAtDistance(),
              .bubble = {Bubble::LEFT_DOWN, "weaknovice_upgrade_army_build2"}},
             {.number = 4,
              .method = "pointArmyBuild",
              .delay = 0.5f,
              .target =
                  query(ScriptFunType::MAIN_GET_BUILDING_BY_TYPE, {protocol::toWire(protocol::BuildingType::BARRACK)}),
              .place = custom([](const Geo& g) { return engine::Rect(g.x + 120, g.y + 10, g.w - 160, g.h - 80); }),
              .arrow = arrowAt(ArrowDir::DOWN,
                               [](const Geo& g) { return engine::Vec2(g.x + g.w / 2 + 40, g.y + g.h + 80); }),
              .bubble = {Bubble::LEFT_DOWN, "weaknovice_upgrade_army_build3"},
              .tap = Tap::EVENT,
              .event = &Novice::evtClickBuildingBarrack,
              .onEnter = panToBarrack},
             {.number = 5,
              .method = "pointUpgradeBtn",
              .delay = 0.5f,
              .target = node("NOVICE_MAIN_CITY_BUIDING_UPGRADE"),
              .ring = Ring::AROUND1,
              .arrow = downAt130(),
              .bubble = {Bubble::RIGHT_DOWN, "weaknovice_upgrade_army_build4"}},
             loopStep(6, "startUpgrade", 0.2f, query(ScriptFunType::MAIN_GET_BUILDING_UPGRADE_BTN), Ring::AROUND2,
                      downAt130(), {Bubble::LEFT_UP, "weaknovice_upgrade_army_build5"}, &barrackFurther),
             {.number = 7,
              .method = "pointCloseBtn",
              .delay = 0.5f,
              .target = query(ScriptFunType::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN),
              .ring = Ring::AROUND0,
              .arrow = leftAtDistance(),
              .bubble = {Bubble::LEFT_UP, "weaknovice_upgrade_army_build6"}},
             {.number = 8,
              .method = "pointArmyMenu",
              .delay = 0.5f,
              .target = menuButton(FunctionOpenType::ARMY),
              .ring = Ring::AROUND0,
              .arrow =
                  arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + 1.5f * g.h); }),
              .bubble = {Bubble::LEFT_UP, "weaknovice_upgrade_army_build7"}},
             {.number = 9,
              .method = "showDescription",
              .delay = 0.5f,
              .target = node("NOVICE_BARRACK_PANEL_ARMYITEM_SWORDSMAN"),
              .place = centred(),
              .ring = Ring::AROUND0,
              .arrow = arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x, g.y + g.h); }),
              .bubble = {Bubble::RIGHT_UP, "weaknovice_upgrade_army_build8"}},
             loopStep(10, "pointUpgrade", 0.5f, node("NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN"), Ring::AROUND0,
                      aboveButton(), {Bubble::LEFT_DOWN, "weaknovice_upgrade_army_build9"}, &swordsmanFurther),
             {.number = 11,
              .method = "pointTab",
              .delay = 0.5f,
              .target = node("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"),
              .ring = Ring::AROUND4,
              .arrow = downAt130(),
              .bubble = {Bubble::LEFT_DOWN, "weaknovice_upgrade_army_build10"}},
             {.number = 12,
              .method = "noviceDrag",
              .delay = 0.5f,
              .missing = Missing::CANNOT,
              .place = noMask(),
              .draw = noviceDrag}},
        .end = {.delay = 3.0f},
    };
    return t;
}

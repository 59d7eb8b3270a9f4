// Army-upgrade feature guide: the upgrade check at start and its step table.

#include "ui/weaknovice/UpgradeArmy.h"

#include "native/Bridge.h"

using namespace steps;

std::shared_ptr<UpgradeArmy> UpgradeArmy::create() {
    return makeStepGuide<UpgradeArmy>(Novice::WeakNoviceType::ARMY_UPGRADE);
}

namespace {
bool canUpgrade() { return g_CppFun(ScriptFunType::UPGRADEARMY_CHECK_CAN_UPGRADE).asFlag(); }

Step upgradeButton(int number, const char* method, const char* key, Z z, bool (*afterLookup)()) {
    return {.number = number,
            .method = method,
            .delay = 0.3f,
            .target = node("NOVICE_ARMY_WINDOW_BARRACKUP_GRADE_BTN"),
            .ring = Ring::AROUND2,
            .arrow = aboveButton(),
            .bubble = {Bubble::LEFT_DOWN, key},
            .z = z,
            .afterLookup = afterLookup};
}
} // namespace

void UpgradeArmy::show(const engine::NodePtr&) {
    bool done =
        g_CppFun(ScriptFunType::CHECK_FINISH_NOVICE, static_cast<int>(Novice::WeakNoviceType::ARMY_UPGRADE), true)
            .asFlag();
    bool can = canUpgrade();
    if (!g_isTestMode && (done || !can)) {
        finish();
        return;
    }
    machine().showRunningScene();
}

// Raised to 999 from the first upgrade step on. After the second lookup of the upgrade button the native game is
// asked again; nothing left to upgrade ends the guide there. The close-button tap ends it.
const Table& UpgradeArmy::table() {
    static const Table t = {
        .guide = "UpgradeArmy",
        .form = Form::RUNNING_SCENE,
        .check = Check::NONE, // asked by show, with the upgrade question
        .steps = {{.number = 1,
                   .method = "pointArmyMenu",
                   .target = menuButton(FunctionOpenType::ARMY),
                   .ring = Ring::AROUND0,
                   .arrow = arrowAt(ArrowDir::DOWN,
                                    [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + 1.5f * g.h); }),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_upgrade_army1"}},
                  waitStep(2, 0.3f),
                  upgradeButton(3, "pointUpgrade", "weaknovice_upgrade_army2", Z::RAISE_999, nullptr),
                  upgradeButton(4, "pointUpgrade02", "weaknovice_upgrade_army3", Z::NONE, &canUpgrade),
                  {.number = 5,
                   .method = "pointCloseBtn",
                   .delay = 0.3f,
                   .target = node("NOVICE_ARMY_WINDOW_CLOSE_BTN"),
                   .ring = Ring::AROUND0,
                   .arrow = leftOfMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_upgrade_army4"}}},
    };
    return t;
}

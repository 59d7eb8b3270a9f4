// Mercenary feature guide and its two extensions: their step tables.

#include "ui/weaknovice/NoviceMercenary.h"
#include "ui/weaknovice/NoviceMercenaryExtend_30.h"
#include "ui/weaknovice/NoviceMercenaryExtend_50.h"

#include "native/Bridge.h"

using namespace steps;

std::shared_ptr<NoviceMercenary> NoviceMercenary::create() {
    return makeStepGuide<NoviceMercenary>(Novice::WeakNoviceType::MERCENARY);
}
std::shared_ptr<NoviceMercenaryExtend_30> NoviceMercenaryExtend_30::create() {
    return makeStepGuide<NoviceMercenaryExtend_30>(Novice::WeakNoviceType::MERCENARY_30);
}
std::shared_ptr<NoviceMercenaryExtend_50> NoviceMercenaryExtend_50::create() {
    return makeStepGuide<NoviceMercenaryExtend_50>(Novice::WeakNoviceType::MERCENARY_50);
}

namespace {

// The extension guides' step-1 text: the native game fills its values into the key's text; no answer is an
// empty text.
std::string extendText() {
    return g_CppFun(ScriptFunType::COMM_GET_FORMAT_STRING, std::string("weaknovice_mercenary_extend_1"))
        .asText()
        .value_or("");
}

Step armyMenu(BubbleSpec bubble) {
    return {.number = 1,
            .method = "pointArmyMenu",
            .target = menuButton(FunctionOpenType::ARMY),
            .ring = Ring::AROUND0,
            .arrow = aboveMenuButton(),
            .bubble = bubble,
            .z = Z::RAISE_99999};
}
Step mercenaryTab(const char* key) {
    return {.number = 2,
            .method = "pointMercenaryTabItem",
            .delay = 0.2f,
            .target = node("NOVICE_ARMY_WINDOW_TABS_ITEM_MERCENARY"),
            .ring = Ring::AROUND2,
            .arrow = belowTab(),
            .bubble = {Bubble::LEFT_DOWN, key},
            .z = Z::RAISE_99999};
}
// The extension guides wait 1.0 s after the tab, swallowing every touch, then end at once.
Table extension(const char* guide, const char* tabKey) {
    return {.guide = guide,
            .form = Form::RUNNING_SCENE,
            .check = Check::FLAG_FALSE,
            .steps = {armyMenu({Bubble::LEFT_UP, "weaknovice_mercenary_extend_1", &extendText}), mercenaryTab(tabKey),
                      waitStep(3, 1.0f)}};
}

} // namespace

// 0.2 s after the tab tap the native game is asked for its mercenary help, then the guide ends.
const Table& NoviceMercenary::table() {
    static const Table t = {
        .guide = "NoviceMercenary",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {armyMenu({Bubble::LEFT_UP, "weaknovice_mercenary1"}),
                  mercenaryTab("weaknovice_mercenary2"),
                  {.number = 3,
                   .method = "showHelp",
                   .delay = 0.2f,
                   .missing = Missing::CANNOT,
                   .place = noMask(),
                   .draw =
                       [](StepMachine& m) {
                           g_CppFun(ScriptFunType::MAIN_SHOW_MERCENARY_HELP);
                           m.finish();
                       }}},
    };
    return t;
}

const Table& NoviceMercenaryExtend_30::table() {
    static const Table t = extension("NoviceMercenaryExtend_30", "weaknovice_mercenary3");
    return t;
}

const Table& NoviceMercenaryExtend_50::table() {
    static const Table t = extension("NoviceMercenaryExtend_50", "weaknovice_mercenary5");
    return t;
}

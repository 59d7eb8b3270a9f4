// Forced tutorial rows: the scene words that attach each scene's runner, and the card follow-ups.

#include "ui/novice/ForcedTutorial.h"

#include "dal/Novice.h"
#include "ui/novice/BagNovice.h"
#include "ui/novice/GameNovice.h"
#include "ui/novice/MainNovice.h"
#include "ui/novice/MapNovice.h"
#include "ui/novice/NoviceArmy.h"
#include "ui/novice/NoviceManager.h"
#include "ui/novice/NoviceSpellUpgrade.h"
#include "ui/weaknovice/GuideSeams.h"

#include "native/Bridge.h"

using Step = protocol::ForceNoviceType;

namespace ForcedTutorial {
namespace {

bool atOrBefore(Step last) { return Novice::currStep && *Novice::currStep <= last; }

// One runner a node: a hook called again on a node that already holds its runner adds none. The runner there
// goes on (it checks again whenever its node is entered again); a second one would draw the step's marks,
// guide or dialogue a second time beside the first.
template <class Runner> bool holdsRunner(const engine::NodePtr& node) {
    for (const auto& child : node->getChildren())
        if (dynamic_cast<const Runner*>(child.get())) return true;
    return false;
}

void mapScene(const engine::NodePtr& node) {
    if (node && atOrBefore(Step::THIRD_BATTLE_COMMIT_TASK) && !holdsRunner<MapNovice>(node))
        node->addChild(MapNovice::create());
}

void gameScene(const engine::NodePtr& node) {
    auto kind = g_CppFun(ScriptFunType::GAME_GET_GAME_TYPE).asInteger();
    if (!kind || !node) return;
    const bool novice = *kind == protocol::toWire(protocol::GameType::NOVICE) && atOrBefore(Step::BECOME_THANE);
    const bool story = *kind == protocol::toWire(protocol::GameType::STORY) &&
                       !Novice::checkWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT);
    if ((novice || story) && !holdsRunner<GameNovice>(node)) node->addChild(GameNovice::create());
}

void mainScene(const engine::NodePtr& node) {
    if (!node || !atOrBefore(Step::UPGRADE_SKILL)) return;
    // The guide state only: no packet, no event, no native call.
    if (*Novice::currStep < Step::THIRD_BATTLE_COMMIT_TASK) Novice::currStep = Step::THIRD_BATTLE_COMMIT_TASK;
    if (!holdsRunner<MainNovice>(node)) node->addChild(MainNovice::create());
}

void bagWindow(const engine::NodePtr& node) {
    if (!node || !Novice::currStep || *Novice::currStep != Step::EQUIP_WEAPON || holdsRunner<BagNovice>(node)) return;
    auto runner = BagNovice::create();
    node->addChild(runner);
    runner->setPosition(node->convertToNodeSpace(engine::Vec2(0, 0)));
}

} // namespace

void registerRows() {
    NoviceManager::registerSceneWord("mapscene", mapScene);
    NoviceManager::registerSceneWord("gamescene", gameScene);
    NoviceManager::registerSceneWord("mainscene", mainScene);
    NoviceManager::registerSceneWord("bagwindow", bagWindow);
    GuideSeams::registerFollowUp(FunctionOpenType::ARMY, [] { return NoviceArmy::create(); });
    GuideSeams::registerFollowUp(FunctionOpenType::SPELL, [] { return NoviceSpellUpgrade::create(); });
}

} // namespace ForcedTutorial

// Main-city runner: the step check and the handlers of forced steps 13 to 22.

#include "ui/novice/MainNovice.h"

#include "ui/novice/NovicePlacement.h"
#include "ui/novice/NoviceStoryFight.h"
#include "ui/weaknovice/BuildingUpgradeGuides.h"
#include "ui/weaknovice/FunctionOpen.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "native/Bridge.h"

#include "engine/Director.h"

using F = ScriptFunType;
using forced::Step;

// Acts as a dispatcher driven by events: a timer on entry and the guide's resume and step events
// all lead to checkNovice, which picks one handler from the current step. A handler either
// completes the step once its quest is gone, or puts up a dialogue, guide or card. Since the same
// step can be checked many times, handlers that put something up ask _busy first, and guide_,
// cardUp_ and dramaLayer are the state it reads.
MainNovicePtr MainNovice::create() { return engine::Node::createNode<MainNovice>(); }

bool MainNovice::init() {
    if (!engine::Node::init()) return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    addTheEvents();
    // Attached at creation, so an event can arrive before the node is entered or after it has
    // left; the isRunning test in checkNovice turns such calls away.
    Novice::evtResume.attach(this, [this] { checkNovice(); });
    Novice::evtStepUpdate.attach(this, [this] { checkNovice(); });
    return true;
}

void MainNovice::addTheEvents() {}

void MainNovice::onEnter() {
    engine::Node::onEnter();
    scheduleOnce([this](float) { checkNovice(); }, FIRST_CHECK);
}

void MainNovice::onExit() { engine::Node::onExit(); }

engine::NodePtr MainNovice::_mainScene() const { return getParent() ? getParent()->shared_from_this() : nullptr; }

// Looks at the card flag, then the dialogue, then the guide. guide_ is weak, so a guide that has
// been freed locks to null and counts as not busy, as does one that is finished or no longer
// running.
bool MainNovice::_busy() const {
    if (cardUp_) return true;
    if (dramaLayer && dramaLayer->isRunning() && !dramaLayer->isEnded()) return true;
    auto g = std::dynamic_pointer_cast<WeakNoviceBase>(guide_.lock());
    return g && g->isRunning() && !g->isFinished();
}

void MainNovice::checkNovice() {
    // A runner whose screen was left (its scene not yet freed) checks nothing.
    if (!isRunning() || Novice::isPause() || !Novice::currStep) return;
    switch (*Novice::currStep) {
    case Step::THIRD_BATTLE_COMMIT_TASK: noviceFun0(); break;
    case Step::BECOME_THANE: noviceFun1(); break;
    case Step::UPGRADE_EXCHEQUER: noviceFun2(); break;
    case Step::UPGRADE_EXCHEQUER_COMMIT_TASK: noviceFun2_1(); break;
    case Step::UPGRADE_BARRACK: noviceFun3(); break;
    case Step::UPGRADE_BARRACK_COMMIT_TASK: noviceFun3_1(); break;
    case Step::FORMATION: noviceFun4(); break;
    case Step::CAMPAIGN_SELECT: noviceFun5(); break;
    case Step::CAMPAIGN_SELECT_COMMIT_TASK: noviceFun5_1(); break;
    case Step::UPGRADE_SKILL: noviceFun6(); break;
    default: break;
    }
}

// While the quest still exists nothing happens and the step stays as it is; a later resume or step
// event brings the runner back here to ask again.
void MainNovice::_questGone(int questId, Step step) {
    if (!g_CppFun(F::QUEST_CHECK_EXIST, questId).asFlag()) forced::completeAt(step, true, true);
}

void MainNovice::noviceFun0() { _questGone(1003, Step::THIRD_BATTLE_COMMIT_TASK); }
void MainNovice::noviceFun1() { playDrama(7); }

void MainNovice::noviceFun2() {
    if (_busy()) return;
    auto guide = BuildingOpenCouncil::create();
    // guide_ does not own the guide; the local pointer keeps it alive until show has been called.
    guide_ = guide;
    guide->show(shared_from_this());
}

void MainNovice::noviceFun2_1() { _questGone(1004, Step::UPGRADE_EXCHEQUER_COMMIT_TASK); }

void MainNovice::noviceFun3() {
    if (_busy()) return;
    auto guide = BuildingOpenArmy::create();
    guide_ = guide;
    guide->show(shared_from_this());
}

void MainNovice::noviceFun3_1() { _questGone(1005, Step::UPGRADE_BARRACK_COMMIT_TASK); }

void MainNovice::_showCard(FunctionOpenType kind) {
    if (_busy()) return;
    auto card = FunctionOpen::create(kind);
    // Set before the card is shown, so a check that comes in from then on finds the runner busy.
    // Only evtFinish clears it.
    cardUp_ = true;
    // The card hangs on the menu layer or the scene, not on this runner, and may outlive it; the
    // weak pointer then makes the end event do nothing.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    card->evtFinish.attachRaw([weak] {
        if (auto self = std::static_pointer_cast<MainNovice>(weak.lock())) self->cardUp_ = false;
    });
    // No main menu layer: the running scene holds the card, so the step can go on.
    engine::NodePtr menu = novice_placement::targetOf(g_CppFun(F::MAIN_GET_MENU_LAYER, _mainScene()));
    card->show(menu ? menu : forced::runningScene());
    forced::noteMark("MainNovice", "card", kind == FunctionOpenType::ARMY ? "the troops card" : "the skills card");
}

void MainNovice::noviceFun4() { _showCard(FunctionOpenType::ARMY); }

void MainNovice::noviceFun5() {
    if (_busy()) return;
    // Comes after the busy test, so repeated checks during the guide do not enable the menu again.
    g_CppFun(F::MAIN_MENU_ENABLE, _mainScene(), true);
    auto guide = NoviceStoryFight::create(_mainScene());
    guide_ = guide;
    guide->show();
}

void MainNovice::noviceFun5_1() { _questGone(1006, Step::CAMPAIGN_SELECT_COMMIT_TASK); }
void MainNovice::noviceFun6() { _showCard(FunctionOpenType::SPELL); }

void MainNovice::playDrama(int dramaId) {
    if (_busy()) return;
    // Requires a current step, which checkNovice has tested before it gets here. The end callback
    // keeps this copy, so it completes the step the dialogue was started for, even if the current
    // step has changed by then.
    const Step step = *Novice::currStep;
    dramaLayer = DramaLayer::create(Novice::findDrama(dramaId));
    dramaLayer->setTouchCallback([](int) {});
    // Not sent: the server keeps the step before it until the council guide moves on.
    dramaLayer->setEndCallback([step] { forced::completeAt(step, false, true); });
    addChild(dramaLayer);
    forced::noteMark("MainNovice", "playDrama", "dialogue " + std::to_string(dramaId));
}

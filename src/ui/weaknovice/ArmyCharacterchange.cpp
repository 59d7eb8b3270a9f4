// Trait-change feature guide: showing it over the army window and its one step.

#include "ui/weaknovice/ArmyCharacterchange.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

using namespace steps;

std::shared_ptr<ArmyCharacterchange> ArmyCharacterchange::create() {
    return makeStepGuide<ArmyCharacterchange>(Novice::WeakNoviceType::CHARACTER_CHANGE);
}

void ArmyCharacterchange::show(const engine::NodePtr&) {
    bool done =
        g_CppFun(ScriptFunType::CHECK_FINISH_NOVICE, static_cast<int>(Novice::WeakNoviceType::CHARACTER_CHANGE), false)
            .asFlag();
    if (done && !g_isTestMode) {
        finish();
        return;
    }
    engine::NodePtr scene = engine::Director::getInstance()->getRunningScene();
    machine().drawFirstStep();
    if (isFinished() || !scene) return;
    scene->addChild(shared_from_this());
    machine().markShown();
}

namespace {

// The speech box stands 125 into its portrait's width: beside the default bust it reaches x 575, over the
// area's left part, so this bubble's portrait is the half-size bust, which keeps the box left of x 470.
constexpr const char* SMALL_PORTRAIT_SHEET = "ui/drama/1001_small.plist";
constexpr const char* SMALL_PORTRAIT_FRAME = "ui/drama/1001_small.png";

void giveSmallPortrait(const NoviceGuiderPtr& guider) {
    if (!guider) return;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(SMALL_PORTRAIT_SHEET);
    if (engine::SpriteFramePtr frame = frames->getSpriteFrameByName(SMALL_PORTRAIT_FRAME))
        guider->setGuiderIcon(engine::Sprite::createWithSpriteFrame(frame));
}

// The area from the window point (470, 220), W/2 - 155s by H/2 - 155s; a side below 0 is drawn as 0.
void pointArmyCharacter(StepMachine& m) {
    float s = m.windowScale(WindowsType::WINDOWS_ARMY);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Rect rect(470, 220, std::max(0.f, win.width / 2 - 155 * s), std::max(0.f, win.height / 2 - 155 * s));
    m.addMask(rect);
    m.addBubble({Bubble::LEFT_UP, "weaknovice_army_character_change1"});
    giveSmallPortrait(static_cast<StepGuide&>(m.guide()).guider);
    m.guide().setLocalZOrder(99999);
    m.guide().setGlobalZOrder(99999);
    m.setTouchEnable(true);
    m.record("the army window's trait area", rect);
}

} // namespace

const Table& ArmyCharacterchange::table() {
    static const Table t = {
        .guide = "ArmyCharacterchange",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_FALSE,
        .steps = {{.number = 1,
                   .method = "pointArmyCharacter",
                   .missing = Missing::CANNOT,
                   .place = custom({}),
                   .draw = pointArmyCharacter}},
    };
    return t;
}

// Battle runner: the paused battle's skill hint, the rescue dialogue and popup, the auto-fight card.

#include "ui/novice/GameNovice.h"

#include "ui/novice/GainSkill.h"
#include "ui/novice/NovicePlacement.h"
#include "ui/weaknovice/FunctionOpen.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

using F = ScriptFunType;
using forced::Step;

// Pauses the battle when created, then checks once, shortly after entering, what there is to
// teach. checkNovice() chooses by the held step and then by the auto-fight state: it either puts
// marks, a dialogue or a card up over the paused battle, or resumes it. startFlag separates the
// two phases of the listener, which swallows touches before the check and ends the runner on a
// touch after it.
GameNovicePtr GameNovice::create() { return engine::Node::createNode<GameNovice>(); }

bool GameNovice::init() {
    if (!engine::Node::init()) return false;
    g_CppFun(F::GAME_PAUSE);
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch*) {
        if (!startFlag) return true;
        g_CppFun(F::GAME_RESUME);
        // Keeps the runner, and with it the listener whose callback is running, alive past
        // removeFromParent().
        auto self = shared_from_this();
        removeFromParent();
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void GameNovice::onEnter() {
    engine::Node::onEnter();
    // Scheduled on each entry, so a runner that is entered again checks again.
    scheduleOnce([this](float) { checkNovice(); }, FIRST_CHECK);
}

void GameNovice::onExit() { engine::Node::onExit(); }

// The battle is the runner's parent, so the native calls that take it get null while the runner is
// detached.
engine::NodePtr GameNovice::_battle() const { return getParent() ? getParent()->shared_from_this() : nullptr; }

void GameNovice::checkNovice() {
    // Stays false when no step applies or the skill button is not shown; the auto-fight check then
    // takes over.
    bool served = false;
    auto self = shared_from_this();
    if (forced::at(Step::FIRST_BATTLE) || forced::at(Step::THIRD_BATTLE)) {
        const int index = forced::at(Step::FIRST_BATTLE) ? 0 : 1;
        engine::NodePtr skill = forced::shownNode(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, _battle(), index));
        g_CppFun(F::GAME_PAUSE);
        if (auto g = forced::geo(skill)) {
            const float half = SKILL_SQUARE / 2;
            // The button's origin is taken as its middle: at (200, 60) the 78 square runs from 161
            // to 239 across and from 21 to 99 up.
            mask = forced::addMask(self, engine::Rect(g->x - half, g->y - half, SKILL_SQUARE, SKILL_SQUARE), nullptr);
            arrow = forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x, g->y + SKILL_ARROW_UP});
            circle = forced::addCircle(self, NoviceCircle::CircleType::AROUND3, {g->w, g->h}, {g->x, g->y});
            forced::noteMark("GameNovice", "checkNovice", "skill button " + std::to_string(index));
            served = true;
        }
    } else if (forced::at(Step::RESCUE_BATTLE)) {
        // Set before the lookup, because the dialogue plays even without a skill button; its end
        // callback deals with that case.
        served = true;
        engine::NodePtr skill = forced::shownNode(g_CppFun(F::GAME_SKILL_MENU_FIND_BY_INDEX, _battle(), 1));
        g_CppFun(F::GAME_PAUSE);
        std::weak_ptr<engine::Node> weakSkill = skill;
        // The runner owns the dialogue, which holds this callback; a strong pointer in it would
        // keep both alive in a circle.
        std::weak_ptr<engine::Node> weakSelf = self;
        drama_ = DramaLayer::create(Novice::findDrama(3));
        drama_->setTouchCallback([](int) {});
        drama_->setEndCallback([weakSelf, weakSkill] {
            auto me = weakSelf.lock();
            engine::NodePtr battle = me ? me->getParent() ? me->getParent()->shared_from_this() : nullptr : nullptr;
            // Ended by the battle leaving: no popup, no pause.
            if (!battle || !battle->isRunning()) return;
            // The popup needs the battle paused, and its second tap is what resumes it.
            g_CppFun(F::GAME_PAUSE);
            engine::NodePtr s = weakSkill.lock();
            if (!s || !s->isRunning()) {
                g_CppFun(F::GAME_RESUME); // no skill slot to fly to: the battle goes on
                return;
            }
            // The icon lands on the skill node's origin, and the battle node goes along for the
            // popup's last native call.
            GainSkill::create(s->convertToWorldSpace(engine::Vec2(0, 0)), battle)->show();
            forced::noteMark("GameNovice", "GainSkill", "the new-skill popup");
        });
        addChild(drama_);
        forced::noteMark("GameNovice", "checkNovice", "dialogue 3");
    }
    if (!served) {
        if (g_CppFun(F::GAME_CHECK_AUTO_FIGHT).asFlag() && !Novice::checkWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT))
            noviceAutoFight();
        else g_CppFun(F::GAME_RESUME);
    }
    // Set on every path, even when the battle was just resumed: the runner then stays until the
    // next touch, which resumes again and removes it.
    startFlag = true;
}

void GameNovice::noviceAutoFight() {
    // A hidden button counts as none here, so no card is shown for it.
    auto g = forced::geo(forced::shownNode(g_CppFun(F::GAME_GET_AUTO_FIGHT_BTN, _battle())));
    if (!g) {
        // No button to introduce: no card, the flag stays unset, the battle goes on.
        g_CppFun(F::GAME_RESUME);
        return;
    }
    auto card = FunctionOpen::create(FunctionOpenType::AUTO_FIGHT);
    card->evtFinish.attach(this, [this] { noviceAutoFightEnd(); });
    forced::runningScene()->addChild(card);
    // The card gets the button's middle: origin (600, 20) and size 60 by 40 give (630, 40).
    card->setPos(engine::Vec2(g->x + g->w / 2, g->y + g->h / 2));
    card->show(nullptr);
    forced::noteMark("GameNovice", "noviceAutoFight", "the auto-fight card");
}

void GameNovice::noviceAutoFightEnd() {
    // Looked up without the visibility test of shownNode(), since a hidden button is accepted here
    // and shown below.
    engine::NodePtr btn = novice_placement::targetOf(g_CppFun(F::GAME_GET_AUTO_FIGHT_BTN, _battle()));
    auto g = forced::geo(btn);
    if (!g) {
        g_CppFun(F::GAME_RESUME);
        return;
    }
    btn->setVisible(true);
    auto self = shared_from_this();
    // Unlike the skill button, this one's origin is taken as its corner, so the rectangle starts
    // there and the ring is moved by half the size.
    mask = forced::addMask(self, engine::Rect(g->x, g->y, g->w, g->h), nullptr);
    arrow = forced::addArrow(self, NoviceArrow::DIRECTION::RIGHT, {g->x - AUTO_ARROW_LEFT, g->y + g->h / 2});
    circle =
        forced::addCircle(self, NoviceCircle::CircleType::AROUND0, {g->w, g->h}, {g->x + g->w / 2, g->y + g->h / 2});
    forced::noteMark("GameNovice", "noviceAutoFightEnd", "the auto-fight button");
}

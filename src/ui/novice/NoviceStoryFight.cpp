// Campaign-select guide: the campaign entry, the first normal stage and the attack button.

#include "ui/novice/NoviceStoryFight.h"

#include "native/Bridge.h"

#include "engine/SpriteFrameCache.h"

using F = ScriptFunType;
using D = NoviceArrow::DIRECTION;
using Ring = NoviceCircle::CircleType;
using B = NoviceGuider::DIRECTION;

// Guides the player through three targets, with currStep as the position: the campaign entry, a
// stage and the attack button. show attaches the guide and draws the first step, and nextStep
// schedules the other two. A missing stage only skips its step, while a missing entry or attack
// button ends the guide. Each way out goes through finish, which completes the forced step.
NoviceStoryFightPtr NoviceStoryFight::create(const engine::NodePtr& node) {
    return engine::Node::createNode<NoviceStoryFight>(node);
}

bool NoviceStoryFight::init(const engine::NodePtr& node) {
    if (!ForcedGuide::init()) return false;
    // Held weakly: the guide does not keep the main scene's layer alive, and _pointEntry has to
    // lock it before use.
    mainSceneLayer = node;
    currStep = 1;
    touchEnable = false;
    bubbleFrame = "ui/drama/1010_half.png";
    return true;
}

void NoviceStoryFight::show(const engine::NodePtr&) {
    WeakNoviceBase::show(nullptr);
    // Cancels the parent's offset, so that marks given in window coordinates land where intended.
    if (getParent()) setPosition(getParent()->convertToNodeSpace(engine::Vec2(0, 0)));
    // Loaded before the first step is drawn, because bubbleFrame names the portrait that belongs
    // to this sheet.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/drama/1010_half.plist");
    _drawStep([this] { _pointEntry(); });
}

void NoviceStoryFight::_pointEntry() {
    auto g = forced::geo(forced::shownNode(g_CppFun(F::MAIN_MENU_GETITEM, mainSceneLayer.lock(), 1)));
    if (!g) {
        finish();
        return;
    }
    _mark({{g->x, g->y, g->w, g->h},
           D::RIGHT,
           {g->x - g->w, g->y + g->h / 2},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::LEFT_DOWN,
           "novice_story1"},
          "NoviceStoryFight", "the campaign entry");
    touchEnable = true;
}

void NoviceStoryFight::nextStep() {
    touchEnable = false;
    clean();
    ++currStep;
    // There are three steps, so the advance from step 3 ends the guide at once, without a delay.
    if (currStep >= 4) {
        finish();
        return;
    }
    const int step = currStep;
    clock.after(*this, STEP_DELAY, [this, step] {
        _drawStep([this, step] {
            if (step == 2) pointStory();
            else pointFight();
        });
    });
}

void NoviceStoryFight::pointStory() {
    engine::NodePtr window = forced::shownNode(g_CppFun(F::MAIN_GETWINDOW_BY_TYPE, WindowsType::WINDOWS_STORY));
    // The stage is requested only from a window that is shown; otherwise the null stage takes the
    // same path as a missing one.
    engine::NodePtr stage = window ? forced::shownNode(g_CppFun(F::MAIN_GETFIRSTNORMALSTORY, window)) : nullptr;
    auto g = forced::geo(stage);
    if (!g) {
        // Raises currStep from 2 to 3, so pointFight is drawn after the usual delay.
        nextStep(); // no stage to point at: on to the attack button
        return;
    }
    _raise();
    // The node's position is its centre. A stage at (400, 300) gets the fixed rectangle (355, 255,
    // 90, 90) and an arrow at (400, 470), while the ring follows the node's own size.
    _mark({{g->x - 45, g->y - 45, 90, 90},
           D::DOWN,
           {g->x, g->y + 170},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x, g->y},
           B::RIGHT_DOWN,
           "novice_story2"},
          "NoviceStoryFight", "the first normal stage");
    touchEnable = true;
}

void NoviceStoryFight::pointFight() {
    auto g = forced::geo(forced::named("NOVICE_STORY_DROP_ATTACK_BUTTON"));
    if (!g) {
        finish();
        return;
    }
    _raise();
    // The arrow stands 80 above the button's top edge: with a height of 60 and a centre at y 300
    // it is placed at y 410.
    _mark({{g->x - g->w / 2, g->y - g->h / 2, g->w, g->h},
           D::DOWN,
           {g->x, g->y + g->h / 2 + 80},
           Ring::AROUND1,
           {g->w, g->h},
           {g->x, g->y},
           B::RIGHT_DOWN,
           "novice_story3"},
          "NoviceStoryFight", "NOVICE_STORY_DROP_ATTACK_BUTTON");
    touchEnable = true;
}

void NoviceStoryFight::finish() {
    if (isFinished()) return;
    auto self = shared_from_this();
    clock.cancel();
    touchEnable = false;
    clean();
    // Runs on early ends too, so a missing target does not leave the player on CAMPAIGN_SELECT. It
    // comes before the base class's finish, so the step is already advanced when the guide's end
    // is announced.
    forced::completeAt(forced::Step::CAMPAIGN_SELECT, true, false);
    WeakNoviceBase::finish();
}

// Skill-upgrade guide: the spell button, the first spell, the upgrade button, the close button, then the end.

#include "ui/novice/NoviceSpellUpgrade.h"

#include "native/Bridge.h"

#include "engine/Animation.h"

using F = ScriptFunType;
using D = NoviceArrow::DIRECTION;
using Ring = NoviceCircle::CircleType;
using B = NoviceGuider::DIRECTION;

// Leads through four targets, one per value of currStep, from the spell button to the close
// button. show clears the screen of native windows and draws the first step before attaching the
// guide to the running scene. nextStep then schedules the other steps, and a target that cannot be
// found sends control to finish. The message queue is held from pointTip until finish.
NoviceSpellUpgradePtr NoviceSpellUpgrade::create() { return engine::Node::createNode<NoviceSpellUpgrade>(); }

// The parent argument is ignored; the guide goes into the running scene.
void NoviceSpellUpgrade::show(const engine::NodePtr&) {
    auto* animations = engine::AnimationCache::getInstance();
    for (const char* file : {"effect/guide/around0.animate.plist", "effect/guide/around1.animate.plist",
                             "effect/guide/around3.animate.plist", "effect/guide/arrow.animate.plist"})
        animations->addAnimationsWithFile(file);
    // Open windows and tips are closed first, so the main menu's button is looked up afterwards.
    g_CppFun(F::MAIN_CLOSE_ALL_BASE_WINDOW);
    g_CppFun(F::MAIN_CLOSE_ALL_TIP_INFO);
    _drawStep([this] { pointMenu(); });
    // pointMenu ends the guide when the button is missing; returning here keeps a finished guide
    // from being added to the scene.
    if (isFinished()) return;
    engine::NodePtr scene = forced::runningScene();
    if (!scene) {
        finish();
        return;
    }
    scene->addChild(shared_from_this());
    // Puts the guide's origin at the window's origin, because the marks are given in window
    // coordinates.
    setPosition(scene->convertToNodeSpace(engine::Vec2(0, 0)));
}

void NoviceSpellUpgrade::nextStep() {
    touchEnable = false;
    clean();
    ++currStep;
    const int step = currStep;
    // Step 4 is the last one, so the next advance ends the guide at once, without the delay. The
    // numbering relies on currStep being 1 while the spell button is marked.
    if (step >= 5) {
        finish();
        return;
    }
    clock.after(*this, STEP_DELAY, [this, step] {
        _drawStep([this, step] {
            if (step == 2) pointSpellItem();
            else if (step == 3) pointTip();
            else pointClose();
        });
    });
}

void NoviceSpellUpgrade::pointMenu() {
    auto g = forced::geo(forced::shownNode(g_CppFun(F::MAIN_GET_MENU_BTN_BY_TYPE, FunctionOpenType::SPELL)));
    if (!g) {
        finish();
        return;
    }
    _mark({{g->x, g->y, g->w, g->h},
           D::DOWN,
           {g->x + g->w / 2, g->y + g->h + 80},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::LEFT_UP,
           "novice_spell1"},
          "NoviceSpellUpgrade", "the spell button");
    touchEnable = true;
}

void NoviceSpellUpgrade::pointSpellItem() {
    // The getter answers a point instead of a node, so the sizes are fixed and centred on it:
    // (300, 200) gives the rectangle (255, 155, 90, 90), with the arrow at (470, 200) pointing
    // left.
    auto pos = g_CppFun(F::MAIN_GET_SPELL_TABS_ITEM_POS, 0).asTwoNumbers();
    if (!pos) {
        finish();
        return;
    }
    const float px = static_cast<float>(pos->first), py = static_cast<float>(pos->second);
    _raise();
    _mark({{px - 45, py - 45, 90, 90},
           D::LEFT,
           {px + 170, py},
           Ring::AROUND3,
           {80, 80},
           {px, py},
           B::RIGHT_DOWN,
           "novice_spell2"},
          "NoviceSpellUpgrade", "the first spell tab item");
    touchEnable = true;
}

void NoviceSpellUpgrade::pointTip() {
    auto g = forced::geo(forced::named("NOVICE_SPELLTIP_UPGRADEITEM_BUTTON"));
    if (!g) {
        finish();
        return;
    }
    _raise();
    // The queue stays paused through the close button's step as well; finish resumes it.
    queue.pause();
    // This node's position is taken as its centre, hence the half-size shift. A button of 120 x 50
    // at (400, 300) gives the rectangle (340, 275, 120, 50) and an arrow at y 430.
    _mark({{g->x - g->w / 2, g->y - g->h / 2, g->w, g->h},
           D::DOWN,
           {g->x, g->y + g->h + 80},
           Ring::AROUND1,
           {g->w, g->h},
           {g->x, g->y},
           {},
           ""},
          "NoviceSpellUpgrade", "NOVICE_SPELLTIP_UPGRADEITEM_BUTTON");
    touchEnable = true;
}

void NoviceSpellUpgrade::pointClose() {
    auto g = forced::geo(forced::shownNode(g_CppFun(F::MAIN_GET_SPELLTABS_CLOSE_BTN)));
    if (!g) {
        finish();
        return;
    }
    _raise();
    // The arrow stands to the left and points right: a button 60 wide at x 900 puts it at x 810,
    // level with the button's middle.
    _mark({{g->x, g->y, g->w, g->h},
           D::RIGHT,
           {g->x - g->w - 30, g->y + g->h / 2},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::RIGHT_DOWN,
           "novice_spell3"},
          "NoviceSpellUpgrade", "the spell window's close button");
    touchEnable = true;
}

void NoviceSpellUpgrade::finish() {
    if (isFinished()) return;
    // Keeps the object alive until the method returns, even if detaching drops the last other
    // owner.
    auto self = shared_from_this();
    clock.cancel();
    touchEnable = false;
    clean();
    // The tutorial is advanced and the queue resumed before the base class ends the guide, so code
    // run by evtFinish already sees both done.
    forced::completeAt(forced::Step::UPGRADE_SKILL, true, false);
    queue.resume();
    WeakNoviceBase::finish();
}

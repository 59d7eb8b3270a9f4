// Formation guide: the army button, the army window's areas, the drag demonstration and the close button.

#include "ui/novice/NoviceArmy.h"

#include "dal/LocalizedString.h"

#include "native/Bridge.h"

#include "ui/novice/NovicePlacement.h"

#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using F = ScriptFunType;
using D = NoviceArrow::DIRECTION;
using Ring = NoviceCircle::CircleType;
using B = NoviceGuider::DIRECTION;

// Walks the player through six steps, with currStep holding the position: show draws step 1, and
// nextStep counts on and passes the new number to _draw after a pause. A pointing method looks up
// or computes its target area, marks it and only then enables touch; a missing target leads to
// finish. Step 5 needs no touch, since noviceDrag starts the demonstration and calls nextStep
// itself, so onFormation follows once the playing time is over. The node kept in drag links those
// two steps.
NoviceArmyPtr NoviceArmy::create() { return engine::Node::createNode<NoviceArmy>(); }

bool NoviceArmy::init() {
    if (!ForcedGuide::init()) return false;
    currStep = 1;
    return true;
}

void NoviceArmy::show(const engine::NodePtr& parent) {
    WeakNoviceBase::show(parent);
    auto* frames = engine::SpriteFrameCache::getInstance();
    // A sheet that does not exist is skipped. noviceDrag later looks up its tip background by
    // frame name and copes when the frame is not cached.
    for (const char* sheet : {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"})
        if (engine::FileUtils::getInstance()->isFileExist(sheet)) frames->addSpriteFramesWithFile(sheet);
    auto* animations = engine::AnimationCache::getInstance();
    for (const char* file : {"effect/guide/around0.animate.plist", "effect/guide/around2.animate.plist",
                             "effect/guide/around4.animate.plist", "effect/guide/arrow.animate.plist"})
        animations->addAnimationsWithFile(file);
    _draw(1);
}

void NoviceArmy::nextStep() {
    // Touch goes off before the marks are cleared and stays off through the pause, until the next
    // step's method has placed its own marks.
    touchEnable = false;
    ++currStep;
    clean();
    // The number is copied into the callback, so the delayed draw shows the step it was scheduled
    // for. Moving from 5 to 6 waits DRAG_SECONDS, which gives the drag demonstration time to play.
    const int step = currStep;
    clock.after(*this, step == 6 ? DRAG_SECONDS : STEP_DELAY, [this, step] { _draw(step); });
}

void NoviceArmy::_draw(int step) {
    _drawStep([this, step] {
        switch (step) {
        case 1: pointMenu(); break;
        case 2: showDescription(); break;
        case 3: pointTab(); break;
        case 4: pointFormation(); break;
        case 5: noviceDrag(); break;
        case 6: onFormation(); break;
        // Reached with step 7, after the close button's step, so the normal end also passes
        // through the delayed draw.
        default: finish(); break;
        }
    });
}

void NoviceArmy::pointMenu() {
    auto g = forced::geo(forced::shownNode(g_CppFun(F::MAIN_GET_MENU_BTN_BY_TYPE, FunctionOpenType::ARMY)));
    if (!g) {
        finish();
        return;
    }
    // The button's origin is its lower-left corner here. A button of 80 x 80 at (100, 40) gets its
    // ring centred at (140, 80) and its arrow at (140, 170).
    _mark({{g->x, g->y, g->w, g->h},
           D::DOWN,
           {g->x + g->w / 2, g->y + 130},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::LEFT_UP,
           "novice_army_open1"},
          "NoviceArmy", "the army button");
    touchEnable = true;
}

void NoviceArmy::showDescription() {
    forced::moveToTop(*this);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    // The area is fixed relative to the window's centre, with no node looked up, so this step
    // cannot fail on a missing target. In a window of 1136 x 640 the rectangle is (118, 22, 900,
    // 110) and the arrow stands at (568, 200).
    _mark({{W / 2 - 450, H / 2 - 298, 900, 110},
           D::DOWN,
           {W / 2, H / 2 - 120},
           {},
           {},
           {},
           B::RIGHT_UP,
           "novice_army_open2"},
          "NoviceArmy", "the army window's description");
    touchEnable = true;
}

void NoviceArmy::pointTab() {
    auto g = forced::geo(forced::named("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"));
    if (!g) {
        finish();
        return;
    }
    _mark({{g->x, g->y, g->w, g->h},
           D::DOWN,
           {g->x + g->w / 2, g->y + 130},
           Ring::AROUND4,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::LEFT_DOWN,
           "novice_army_open3"},
          "NoviceArmy", "NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY");
    touchEnable = true;
}

void NoviceArmy::pointFormation() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Only the rectangle and the bubble are given. A window of 1136 x 640 puts the rectangle at
    // (629, 160, 270, 230).
    _mark({{win.width / 2 + 61, win.height / 2 - 160, 270, 230}, {}, {}, {}, {}, {}, B::LEFT_DOWN, "novice_army_open4"},
          "NoviceArmy", "the formation area");
    touchEnable = true;
}

void NoviceArmy::noviceDrag() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    engine::NodePtr source = forced::named("NOVICE_ARMY_FORMATION_0");
    // The native drag node is requested only when the formation slot it starts from exists; if
    // either is missing, the guide ends before anything is added.
    engine::NodePtr node = source ? novice_placement::targetOf(g_CppFun(F::ARMY_CREATE_NOVICE_DRAG)) : nullptr;
    if (!node) {
        finish();
        return;
    }
    // The tip text stays until the guide ends.
    auto tip = engine::Node::create();
    // Without the frame the tip stays a plain node, and the label is still added to it, so the
    // text does not depend on the background.
    if (auto frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui/commonSub/tip_text_bg.png"))
        tip = engine::Sprite::createWithSpriteFrame(frame);
    tip->setName("tipText");
    tip->setPosition(convertToNodeSpace(engine::Vec2(W / 2, H / 2 - 190)));
    auto label = engine::Label::createWithSystemFont(LocalizedString("novice_army_open6_1"), "", 20);
    label->setTextColor(engine::Color4B{255, 255, 0, 255});
    label->setPosition(tip->getContentSize().width / 2, tip->getContentSize().height / 2);
    tip->addChild(label);
    addChild(tip);
    // The drag runs from the slot's world origin to a point set from the window's centre, (768,
    // 255) in a window of 1136 x 640.
    const engine::Vec2 from = source->convertToWorldSpace(engine::Vec2(0, 0));
    drag = node;
    addChild(drag);
    g_CppFun(F::ARMY_PLAY_NOVICE_DRAG, drag, from.x, from.y, W / 2 + 200, H / 2 - 65, true, protocol::ArmyType::SENTRY);
    forced::noteMark("NoviceArmy", "5", "the drag demonstration");
    // Moves on without waiting for a touch. currStep becomes 6 here, which selects the longer
    // delay.
    nextStep();
}

void NoviceArmy::onFormation() {
    // The demonstration node is this guide's own child, so it is taken down here before the
    // closing step is drawn.
    if (drag) drag->removeFromParent();
    drag = nullptr;
    queue.pause();
    // The forced step is advanced before the close button is looked up, so it counts as done even
    // if that button is missing and the guide ends at once.
    forced::completeAt(forced::Step::FORMATION, true, false);
    auto g = forced::geo(forced::shownNode(g_CppFun(F::MAIN_FORMATION_GET_CLOSE_BTN)));
    if (!g) {
        finish();
        return;
    }
    // The arrow points up from 130 below the button's origin, unlike the earlier steps, where it
    // points down from above.
    _mark({{g->x, g->y, g->w, g->h},
           D::TOP,
           {g->x + g->w / 2, g->y - 130},
           Ring::AROUND0,
           {g->w, g->h},
           {g->x + g->w / 2, g->y + g->h / 2},
           B::LEFT_DOWN,
           "novice_army_open5"},
          "NoviceArmy", "the formation window's close button");
    touchEnable = true;
}

// Shared end for the last step and for a missing target; a second call returns at once. It does
// not advance the forced step: only onFormation does, so an end before step 6 leaves FORMATION
// uncompleted. Cancelling the clock keeps a pending step from being drawn afterwards.
void NoviceArmy::finish() {
    if (isFinished()) return;
    auto self = shared_from_this(); // held to the end: the detach would free it
    clock.cancel();
    touchEnable = false;
    clean();
    // The base class ends the guide first, so the queue and the guide state resume only when this
    // guide is already over.
    WeakNoviceBase::finish();
    queue.resume();
    Novice::resume();
}

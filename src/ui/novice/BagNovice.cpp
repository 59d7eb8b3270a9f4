// Bag runner: slot 0, the item tip's put-on button and the close button; EQUIP_WEAPON completed on the bag event.

#include "ui/novice/BagNovice.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

using F = ScriptFunType;
using forced::Step;

// Guides the player through equipping a weapon, one marked target at a time: novice() marks the
// bag slot, its tap leads to pointPutOnBtn(), and the bag event leads to onBagUpdate(), which
// marks the close button. The event is heard at every stage, so it can skip ahead once the weapon
// check passes. touchEnable is the lock between steps: false makes the listener swallow touches,
// true lets them through to the marked target. Each tap handler sets it back to false, and marks
// holds the current step's nodes.
BagNovicePtr BagNovice::create() { return engine::Node::createNode<BagNovice>(); }

bool BagNovice::init() {
    if (!engine::Node::init()) return false;
    touchEnable = false;
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch*) { return !touchEnable; };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    Novice::evtBagUpdate.attach(this, [this] { onBagUpdate(); });
    return true;
}

void BagNovice::onEnter() {
    engine::Node::onEnter();
    // Touches are claimed from init() until this first check has run, as touchEnable is still
    // false.
    scheduleOnce([this](float) { novice(); }, FIRST_CHECK);
}

void BagNovice::onExit() {
    // The marks on the running scene go with the runner, however the bag window went.
    marks.clear();
    engine::Node::onExit();
}

void BagNovice::onCleanup() {
    marks.clear();
    engine::Node::onCleanup();
}

engine::NodePtr BagNovice::_bag() const { return getParent() ? getParent()->shared_from_this() : nullptr; }

bool BagNovice::_weaponDone() const {
    // Grid 20 is asked about only when no weapon is worn; finding it empty also counts as done, so
    // the guide can move on.
    return g_CppFun(F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION, protocol::EquipPositionType::WEAPON).asFlag() ||
           !g_CppFun(F::BAG_CHECK_ITEM_BY_GRID, 20).asFlag();
}

void BagNovice::_leave() {
    // Holds a reference because detaching may release the last other owner while this method is
    // still running.
    auto self = shared_from_this();
    marks.clear();
    removeFromParent();
}

void BagNovice::novice() {
    if (_weaponDone()) {
        onBagUpdate();
        return;
    }
    auto g = forced::geo(forced::shownNode(g_CppFun(F::BAG_FIND_SLOT, _bag(), 0)));
    // geo() yields nothing when the slot cannot be located, which is tested before its fields are
    // read.
    if (!g) {
        // No slot to point at: claim nothing and wait for the bag event.
        touchEnable = true;
        return;
    }
    auto self = shared_from_this();
    std::weak_ptr<engine::Node> weak = self;
    // The position is used as the slot's centre, so half the size is subtracted to get the corner:
    // centre (300, 200) with size 80 by 80 gives a rectangle starting at (260, 160).
    marks.mask = forced::addMask(self, engine::Rect(g->x - g->w / 2, g->y - g->h / 2, g->w, g->h), [weak] {
        auto me = std::static_pointer_cast<BagNovice>(weak.lock());
        if (!me) return;
        me->touchEnable = false;
        me->scheduleOnce([me = me.get()](float) { me->pointPutOnBtn(); }, PUT_ON_DELAY);
        me->marks.clear();
    });
    marks.arrow = forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x, g->y + ARROW_GAP});
    marks.circle = forced::addCircle(self, NoviceCircle::CircleType::AROUND3, {g->w, g->h}, {g->x, g->y});
    setGlobalZOrder(RUNNER_Z);
    touchEnable = true;
    forced::noteMark("BagNovice", "novice", "bag slot 0");
}

void BagNovice::pointPutOnBtn() {
    auto g = forced::geo(forced::named("NOVICE_BAG_ITEM_TIP_PUT_ON_BTN"));
    // Without the put-on button the guide returns to the slot step, so the player can tap the slot
    // again.
    if (!g) {
        novice();
        return;
    }
    if (marks.mask) marks.mask->removeFromParent();
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // This mask hangs on the running scene, not on the runner, so detaching the runner does not
    // remove it; marks.clear() has to.
    marks.mask =
        forced::addMask(forced::runningScene(), engine::Rect(g->x - g->w / 2, g->y - g->h / 2, g->w, g->h), [weak] {
            auto me = std::static_pointer_cast<BagNovice>(weak.lock());
            if (!me) return;
            me->touchEnable = false;
            me->marks.clear();
            // The bag event that follows the put-on completes the step; should it not find the weapon worn,
            // the slot is pointed at again, so the bag never stays locked.
            me->scheduleOnce(
                [me = me.get()](float) {
                    // If the bag event succeeded within the second, listening_ is false and the
                    // retry does nothing. The other two tests skip it when another step is already
                    // waiting for a tap.
                    if (me->listening_ && !me->touchEnable && !me->marks.mask) me->novice();
                },
                1.f);
        });
    auto self = shared_from_this();
    if (marks.arrow) marks.arrow->removeFromParent();
    marks.arrow = forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x, g->y + ARROW_GAP});
    marks.arrow->setGlobalZOrder(1);
    if (marks.circle) marks.circle->removeFromParent();
    marks.circle = forced::addCircle(self, NoviceCircle::CircleType::AROUND1, {g->w, g->h}, {g->x, g->y});
    marks.circle->setGlobalZOrder(1);
    touchEnable = true;
    forced::noteMark("BagNovice", "pointPutOnBtn", "NOVICE_BAG_ITEM_TIP_PUT_ON_BTN");
}

void BagNovice::onBagUpdate() {
    // Bag events that do not pass the weapon check are ignored and leave listening_ set, so a
    // later one can still complete the step.
    if (!listening_ || !_weaponDone()) return;
    listening_ = false; // the first finding event only
    forced::completeAt(Step::EQUIP_WEAPON, true, false);
    marks.clear();
    auto g = forced::geo(forced::shownNode(g_CppFun(F::BAG_GET_CLOSE_BTN, _bag())));
    // With no button to tap, the guide resumes here; otherwise resuming waits for the tap below.
    if (!g) {
        Novice::resume();
        _leave();
        return;
    }
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Here the position is used as the button's lower-left corner, not its centre. A 60 by 60
    // button at (900, 600) has its centre at (930, 630), a ring of 75 by 75 around it and the
    // arrow at x 800, pointing right.
    marks.mask = forced::addMask(forced::runningScene(), engine::Rect(g->x, g->y, g->w, g->h), [weak] {
        auto me = std::static_pointer_cast<BagNovice>(weak.lock());
        if (!me) return;
        me->touchEnable = false;
        Novice::resume();
        me->_leave();
    });
    auto self = shared_from_this();
    marks.circle =
        forced::addCircle(self, NoviceCircle::CircleType::AROUND0, {g->w + CLOSE_RING_GROW, g->h + CLOSE_RING_GROW},
                          {g->x + g->w / 2, g->y + g->h / 2});
    marks.arrow = forced::addArrow(self, NoviceArrow::DIRECTION::RIGHT, {g->x + g->w / 2 - ARROW_GAP, g->y + g->h / 2});
    touchEnable = true;
    forced::noteMark("BagNovice", "onBagUpdate", "the bag's close button");
}

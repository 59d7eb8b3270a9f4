// Building-open base: the opening of a building guide, the pan to the building and the reveal effect.

#include "ui/weaknovice/BuildingOpenBase.h"

#include "ui/novice/GuideAnimation.h"

#include "native/Bridge.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

// Opens a building guide as a chain of timed callbacks: show attaches the guide and schedules the
// pan, the pan schedules the reveal, and the reveal's last action calls pointBuilding, which a
// subclass extends to draw its first step. The building found by _findBuilding is held weakly and
// fetched again at each stage, so one removed in between is noticed instead of being used. Touches
// that arrive meanwhile go to the listener made in init and reach nextStep only once touchEnable
// is set.
bool BuildingOpenBase::init() {
    if (!WeakNoviceBase::init()) return false;
    listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*) {
        if (!touchEnable) return true;
        // Asked before nextStep runs, because nextStep may change the current step and the answer
        // must belong to the step this tap ends.
        const bool consume = consumesAdvancingTap();
        nextStep();
        return consume;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// buildingType has to be set before this call; without it building_ stays empty and moveToBuilding
// finishes the guide.
void BuildingOpenBase::_findBuilding() {
    if (!buildingType) return;
    building_ = g_CppFun(ScriptFunType::MAIN_GET_BUILDING_BY_TYPE, protocol::toWire(*buildingType)).asNode();
}

void BuildingOpenBase::show(const engine::NodePtr& parent) {
    // A guide with no type, or with type NONE, has no done state to check, so it is shown each
    // time.
    const bool counted = noviceType && *noviceType != Novice::WeakNoviceType::NONE;
    if (!g_isTestMode && counted && Novice::checkWeakNovice(*noviceType)) {
        finish();
        return;
    }
    auto* animations = engine::AnimationCache::getInstance();
    animations->addAnimationsWithFile(ARROW_ANIMATIONS);
    animations->addAnimationsWithFile(BUILDING_ANIMATIONS);
    _closeNativeWindows();
    _attach(parent);
    _recordDone();
    scheduleOnce([this](float) { moveToBuilding(); }, PAN_DELAY);
}

void BuildingOpenBase::moveToBuilding() {
    engine::NodePtr b = building();
    if (!b) {
        finish();
        return;
    }
    b->setVisible(false);
    const engine::Vec2 at = b->getPosition();
    g_CppFun(ScriptFunType::MAIN_SET_VIEW_POINT, at.x, at.y, PAN_SECONDS);
    // Counted from the start of the pan: 0.7 s against the 0.3 s given to the pan leaves about 0.4
    // s of rest before the reveal.
    scheduleOnce([this](float) { showBuildingEffect(); }, REVEAL_DELAY);
}

void BuildingOpenBase::showBuildingEffect() {
    engine::NodePtr b = building();
    engine::Node* host = b ? b->getParent() : nullptr;
    if (!host) {
        finish();
        return;
    }
    const float dx = buildingType == protocol::BuildingType::BARRACK ? 100.f : 50.f;
    auto sprite = engine::Sprite::create();
    sprite->setPosition(b->getPosition() + engine::Vec2(dx, 0));
    sprite->setOpacity(0);
    host->addChild(sprite);
    reveal_ = sprite;

    std::vector<engine::FiniteActionPtr> together{engine::FadeIn(REVEAL_FADE)};
    // Without the animation the sequence still runs with the fade alone, so pointBuilding is
    // reached either way.
    if (auto animation =
            guide_animation::withFrames(engine::AnimationCache::getInstance()->getAnimation(BUILDING_ANIMATION))) {
        // Gives the still empty sprite a picture for the start of the fade.
        sprite->setSpriteFrame(animation->getFrames().front());
        together.push_back(engine::Animate(animation));
    }
    // The sprite outlives a guide destroyed meanwhile: its last call then does nothing.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    sprite->runAction(engine::Sequence({engine::Spawn(std::move(together)), engine::CallFunc([weak] {
                                            if (auto self = std::static_pointer_cast<BuildingOpenBase>(weak.lock()))
                                                if (!self->isFinished()) self->pointBuilding();
                                        })}));
}

void BuildingOpenBase::pointBuilding() {
    if (engine::NodePtr b = building()) b->setVisible(true);
}

// Step-machine guide base: the step fields, the guide's touch listener and show by the table's form.

#include "ui/weaknovice/StepGuide.h"

#include "engine/Director.h"

StepGuide::StepGuide(const steps::Table& table)
    : machine_(*this, table, StepFields{currStep, touchEnable, mask, circle, arrow, guider}) {}

bool StepGuide::init() {
    if (!WeakNoviceBase::init()) return false;
    currStep = 1;
    touchEnable = false;
    // The running-scene form listens from init on; the menu-layer form once it is shown.
    if (machine_.table().form == steps::Form::RUNNING_SCENE) _listen();
    return true;
}

void StepGuide::_listen() {
    listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*) { return machine_.touchBegan(); };
    listener->onTouchEnded = [this](engine::Touch*) { machine_.touchEnded(); };
    listener->onTouchCancelled = [this](engine::Touch*) { machine_.touchEnded(); };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void StepGuide::show(const engine::NodePtr& parent) {
    if (machine_.table().form == steps::Form::MENU_LAYER) {
        // The listener is registered before the first step is drawn (which may end the guide).
        _listen();
        machine_.showMenuLayer(parent);
    } else {
        machine_.showRunningScene();
    }
}

void StepGuide::onCleanup() {
    WeakNoviceBase::onCleanup();
    machine_.onCleanup();
}

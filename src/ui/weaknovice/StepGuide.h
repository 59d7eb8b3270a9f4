// Base of the feature guides of the running-scene and menu-layer forms: the step fields, the guide's own
// touch listener and the step machine running the guide's table. A guide class gives its table to the
// constructor and its type to noviceType; show() picks the form from the table.
#pragma once

#include "ui/weaknovice/StepMachine.h"

#include "engine/EventDispatcher.h"

class StepGuide : public WeakNoviceBase {
public:
    // Running-scene form ignores parent; the menu-layer form uses it when its table says so.
    void show(const engine::NodePtr& parent = nullptr) override;
    void nextStep() { machine_.nextStep(); }
    void clean() { machine_.clean(); }
    // The method of a wait step.
    void delay() { machine_.advance(); }
    StepMachine& machine() { return machine_; }

    int currStep = 1;
    bool touchEnable = false;
    // The highlight mask of the current step: `hightlighmask` in the running-scene form, `mask` otherwise.
    HighLightMaskPtr mask;
    HighLightMaskPtr& hightlighmask = mask;
    NoviceCirclePtr circle;
    NoviceArrowPtr arrow;
    NoviceGuiderPtr guider;
    engine::TouchListenerPtr listener;
    engine::NodePtr drag;
    float scale = 1.f;

protected:
    explicit StepGuide(const steps::Table& table);
    bool init() override;
    void onCleanup() override;

private:
    void _listen();
    StepMachine machine_;
};

// A guide class made from its table: create() constructs it, sets its guide type and runs init.
template <class G> std::shared_ptr<G> makeStepGuide(Novice::WeakNoviceType type) {
    auto g = engine::Node::createNode<G>();
    g->noviceType = type;
    return g;
}

// ArmyCharacterchange: the troop trait change's one step over the open army window: a fixed area sized by the
// army window's scale, above every native window, ended by the first tap anywhere (which goes on beneath).
#pragma once

#include "ui/weaknovice/StepGuide.h"

class ArmyCharacterchange : public StepGuide {
public:
    static std::shared_ptr<ArmyCharacterchange> create();
    static const steps::Table& table();
    // No base show: nothing is closed and no done flag goes out until the end. The step is drawn before the
    // guide is attached to the running scene.
    void show(const engine::NodePtr& parent = nullptr) override;

protected:
    ArmyCharacterchange() : StepGuide(table()) {}
    friend class engine::Node;
};

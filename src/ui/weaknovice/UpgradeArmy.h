// UpgradeArmy: the feature guide of the army button, the army window's upgrade button twice and its close button;
// it asks the native game whether a unit can be upgraded at start and again before the second upgrade.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class UpgradeArmy : public StepGuide {
public:
    static std::shared_ptr<UpgradeArmy> create();
    static const steps::Table& table();
    // Both native questions are asked on every start; outside test mode a done guide or nothing to upgrade
    // ends it at once, nothing closed or drawn.
    void show(const engine::NodePtr& parent = nullptr) override;

protected:
    UpgradeArmy() : StepGuide(table()) {}
    friend class engine::Node;
};

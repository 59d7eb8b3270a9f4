// NoviceUpgradeArmyAndBuild: the army guide after the VIP gift: the VIP window it opens and closes, the barracks
// (panned to, advanced by the barracks tap), its upgrade loop, the army window's swordsman and its upgrade loop,
// the army tab and a drag demonstration before a 3.0 s end. Its own tap rule: on steps 4, 6 and 10 (their delays
// included) a touch is passed through and, in the loops, asks the native game whether to go on.
#pragma once

#include "ui/weaknovice/StepGuide.h"

class NoviceUpgradeArmyAndBuild : public StepGuide {
public:
    static std::shared_ptr<NoviceUpgradeArmyAndBuild> create();
    static const steps::Table& table();
    void show(const engine::NodePtr& parent = nullptr) override;
    // The guide's tap rule; true claims the touch.
    bool touchBegan();

protected:
    NoviceUpgradeArmyAndBuild() : StepGuide(table()) {}
    bool init() override;
    friend class engine::Node;
};

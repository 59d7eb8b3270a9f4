// BuildingOpenRewardHall: the feature guide of the reward hall: two areas of the reward-quest window, then a closing
// bubble.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenRewardHall : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenRewardHall> create();
    static const steps::Table& table();

protected:
    BuildingOpenRewardHall() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

// BuildingOpenMazingTower: the feature guide of the demon tower: its melt button, the items panel's melt button and
// item, the wait for the confirmed melt, the first inactive ball.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenMazingTower : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenMazingTower> create();
    static const steps::Table& table();

protected:
    BuildingOpenMazingTower() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

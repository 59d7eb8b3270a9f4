// BuildingOpenSlave: the feature guide of the farm: two bubbles.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenSlave : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenSlave> create();
    static const steps::Table& table();

protected:
    BuildingOpenSlave() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

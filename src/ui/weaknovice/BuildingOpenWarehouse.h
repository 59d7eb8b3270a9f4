// BuildingOpenWarehouse: the feature guide of the warehouse: the upgrade window's upgrade button.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenWarehouse : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenWarehouse> create();
    static const steps::Table& table();

protected:
    BuildingOpenWarehouse() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

// BuildingOpenNest: the feature guide of the nest: the building alone.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenNest : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenNest> create();
    static const steps::Table& table();

protected:
    BuildingOpenNest() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

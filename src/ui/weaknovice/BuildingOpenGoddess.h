// BuildingOpenGoddess: the feature guide of the goddess temple: an item that can be pillaged, then the first pillage
// button.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenGoddess : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenGoddess> create();
    static const steps::Table& table();

protected:
    BuildingOpenGoddess() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

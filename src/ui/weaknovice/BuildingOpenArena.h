// BuildingOpenArena: the feature guide of the arena: its info panel, then its challenge button.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenArena : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenArena> create();
    static const steps::Table& table();

protected:
    BuildingOpenArena() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

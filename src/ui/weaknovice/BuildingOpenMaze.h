// BuildingOpenMaze: the feature guide of the maze: two fixed areas of its window, then its start button.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenMaze : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenMaze> create();
    static const steps::Table& table();

protected:
    BuildingOpenMaze() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

// BuildingOpenTech: the feature guide of the institute: its pop-up's enter button, the tech window's gold item, the
// upgrade box's upgrade button, a closing bubble.
#pragma once

#include "ui/weaknovice/BuildingOpenSteps.h"

class BuildingOpenTech : public BuildingOpenSteps {
public:
    static std::shared_ptr<BuildingOpenTech> create();
    static const steps::Table& table();

protected:
    BuildingOpenTech() : BuildingOpenSteps(table()) {}
    friend class engine::Node;
};

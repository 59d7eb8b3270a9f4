// Nest feature guide: its step table.

#include "ui/weaknovice/BuildingOpenNest.h"

using namespace steps;

std::shared_ptr<BuildingOpenNest> BuildingOpenNest::create() {
    return make<BuildingOpenNest>(Novice::WeakNoviceType::NEST, protocol::BuildingType::NEST);
}

// The rectangle's top edge lies 20 below P.
const Table& BuildingOpenNest::table() {
    static const Table t = buildingTable(
        "BuildingOpenNest",
        {pointBuildingStep(
            {0.9f, {0.64f, -30}, {0.64f, 0}, {0.64f, -20}, aboveButton(), {Bubble::LEFT_DOWN, "weaknovice_nest"}})});
    return t;
}

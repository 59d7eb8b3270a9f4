// Warehouse feature guide: its step table.

#include "ui/weaknovice/BuildingOpenWarehouse.h"

using namespace steps;

// Supplies the warehouse guide: create() gives the shared make the novice type and building that
// this guide stands for, and the constructor in the header passes table() to BuildingOpenSteps.
// The table holds two steps, first the building itself and then the upgrade button of the window
// it leads to.
std::shared_ptr<BuildingOpenWarehouse> BuildingOpenWarehouse::create() {
    return make<BuildingOpenWarehouse>(Novice::WeakNoviceType::OPEN_WAREHOUSE, protocol::BuildingType::WAREHOUSE);
}

// The rectangle's top edge lies 20 below P.
const Table& BuildingOpenWarehouse::table() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for every guide built later. Step 2 sets only the fields it needs by name, and the
    // rest keep their defaults.
    static const Table t =
        buildingTable("BuildingOpenWarehouse", {pointBuildingStep({0.9f,
                                                                   {0.64f, -110},
                                                                   {0.64f, -20},
                                                                   {0.64f, -40},
                                                                   aboveButton(),
                                                                   {Bubble::RIGHT_DOWN, "weaknovice_warehouse1"}}),
                                                {.number = 2,
                                                 .method = "pointUpgrade",
                                                 .delay = 0.5f,
                                                 .target = node("NOVICE_UPGRADE_WINDOW_UPGRADE_BTN"),
                                                 .missing = Missing::ENDS_WHEN_HIDDEN,
                                                 .ring = Ring::AROUND2,
                                                 .arrow = aboveMenuButton(),
                                                 .bubble = {Bubble::RIGHT_UP, "weaknovice_warehouse2"},
                                                 .z = Z::RAISE_999}});
    return t;
}

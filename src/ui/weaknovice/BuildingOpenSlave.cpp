// Farm feature guide: its step table.

#include "ui/weaknovice/BuildingOpenSlave.h"

using namespace steps;

// Builds the farm guide: one step on the building, then two bubbles that need no target and no
// mask. Only step 1 depends on a node; the later taps are consumed and just turn the page.
std::shared_ptr<BuildingOpenSlave> BuildingOpenSlave::create() {
    return make<BuildingOpenSlave>(Novice::WeakNoviceType::SLAVE, protocol::BuildingType::FARM);
}

// On a building 200 by 100, step 1 marks 0.8 * 200 - 40 = 120 by 80, its top right corner at P.
const Table& BuildingOpenSlave::table() {
    static const Table t = buildingTable(
        "BuildingOpenSlave",
        {pointBuildingStep({1.f,
                            {0.8f, -40},
                            {0.8f, 0},
                            {0.8f, 0},
                            arrowAt(ArrowDir::TOP, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y - g.h); }),
                            {Bubble::LEFT_DOWN, "weaknovice_slave1"}}),
         {.number = 2,
          .method = "showDescription01",
          .delay = 0.5f,
          .missing = Missing::CANNOT,
          .place = noMask(),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_slave2"},
          .z = Z::MOVE_TO_TOP,
          .tap = Tap::CONSUMED},
         {.number = 3,
          .method = "showDescription02",
          .delay = 0.5f,
          .missing = Missing::CANNOT,
          .place = noMask(),
          .bubble = {Bubble::LEFT_DOWN, "weaknovice_slave3"},
          .z = Z::MOVE_TO_TOP,
          .tap = Tap::CONSUMED}});
    return t;
}

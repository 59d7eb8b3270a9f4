// Goddess temple feature guide: its step table.

#include "ui/weaknovice/BuildingOpenGoddess.h"

using namespace steps;

// Builds the goddess temple guide and the table its step machine runs: the building, then an item,
// then a button. The two later targets are asked from the native side by query when their step is
// due, and either step ends the guide if its target is hidden.
std::shared_ptr<BuildingOpenGoddess> BuildingOpenGoddess::create() {
    return make<BuildingOpenGoddess>(Novice::WeakNoviceType::GODDESS, protocol::BuildingType::GODDESS);
}

// Step 1 on a building 200 by 100 gives a rectangle 0.8 * 200 - 75 = 85 wide and 80 high, its top
// right corner at P. Step 3 widens its centred button by 20 on each side: 100 wide at x 300 is
// marked from 230 to 370.
const Table& BuildingOpenGoddess::table() {
    static const Table t = buildingTable(
        "BuildingOpenGoddess",
        {pointBuildingStep(
             {1.f, {0.8f, -75}, {0.8f, 0}, {0.8f, 0}, aboveButton(), {Bubble::LEFT_DOWN, "weaknovice_goddess1"}}),
         {.number = 2,
          .method = "pointSeize01",
          .delay = 0.5f,
          .target = query(ScriptFunType::GODDNESS_GET_CAN_PILLAGE_ITEM),
          .missing = Missing::ENDS_WHEN_HIDDEN,
          .place = centred(),
          .arrow = arrowAt(ArrowDir::RIGHT, [](const Geo& g) { return engine::Vec2(g.x - g.w, g.y); }),
          .bubble = {Bubble::LEFT_DOWN, "weaknovice_goddess2"},
          .z = Z::RAISE_999},
         {.number = 3,
          .method = "pointSeize02",
          .delay = 0.5f,
          .target = query(ScriptFunType::GODDNESS_PILLAGE_FIRST_PILLAGE_BTN),
          .missing = Missing::ENDS_WHEN_HIDDEN,
          .place = custom([](const Geo& g) { return engine::Rect(g.x - g.w / 2 - 20, g.y - g.h / 2, g.w + 40, g.h); }),
          .arrow = arrowAt(ArrowDir::LEFT, [](const Geo& g) { return engine::Vec2(g.x + g.w, g.y); }),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_goddess3"},
          .z = Z::MOVE_TO_TOP}});
    return t;
}

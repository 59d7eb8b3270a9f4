// Arena feature guide: its step table.

#include "ui/weaknovice/BuildingOpenArena.h"

using namespace steps;

std::shared_ptr<BuildingOpenArena> BuildingOpenArena::create() {
    return make<BuildingOpenArena>(Novice::WeakNoviceType::ARENA, protocol::BuildingType::ARENA);
}

// Both later steps end the guide only on an absent target; a hidden one is still pointed at.
const Table& BuildingOpenArena::table() {
    static const Table t = buildingTable(
        "BuildingOpenArena",
        {pointBuildingStep(
             {1.f, {0.8f, -50}, {0.8f, 0}, {0.8f, 0}, aboveButton(), {Bubble::RIGHT_DOWN, "weaknovice_arena1"}}),
         {.number = 2,
          .method = "pointInfoBG",
          .delay = 0.5f,
          .target = node("NOVICE_ARENA_INFOBG"),
          .arrow = aboveMenuButton(),
          .bubble = {Bubble::RIGHT_UP, "weaknovice_arena2"},
          .z = Z::RAISE_999},
         {.number = 3,
          .method = "pointFight",
          .delay = 0.5f,
          .target = query(ScriptFunType::ARENA_GET_CHALLENGE),
          .arrow = arrowAt(ArrowDir::RIGHT, [](const Geo& g) { return engine::Vec2(g.x - 100, g.y + g.h / 2); }),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_arena3"},
          .z = Z::MOVE_TO_TOP}});
    return t;
}

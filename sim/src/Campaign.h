// The simulated game's campaign: which monsters and NPCs stand on each map, where, and which level script
// the game loads on entering a map or a battle.
#pragma once

#include "engine/Types.h"

#include <string>
#include <vector>

namespace sim::campaign {

struct Placed {
    int id;
    engine::Vec2 home; // map position; monsters and NPCs are centred on it
};

struct MapDef {
    int id;
    std::vector<Placed> monsters;
    std::vector<Placed> npcs;
    engine::Vec2 heroStart;
    bool weaponProp; // the tutorial's weapon lies on this map
};

// The map with that id; a map id the campaign does not list is an empty field with the hero alone.
MapDef mapDef(int mapId);
// Campaign map ids in play order (96 ... 140), without the tutorial map.
const std::vector<int>& campaignMapIds();

// The script loaded on entering a map: "novice" on the tutorial map, "map_98_1" on map 98 once its battle
// against 5004 is won, "map_<id>" otherwise.
std::string mapScriptName(int mapId, bool mapBattleWon);
// The script loaded on entering a battle against a map monster: "map_98_5004" against 5004,
// "game_<map>_<monster>" otherwise.
std::string battleScriptName(int mapId, int monsterId);
// Creatures of kind 1 fighting beside the battle's monster (4100 beside 5004).
std::vector<int> battleCompanions(int monsterId);

// The monster whose defeat switches map 98 to its second script.
inline constexpr int MAP_98_BATTLE_MONSTER = 5004;

} // namespace sim::campaign

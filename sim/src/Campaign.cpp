// The campaign table: maps 96-140 hold the monsters and NPCs their level scripts name, plus one monster and
// one NPC that no trigger names; the tutorial map holds the tutorial's monsters and its NPC.
#include "Campaign.h"

#include "sim/NativeGame.h"

#include <map>

namespace sim::campaign {
namespace {

struct Row {
    int map;
    std::vector<int> monsters; // named by the map's scripts (attack trigger, battle monster)
    std::vector<int> npcs;     // named by the map's scripts (talk trigger, NPC removed at an end)
};

// Every map also gets monster 7000 + map and NPC 3000 + map, which no trigger names.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {96, {}, {}},          {97, {}, {}},          {98, {5004}, {}},  {99, {4996}, {}},
        {100, {}, {}},         {101, {}, {}},         {102, {}, {}},     {103, {4997}, {}},
        {104, {5011}, {}},     {105, {5012}, {}},     {106, {5015}, {}}, {107, {5054}, {1002}},
        {108, {5020}, {1012}}, {109, {5023}, {}},     {110, {5026}, {}}, {111, {5058}, {1004}},
        {112, {}, {}},         {113, {5059}, {1002}}, {114, {5037}, {}}, {115, {5060}, {1006}},
        {116, {5061}, {}},     {117, {5043}, {1002}}, {118, {5046}, {}}, {119, {5049}, {}},
        {120, {5052}, {1005}}, {121, {5103}, {}},     {122, {5105}, {}}, {123, {5110}, {1002}},
        {124, {5113}, {1002}}, {125, {5116}, {}},     {126, {}, {}},     {127, {5216}, {}},
        {128, {5219}, {}},     {129, {5222}, {}},     {130, {5225}, {}}, {131, {5303}, {1020}},
        {132, {5307}, {}},     {133, {}, {}},         {134, {}, {}},     {135, {5318}, {}},
        {136, {}, {}},         {137, {}, {}},         {138, {}, {}},     {139, {}, {}},
        {140, {}, {}},
    };
    return table;
}

// Campaign maps fit the window at the start: monsters in a row at the top, NPCs in a row below them, the
// hero below the NPCs (clear of the dialogue box along the bottom).
MapDef campaignMap(const Row& r) {
    MapDef d{r.map, {}, {}, engine::Vec2(480, 190), false};
    std::vector<int> monsters = r.monsters, npcs = r.npcs;
    monsters.push_back(7000 + r.map);
    npcs.push_back(3000 + r.map);
    for (size_t i = 0; i < monsters.size(); ++i)
        d.monsters.push_back({monsters[i], engine::Vec2(260 + 440.f * static_cast<float>(i), 470)});
    for (size_t i = 0; i < npcs.size(); ++i)
        d.npcs.push_back({npcs[i], engine::Vec2(200 + 560.f * static_cast<float>(i), 280)});
    return d;
}

const std::map<int, MapDef>& maps() {
    static const std::map<int, MapDef> all = [] {
        std::map<int, MapDef> m;
        for (const Row& r : rows()) m.emplace(r.map, campaignMap(r));
        // The tutorial map in the views its guide sets: the first goblin low enough in the first view for the
        // arrow drawn above it, the rescue (goblin and wounded captain) in the view over (723, 785), the elder in
        // both, the third goblin in the view over (1365, 1004) and far enough from the map's right edge for the
        // view that follows the hero there; no monster lies on the hero's straight walks between them.
        m.emplace(NativeGame::TUTORIAL_MAP,
                  MapDef{NativeGame::TUTORIAL_MAP,
                         {{4000, {760, 480}}, {4001, {900, 880}}, {4002, {1300, 980}}, {1008, {1030, 900}}},
                         {{1001, {480, 660}}},
                         engine::Vec2(600, 600),
                         true});
        return m;
    }();
    return all;
}

} // namespace

MapDef mapDef(int mapId) {
    auto it = maps().find(mapId);
    if (it != maps().end()) return it->second;
    return MapDef{mapId, {}, {}, engine::Vec2(480, 90), false};
}

const std::vector<int>& campaignMapIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const Row& r : rows()) out.push_back(r.map);
        return out;
    }();
    return ids;
}

std::string mapScriptName(int mapId, bool mapBattleWon) {
    if (mapId == NativeGame::TUTORIAL_MAP) return "novice";
    if (mapId == 98 && mapBattleWon) return "map_98_1";
    return "map_" + std::to_string(mapId);
}

std::string battleScriptName(int mapId, int monsterId) {
    if (mapId == 98 && monsterId == MAP_98_BATTLE_MONSTER) return "map_98_5004";
    return "game_" + std::to_string(mapId) + "_" + std::to_string(monsterId);
}

std::vector<int> battleCompanions(int monsterId) {
    if (monsterId == MAP_98_BATTLE_MONSTER) return {4100};
    return {};
}

} // namespace sim::campaign

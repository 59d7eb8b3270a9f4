// Level story scripts: the trigger sets of the campaign maps and battles, held as data in
// "res/script/level_scripts.xml" and run by this one interpreter. The native game loads a script by name
// and calls the hooks the loaded scripts define; a trigger pauses the map's monsters or the battle, plays a
// native dialogue, and at the dialogue's end (its callback given -1) resumes them, removing an NPC, making
// one follow the hero or playing a second dialogue on the way where its script says so.
//
// A script name is only a key of the data table: no path is built from it and nothing but the table is
// read. Loading a map script first clears the map hooks, loading a battle script the battle hook (an
// unknown name clears by its prefix "map_" or "game_" and defines nothing); dialogue callbacks and the
// battle scripts' fire-once flags are never cleared.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace LevelScripts {

// The data file, under the resource root.
inline constexpr const char* kDataPath = "script/level_scripts.xml";

enum class ScriptKind { MAP, BATTLE };

// How a talk trigger's dialogue ends: remove the NPC then resume; resume then make it follow; remove it
// and play a second dialogue (resuming at that one's end); or, with no dialogue and no pause, make it
// follow at once.
enum class TalkEnd { REMOVE, FOLLOW, REMOVE_THEN_PLAY, FOLLOW_AT_ONCE };

// One native call of a dialogue's end, in order.
struct Step {
    enum Op { RESUME_MONSTERS, REMOVE_NPC, FOLLOW_NPC, PLAY_DRAMA, RESUME_BATTLE } op;
    int arg = 0; // the NPC or the dialogue
};

// A dialogue callback `drama_<id>_callback`: what runs when that dialogue reports -1.
struct DramaCallback {
    int dramaId = 0;
    std::vector<Step> steps;
};

struct Attack {
    int monster = 0;
    int drama = 0;
    std::optional<int> removeNpc; // removed at the dialogue's end, before the monsters resume
};

struct Talk {
    int npc = 0;
    std::optional<int> drama; // none for FOLLOW_AT_ONCE
    TalkEnd end = TalkEnd::REMOVE;
    std::optional<int> then; // the second dialogue of REMOVE_THEN_PLAY
};

struct Health {
    int creature = 0;         // of creature kind 1
    std::optional<int> below; // fires while 0 < percent < below; none: at any health change
    int drama = 0;
};

struct Script {
    std::string name;
    ScriptKind kind = ScriptKind::MAP;
    std::optional<int> enter;
    std::optional<Attack> attack;
    std::optional<Talk> talk;
    std::optional<Health> health;
    // One per dialogue the script plays, plus any callback it defines that none of its triggers plays.
    std::vector<DramaCallback> callbacks;
};

struct Table {
    std::vector<Script> scripts;
    std::unordered_map<std::string, size_t> byName;
    int maxDramaId = 0;
};

// Reads a level-script document strictly: an unknown element or attribute, text where none belongs, a bad
// or missing number, a repeated trigger or name raises engine::TracedError naming the place; nothing of the
// document is kept then.
Table parse(std::string_view xml, const std::string& source = kDataPath);

// Reads kDataPath once (start-up). A missing or bad file reports one error through the error handler and
// leaves no script defined.
void init();
// Replaces the table and forgets every definition (tests, benchmarks).
void setTable(Table table);
const Table& table();

// The native entries.
void loadLevelScript(const std::string& name);
void map_onEnter();
bool map_onBeforeAttack(int monsterId, int id);
void map_onTalkWithNpc(int npcId, int id);
void game_onCreatureHpChange(int ct, int id, double percent, int team);

// The current definition of `drama_<id>_callback`, or an empty function when no load defined it.
std::function<void(int)> dramaCallback(int dramaId);
// Names of the hooks defined now ("map_onEnter", ...), for tests.
std::vector<std::string> definedHooks();

} // namespace LevelScripts

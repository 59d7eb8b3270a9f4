// The player's part in a simulated battle: skills on the bar strike every monster, auto-fight quickens the
// blows, and the story battle started from a stage window returns to the main city when won.
#include "NativeGameState.h"

namespace sim {
namespace {

constexpr int kMonsterTeam = 2;
constexpr double kSkillStrike = 30; // health points a skill takes off every monster
constexpr int kStageMonster = 6001; // the first stage's foe

} // namespace

void NativeGame::useSkill(int index) {
    State& s = *s_;
    if (s.screen != Screen::BATTLE || s.battlePaused) return;
    if (index < 0 || static_cast<size_t>(index) >= s.skillBar.size()) return; // an empty slot
    for (const BattleCreature& c : std::vector<BattleCreature>(s.creatures)) {
        if (c.team != kMonsterTeam || c.percent <= 0) continue;
        setCreatureHealth(c.kind, c.id, std::max(0.0, c.percent - kSkillStrike));
        if (s.screen != Screen::BATTLE) return;
    }
}

bool NativeGame::autoFighting() const { return s_->screen == Screen::BATTLE && s_->autoFighting; }

void NativeGame::startStoryBattle() {
    State& s = *s_;
    closeAllWindows();
    s.gameType = protocol::GameType::STORY;
    s.autoFightOffered = true;
    s.battlePaused = false;
    s.battleMonster = 0;
    s.creatures = {{1, kStageMonster, kMonsterTeam, 100}, {2, 1, 1, 100}};
    s.battleFrom = Screen::MAIN_CITY;
    buildBattle();
    drawBattleCreatures(s.battleLayer, s.creatures, s.heroWeapon);
}

} // namespace sim

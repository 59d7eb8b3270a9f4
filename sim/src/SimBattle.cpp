// Battles against map monsters in the simulated game: creatures with health that fall in steps on the driven
// clock while the battle is not paused, each change reported to the level script, won at 0.
#include "Art.h"
#include "Skin.h"
#include "Campaign.h"
#include "NativeGameState.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Label.h"

#include <algorithm>

namespace sim {
namespace {
// Runs a battle as a timed exchange over a list of creatures, each holding a health percentage.
// startBattle fills the list and draws one node per creature; updateBattle then lowers the
// percentages step by step, and setCreatureHealth can set one directly. Both pass a change through
// reportHealth, which resizes the bar and then calls the script hook, and both end in
// checkBattleWon. The hook may pause the battle or leave it, so the code looks at the shared state
// again after a report. Winning empties the list, which makes later updates return at once.
constexpr int MONSTER_KIND = 1, HERO_KIND = 2;
constexpr int HERO_TEAM = 1, MONSTER_TEAM = 2;
constexpr int HERO_ID = 1;
// Percentage points lost per exchange. A monster at 100 is down after ten exchanges, while the
// hero is then at 60 and stops falling at 10, so the timed exchanges alone cannot bring the hero
// to 0.
constexpr double MONSTER_STEP = 10, HERO_STEP = 4, HERO_FLOOR = 10;
} // namespace

protocol::GameType NativeGame::battleType() const { return s_->gameType; }
int NativeGame::battleMonster() const { return s_->screen == Screen::BATTLE ? s_->battleMonster : 0; }
std::vector<BattleCreature> NativeGame::battleCreatures() const {
    return s_->screen == Screen::BATTLE ? s_->creatures : std::vector<BattleCreature>{};
}
// The lower bound keeps the step above zero, so a zero or negative setting becomes 0.01 s.
void NativeGame::setBattleStepSeconds(float seconds) { s_->battleStepSeconds = std::max(seconds, 0.01f); }

// Each creature stands on the battle ground with its health bar; the hero on the left, monsters on the right.
void drawBattleCreatures(const engine::NodePtr& ground, const std::vector<BattleCreature>& creatures, int heroWeapon) {
    // Monsters stand in list order at x 600, 730, 860 and so on; the hero's fixed place does not
    // use up a step.
    float monsterX = 600;
    for (const BattleCreature& c : creatures) {
        bool hero = c.kind == HERO_KIND;
        auto body =
            art::box(hero ? art::HERO : art::MONSTER, engine::Size(70, 90), hero ? "hero" : std::to_string(c.id));
        // showHealth builds the same name from kind and id to find this body again, so the two
        // must change together. The kind keeps the hero with id 1 apart from a monster with id 1.
        body->setName("creature_" + std::to_string(c.kind) + "_" + std::to_string(c.id));
        if (skin::dress(body, hero ? skin::heroFrame(heroWeapon, true) : "scene/sim/fighter_goblin.png"))
            skin::hideCaption(body);
        body->setPosition(hero ? 220.f : monsterX, 300);
        if (!hero) monsterX += 130;
        auto back = art::box(engine::Color4B{30, 30, 30, 255}, engine::Size(70, 8), "");
        skin::dress(back, "scene/sim/hp_back.png", 3);
        back->setPosition(0, 98);
        body->addChild(back);
        auto bar = art::box(engine::Color4B{90, 220, 90, 255}, engine::Size(70, 8), "");
        // showHealth looks this child up by name to resize it; the back plate stays at full width
        // behind it.
        bar->setName("health");
        skin::dress(bar, "scene/sim/hp_fill.png", 3);
        bar->setPosition(0, 98);
        body->addChild(bar);
        ground->addChild(body, 1);
    }
    auto paused = engine::Label::createWithSystemFont("Paused", "", 28);
    paused->setName("paused");
    engine::Size win = engine::Director::getInstance()->getWinSize();
    paused->setPosition(win.width / 2, win.height - 170);
    // Starts hidden; updateBattle shows or hides it by name as the pause state changes.
    paused->setVisible(false);
    ground->addChild(paused, 2);
}

namespace {

// Does nothing when the layer, the body or its bar is absent, so a health change can be reported
// without a drawn battle.
void showHealth(const engine::NodePtr& ground, const BattleCreature& c) {
    if (!ground) return;
    engine::NodePtr body = ground->getChildByName("creature_" + std::to_string(c.kind) + "_" + std::to_string(c.id));
    engine::NodePtr bar = body ? body->getChildByName("health") : nullptr;
    if (!bar) return;
    // The width is clamped to the range 0 to 70 even if the percentage is outside 0 to 100: 40
    // gives 28, and 130 still gives 70. The height stays 8.
    bar->setContentSize(engine::Size(70.f * static_cast<float>(std::clamp(c.percent, 0.0, 100.0)) / 100, 8));
    // Dressed again after the resize so that the picture follows the new width.
    skin::dress(bar, "scene/sim/hp_fill.png", 3);
}
} // namespace

void NativeGame::startBattle(int monsterId) {
    s_->gameType = s_->mapId == TUTORIAL_MAP ? protocol::GameType::NOVICE : protocol::GameType::STORY;
    // Auto-fight is on offer in story battles only, not in the one on the tutorial map.
    s_->autoFightOffered = s_->gameType == protocol::GameType::STORY;
    s_->battlePaused = false;
    s_->battleMonster = monsterId;
    // winBattle reads this to choose where to go; a battle started here returns to the map.
    s_->battleFrom = Screen::MAP;
    s_->creatures.clear();
    // The order of the list is the order of the blows and reports: the main monster, its
    // companions, then the hero.
    s_->creatures.push_back({MONSTER_KIND, monsterId, MONSTER_TEAM, 100});
    for (int id : campaign::battleCompanions(monsterId)) s_->creatures.push_back({MONSTER_KIND, id, MONSTER_TEAM, 100});
    s_->creatures.push_back({HERO_KIND, HERO_ID, HERO_TEAM, 100});
    // Builds the battle screen before the creatures are drawn, because they are added to
    // battleLayer.
    buildBattle();
    drawBattleCreatures(s_->battleLayer, s_->creatures, s_->heroWeapon);
}

void NativeGame::reportHealth(const BattleCreature& c) {
    // The bar is updated before the hook runs, so the script sees the new width, and nothing here
    // touches the layer after the script has had control.
    showHealth(s_->battleLayer, c);
    native::layerHooks().game_onCreatureHpChange(c.kind, c.id, c.percent, c.team);
}

void NativeGame::updateBattle(float dt) {
    if (s_->screen != Screen::BATTLE || s_->creatures.empty()) return;
    // Refreshed before the pause check below; otherwise the sign would not appear while the battle
    // is paused.
    if (engine::NodePtr paused = s_->battleLayer ? s_->battleLayer->getChildByName("paused") : nullptr)
        paused->setVisible(s_->battlePaused);
    if (s_->battlePaused) return;
    // Auto-fighting counts time double, so a step of 1 s comes after 0.5 s of real time.
    s_->battleClock += s_->autoFighting ? 2 * dt : dt;
    // The small tolerance lets a step fall due when summed frame times end just short of it
    // through rounding.
    if (s_->battleClock + 1e-6 < s_->battleStepSeconds) return;
    // Time beyond the step is dropped, so one call makes at most one exchange, however large dt
    // is.
    s_->battleClock = 0;
    // One exchange of blows; a report that pauses the battle stops the rest of it.
    for (size_t i = 0; i < s_->creatures.size() && !s_->battlePaused; ++i) {
        BattleCreature& c = s_->creatures[i];
        double next =
            c.kind == HERO_KIND ? std::max(HERO_FLOOR, c.percent - HERO_STEP) : std::max(0.0, c.percent - MONSTER_STEP);
        // A creature already at its floor is skipped, so the script gets no report without a
        // change.
        if (next == c.percent) continue;
        c.percent = next;
        // The hook may lead to the list being cleared, which would leave c dangling; the copy
        // stays valid throughout the report.
        BattleCreature copy = c;
        reportHealth(copy);
        // The script may have ended the battle during the report; the rest of the exchange and the
        // win check then no longer apply.
        if (s_->screen != Screen::BATTLE) return;
    }
    // A report during this exchange may have paused the battle, so the sign is set again without
    // waiting for the next update.
    if (engine::NodePtr paused = s_->battleLayer->getChildByName("paused")) paused->setVisible(s_->battlePaused);
    checkBattleWon();
}

void NativeGame::setCreatureHealth(int kind, int id, double percent) {
    if (s_->screen != Screen::BATTLE) return;
    for (BattleCreature& c : s_->creatures) {
        if (c.kind != kind || c.id != id) continue;
        // An unchanged value is neither reported nor checked for a win.
        if (c.percent == percent) return;
        c.percent = percent;
        // Copied for the same reason as in updateBattle. The loop returns after this creature, so
        // it does not go on through a list that the report or the win may have emptied.
        BattleCreature copy = c;
        reportHealth(copy);
        checkBattleWon();
        return;
    }
}

void NativeGame::checkBattleWon() {
    if (s_->screen != Screen::BATTLE || s_->creatures.empty()) return;
    // Only the monster team counts, so a companion above 0 keeps the battle going even when the
    // main monster is down.
    bool allDown = std::all_of(s_->creatures.begin(), s_->creatures.end(),
                               [](const BattleCreature& c) { return c.team != MONSTER_TEAM || c.percent <= 0; });
    if (!allDown) return;
    // Leaving the battle happens on the next frame (this runs inside a timer or a call from the layer).
    bool was = s_->deferSwitch;
    s_->deferSwitch = true;
    winBattle();
    // The earlier value is put back, so a caller that was already deferring switches continues to
    // do so.
    s_->deferSwitch = was;
}

void NativeGame::winBattle() {
    if (s_->screen != Screen::BATTLE) return;
    if (s_->battleMonster) {
        // Recorded before battleMonster is cleared below and before enterMap is called, so the
        // beaten monster is known by then.
        s_->dead().insert(s_->battleMonster);
        if (s_->battleMonster == campaign::MAP_98_BATTLE_MONSTER) s_->mapBattlesWon.insert(s_->mapId);
    }
    s_->battleMonster = 0;
    // With the list empty, updateBattle and checkBattleWon return early, so the same win is not
    // handled again while the switch is pending.
    s_->creatures.clear();
    // A story battle from a stage window: back to the city, the stage won.
    if (s_->battleFrom == Screen::MAIN_CITY) {
        s_->firstStageWon = true;
        stageCleared();
        enterMainCity();
        return;
    }
    enterMap(s_->mapId);
}

} // namespace sim

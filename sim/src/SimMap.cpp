// Life on the simulated campaign map: wandering monsters, followers trailing the hero, the hero's walk, and
// attacks, held while the level script's dialogue plays.
#include "Campaign.h"
#include "NativeGameState.h"

#include "native/Hooks.h"

#include "engine/Action.h"

#include <cmath>

namespace sim {
namespace {
constexpr float WANDER_RANGE = 14.f;  // map units either side of a monster's place
constexpr float WANDER_SPEED = 1.2f;  // radians of its swing a second
constexpr float FOLLOW_SPEED = 240.f; // map units a second
constexpr float FOLLOW_GAP = 55.f;    // between the hero and each follower in turn
constexpr float HERO_WALK_SPEED = 300.f;
constexpr int WALK_TAG = 4712;

bool reaches(engine::Vec2 heroFoot, const engine::Node& monster) {
    engine::Vec2 p = monster.getPosition();
    const engine::Size& size = monster.getContentSize();
    return std::fabs(heroFoot.x - p.x) <= size.width / 2 && std::fabs(heroFoot.y - p.y) <= size.height / 2;
}
} // namespace

int NativeGame::mapId() const { return s_->mapId; }
const std::vector<int>& NativeGame::campaignMapIds() { return campaign::campaignMapIds(); }

std::vector<int> NativeGame::mapMonsters() const {
    std::vector<int> out;
    if (s_->screen != Screen::MAP) return out;
    for (const auto& [id, node] : s_->monsters) out.push_back(id);
    return out;
}

std::vector<int> NativeGame::mapNpcs() const {
    std::vector<int> out;
    if (s_->screen != Screen::MAP) return out;
    for (const auto& [id, node] : s_->npcs) out.push_back(id);
    return out;
}

std::optional<int> NativeGame::heldAttack() const { return s_->heldAttack; }

void NativeGame::attackMonster(int id) {
    if (!monster(id) || s_->heldAttack) return;
    uint64_t before = s_->lastDramaSeq;
    bool taken = native::layerHooks().map_onBeforeAttack(id, s_->mapId);
    if (taken && s_->lastDramaSeq != before) {
        s_->heldAttack = id;
        s_->heldAttackDrama = before + 1; // the first dialogue this call started
        return;
    }
    startBattle(id);
}

void NativeGame::walkHeroTo(engine::Vec2 point) {
    if (s_->screen != Screen::MAP || !s_->hero) return;
    engine::Vec2 from = s_->hero->getPosition();
    float seconds = std::hypot(point.x - from.x, point.y - from.y) / HERO_WALK_SPEED;
    s_->hero->stopActionByTag(WALK_TAG);
    engine::FiniteActionPtr walk = engine::MoveTo(seconds, point);
    walk->setTag(WALK_TAG);
    s_->hero->runAction(walk);
}

void NativeGame::updateMap(float dt) {
    if (s_->screen != Screen::MAP || !s_->hero) return;
    if (s_->monstersActive) {
        s_->wanderClock += dt;
        float swing = WANDER_RANGE * static_cast<float>(std::sin(s_->wanderClock * WANDER_SPEED));
        for (const auto& [id, node] : s_->monsters) {
            auto home = s_->monsterHomes.find(id);
            if (home != s_->monsterHomes.end()) node->setPosition(home->second + engine::Vec2(swing, 0));
        }
    }
    engine::Vec2 hero = s_->hero->getPosition();
    float gap = FOLLOW_GAP;
    for (int id : s_->following()) {
        auto it = s_->npcs.find(id);
        if (it == s_->npcs.end()) continue;
        engine::Vec2 target = hero + engine::Vec2(-gap, 30);
        engine::Vec2 at = it->second->getPosition();
        engine::Vec2 d(target.x - at.x, target.y - at.y);
        float dist = std::hypot(d.x, d.y);
        float step = FOLLOW_SPEED * dt;
        if (dist <= step) it->second->setPosition(target);
        else it->second->setPosition(at + engine::Vec2(d.x * step / dist, d.y * step / dist));
        gap += FOLLOW_GAP;
    }
    // The hero walking into an active monster attacks it.
    if (!s_->monstersActive || s_->drama || s_->heldAttack) return;
    for (const auto& [id, node] : s_->monsters) {
        if (!reaches(hero, *node)) continue;
        int target = id;
        bool was = s_->deferSwitch;
        s_->deferSwitch = true;
        attackMonster(target);
        s_->deferSwitch = was;
        return;
    }
}

} // namespace sim

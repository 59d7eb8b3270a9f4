// The campaign player: a scripted player of maps and battles on the driven clock.
#include "sim/CampaignPlayer.h"

#include "Campaign.h"

#include "engine/Director.h"
#include "engine/Error.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {
constexpr int SETTLE_FRAMES = 30;    // frames with no dialogue before the map counts as settled
constexpr int BATTLE_FRAMES = 20000; // bound on one battle, dialogues included
constexpr int STEP_FRAMES = 2000;    // bound on any other wait

int unnamedMonster(int mapId) { return 7000 + mapId; }
} // namespace

CampaignPlayer::CampaignPlayer(NativeGame& game) : game_(game) {}

void CampaignPlayer::waitUntil(const std::function<bool()>& condition, int frames, const std::string& what) {
    engine::Director* d = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        if (condition()) return;
        // A dialogue that comes up is shown to the watcher, then tapped away.
        if (std::optional<int> drama = game_.playingDrama(); drama && game_.dramaBox()) {
            if (onDialogue) onDialogue(game_.screen(), game_.mapId(), *drama);
            if (game_.playingDrama() == drama) tapNode(game_.dramaBox());
            continue;
        }
        d->stepFrame();
    }
    if (!condition())
        throw engine::TracedError("campaign player: map " + std::to_string(game_.mapId()) + ": no " + what +
                                  " within " + std::to_string(frames) + " frames");
}

void CampaignPlayer::tapNode(const engine::NodePtr& node) {
    const engine::Size& s = node->getContentSize();
    engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    engine::Director::getInstance()->tap(p);
}

// Taps dialogues away until none has been up for a while on the map.
void CampaignPlayer::settle(const std::string& what) {
    int quiet = 0;
    waitUntil(
        [&] {
            bool calm = game_.screen() == Screen::MAP && !game_.playingDrama() && game_.scene()->isRunning();
            quiet = calm ? quiet + 1 : 0;
            return quiet > SETTLE_FRAMES;
        },
        STEP_FRAMES, what);
}

void CampaignPlayer::fight(int monsterId) {
    waitUntil([&] { return game_.screen() == Screen::BATTLE && game_.battleMonster() == monsterId; }, STEP_FRAMES,
              "battle against " + std::to_string(monsterId));
    waitUntil([&] { return game_.screen() == Screen::MAP; }, BATTLE_FRAMES,
              "end of the battle against " + std::to_string(monsterId));
    settle("return to the map after the battle against " + std::to_string(monsterId));
    if (game_.monster(monsterId))
        throw engine::TracedError("campaign player: " + std::to_string(monsterId) + " survived");
}

void CampaignPlayer::playMap(int mapId) {
    game_.enterMap(mapId);
    settle("quiet map after entering it");

    // The named monsters are tapped; the one no trigger names is walked into. On the tutorial map the hero
    // walks into the trigger monster 4002, then into 4000.
    std::vector<int> monsters = game_.mapMonsters();
    std::vector<int> order;
    if (mapId == NativeGame::TUTORIAL_MAP) order = {4002, 4000};
    else {
        for (int id : monsters)
            if (id != unnamedMonster(mapId)) order.push_back(id);
        order.push_back(unnamedMonster(mapId));
    }
    for (int id : order) {
        engine::NodePtr m = game_.monster(id);
        if (!m)
            throw engine::TracedError("campaign player: map " + std::to_string(mapId) + " holds no " +
                                      std::to_string(id));
        bool walk = mapId == NativeGame::TUTORIAL_MAP || id == unnamedMonster(mapId);
        if (walk) game_.walkHeroTo(m->getPosition());
        else tapNode(m);
        fight(id);
    }

    // Every NPC still on the map, those the scripts name first.
    std::vector<int> npcs = game_.mapNpcs();
    std::stable_partition(npcs.begin(), npcs.end(), [&](int id) { return id != 3000 + mapId; });
    for (int id : npcs) {
        engine::NodePtr n = game_.npc(id);
        if (!n) continue;
        tapNode(n);
        settle("quiet map after talking to " + std::to_string(id));
        if (game_.followingNpcs().count(id) && onFollowing) {
            engine::Vec2 to = game_.hero()->getPosition() + engine::Vec2(220, 60);
            game_.walkHeroTo(to);
            engine::NodePtr follower = game_.npc(id);
            waitUntil(
                [&] {
                    engine::Vec2 h = game_.hero()->getPosition(), f = follower->getPosition();
                    return h.x == to.x && h.y == to.y && std::abs(f.x - h.x) < 70 && std::abs(f.y - h.y) < 40;
                },
                STEP_FRAMES, "follower " + std::to_string(id) + " beside the hero");
            onFollowing(mapId, id);
        }
    }

    if (game_.playingDrama() || game_.dramaBox()) throw engine::TracedError("campaign player: a dialogue is left up");
    if (!game_.monstersActive()) throw engine::TracedError("campaign player: the monsters are left paused");
    if (game_.battlePaused()) throw engine::TracedError("campaign player: the battle is left paused");
}

void CampaignPlayer::playCampaign() {
    playMap(NativeGame::TUTORIAL_MAP);
    for (int id : campaign::campaignMapIds()) playMap(id);
}

} // namespace sim

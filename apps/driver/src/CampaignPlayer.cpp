// The campaign player: a scripted player of maps and battles on the driven clock.
#include "driver/CampaignPlayer.h"

#include <algorithm>
#include <cmath>

namespace driver {
namespace {
constexpr int SETTLE_FRAMES = 30;    // frames with no dialogue before the map counts as settled
constexpr int BATTLE_FRAMES = 20000; // bound on one battle, its dialogues included
constexpr int STEP_FRAMES = 2000;    // bound on any other wait

int unnamedMonster(int mapId) { return 7000 + mapId; }
int unnamedNpc(int mapId) { return 3000 + mapId; }
} // namespace

CampaignPlayer::CampaignPlayer(Driver& driver) : driver_(driver), game_(driver.game()) {}

// A wait during which every dialogue that comes up is shown to the watcher and then tapped away.
void CampaignPlayer::waitUntil(const std::string& what, const std::function<bool()>& condition, int frameBound) {
    driver_.waitUntil(
        what,
        [&] {
            // A box on a scene that is still coming in is tapped on a later frame.
            while (game_.playingDrama() && game_.dramaBox() && game_.dramaBox()->isRunning()) {
                int drama = *game_.playingDrama();
                if (onDialogue) onDialogue(game_.screen(), game_.mapId(), drama);
                driver_.tap(game_.dramaBox());
                if (game_.playingDrama() == drama) break; // still up: try again after a frame
            }
            return condition();
        },
        frameBound);
}

void CampaignPlayer::settle(const std::string& what) {
    int quiet = 0;
    waitUntil(
        what,
        [&] {
            bool calm = game_.screen() == sim::Screen::MAP && !game_.playingDrama() && game_.scene()->isRunning();
            quiet = calm ? quiet + 1 : 0;
            return quiet > SETTLE_FRAMES;
        },
        STEP_FRAMES);
}

void CampaignPlayer::fight(int monsterId) {
    const std::string m = std::to_string(monsterId);
    waitUntil(
        "the battle against " + m,
        [&] { return game_.screen() == sim::Screen::BATTLE && game_.battleMonster() == monsterId; }, STEP_FRAMES);
    waitUntil(
        "the end of the battle against " + m, [&] { return game_.screen() == sim::Screen::MAP; }, BATTLE_FRAMES);
    settle("the map again after the battle against " + m);
    if (game_.monster(monsterId)) throw DriverError("campaign player: " + m + " is still on the map");
}

void CampaignPlayer::playMap(int mapId) {
    const std::string map = "map " + std::to_string(mapId);
    game_.enterMap(mapId);
    settle(map + " entered");

    // The named monsters are tapped and the one no trigger names is walked into; on the tutorial map the
    // hero walks into the trigger monster 4002, then into 4000.
    std::vector<int> order;
    if (mapId == sim::NativeGame::TUTORIAL_MAP) {
        order = {4002, 4000};
    } else {
        for (int id : game_.mapMonsters())
            if (id != unnamedMonster(mapId)) order.push_back(id);
        order.push_back(unnamedMonster(mapId));
    }
    for (int id : order) {
        engine::NodePtr monster = game_.monster(id);
        // A player who took the forced tutorial in this game has already beaten the tutorial map's goblins.
        if (!monster && mapId == sim::NativeGame::TUTORIAL_MAP) {
            driver_.note("monster " + std::to_string(id) + " already beaten");
            continue;
        }
        if (!monster) throw DriverError("campaign player: " + map + " holds no monster " + std::to_string(id));
        if (mapId == sim::NativeGame::TUTORIAL_MAP || id == unnamedMonster(mapId)) {
            driver_.note("walk to " + std::to_string(id));
            game_.walkHeroTo(monster->getPosition());
        } else {
            driver_.tap(monster);
        }
        fight(id);
    }

    // Every NPC still on the map, those the scripts name first.
    std::vector<int> npcs = game_.mapNpcs();
    std::stable_partition(npcs.begin(), npcs.end(), [&](int id) { return id != unnamedNpc(mapId); });
    for (int id : npcs) {
        engine::NodePtr npc = game_.npc(id);
        if (!npc) continue;
        driver_.tap(npc);
        settle(map + " after talking to " + std::to_string(id));
        if (!game_.followingNpcs().count(id) || !onFollowing) continue;
        engine::Vec2 to = game_.hero()->getPosition() + engine::Vec2(220, 60);
        driver_.note("walk to (" + std::to_string(int(to.x)) + ", " + std::to_string(int(to.y)) + ")");
        game_.walkHeroTo(to);
        engine::NodePtr follower = game_.npc(id);
        waitUntil(
            "follower " + std::to_string(id) + " beside the hero",
            [&] {
                engine::Vec2 h = game_.hero()->getPosition(), f = follower->getPosition();
                return h.x == to.x && h.y == to.y && std::abs(f.x - h.x) < 70 && std::abs(f.y - h.y) < 40;
            },
            STEP_FRAMES);
        onFollowing(mapId, id);
    }

    if (game_.playingDrama() || game_.dramaBox()) throw DriverError("campaign player: " + map + ": a dialogue is up");
    if (!game_.monstersActive()) throw DriverError("campaign player: " + map + ": the monsters are paused");
    if (game_.battlePaused()) throw DriverError("campaign player: " + map + ": the battle is paused");
}

void CampaignPlayer::playCampaign() {
    playMap(sim::NativeGame::TUTORIAL_MAP);
    for (int id : sim::NativeGame::campaignMapIds()) playMap(id);
}

} // namespace driver

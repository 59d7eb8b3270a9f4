// A player of the simulated campaign, for tests and the demo, driven through the driver: enters a map, taps
// every dialogue box away, attacks the monsters the map's scripts name (by tapping them) and one no trigger
// names (by walking the hero into it), fights each battle to its end, and talks to every NPC, checking after
// each map that no dialogue is left on screen, the monsters are active and no battle is paused.
#pragma once

#include "driver/Driver.h"

#include "sim/NativeGame.h"

#include <functional>
#include <string>

namespace driver {

class CampaignPlayer {
public:
    explicit CampaignPlayer(Driver& driver);

    // Called when a dialogue comes up, before the player taps it away: the screen, the map and the dialogue.
    std::function<void(sim::Screen where, int mapId, int dramaId)> onDialogue;
    // Called when an NPC made to follow has caught up with the hero after a walk.
    std::function<void(int mapId, int npcId)> onFollowing;

    // Plays one map from entering it to its last NPC. Throws DriverError naming what it waited for when the
    // game does not get there within its frame bound, or naming what is wrong when the map is left in a bad
    // state (a dialogue up, the monsters paused, a battle paused).
    void playMap(int mapId);
    // The tutorial map, then the campaign maps 96 to 140.
    void playCampaign();

private:
    void waitUntil(const std::string& what, const std::function<bool()>& condition, int frameBound);
    void settle(const std::string& what);
    void fight(int monsterId);

    Driver& driver_;
    sim::NativeGame& game_;
};

} // namespace driver

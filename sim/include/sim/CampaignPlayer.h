// A player of the simulated campaign, for tests and the demo: enters a map, taps through every dialogue,
// attacks the monsters the map's scripts name (by tapping them) and one no trigger names (by walking the
// hero into it), fights each battle to its end, and talks to every NPC, checking after each map that no
// dialogue is left on screen, the monsters are active and no battle is paused.
#pragma once

#include "sim/NativeGame.h"

#include <functional>
#include <string>

namespace sim {

class CampaignPlayer {
public:
    explicit CampaignPlayer(NativeGame& game);

    // Called when a dialogue comes up, before the player taps it away: the screen, the map and the dialogue.
    std::function<void(Screen where, int mapId, int dramaId)> onDialogue;
    // Called when an NPC has begun following the hero and has caught up with it.
    std::function<void(int mapId, int npcId)> onFollowing;

    // Plays one map from entering it to its last NPC. Raises engine::TracedError naming what it waited for
    // when the game does not get there within its frame bound, or when the map is left in a bad state.
    void playMap(int mapId);
    // The tutorial map, then maps 96 to 140.
    void playCampaign();

private:
    void settle(const std::string& what);
    void fight(int monsterId);
    void waitUntil(const std::function<bool()>& condition, int frames, const std::string& what);
    void tapNode(const engine::NodePtr& node);

    NativeGame& game_;
};

} // namespace sim

// Scripted level-up of the simulated front server: a test or the demo raises a player's level as a fight or a
// quest would, and the client hears of it through the usual character update.
#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"

namespace server {

void FrontServerSim::setPlayerLevel(const std::string& username, std::uint16_t level) {
    PlayerState& p = player(username);
    p.character.level = level;
    push(username, protocol::SC_CHARACTER_UPDATE, packets::characterUpdate(p.character, now()));
}

} // namespace server

// Character, guild, skills and the clock on the simulated front server: pushed after every login; the
// nickname and skill-bar requests change the player's state.
#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"

using namespace server;

namespace {

// Counted in bytes, not characters: in UTF-8, 24 bytes hold only eight three-byte characters.
constexpr std::size_t kMaxNicknameBytes = 24;

} // namespace

FRONT_SERVER_MODULE(character) {
    server.onLogin(10, [](Session& s, PlayerState& p) {
        // The clock is passed because the packet carries the VIP expiry as seconds from now, not
        // as a stored time.
        s.send(protocol::SC_CHARACTER_UPDATE, packets::characterUpdate(p.character, s.server().now()));
    });
    server.onLogin(20, [](Session& s, PlayerState& p) {
        // A player without a guild gets no packet at all, rather than an empty record.
        if (p.guild) s.send(protocol::SC_GUILD_INFO, packets::guildInfo(*p.guild));
    });
    server.onLogin(
        30, [](Session& s, PlayerState& p) { s.send(protocol::SC_SPELL_UPDATE, packets::spellUpdate(p.spell)); });
    server.onLogin(70, [](Session& s, PlayerState& p) {
        s.send(protocol::SC_TIME_SYNC, packets::timeSync(s.server().now(), p.timezone, p.dst));
    });

    // 0: set; 1: empty or too long.
    server.onRequest(protocol::CS_SET_NICKNAME, [](Session& s, protocol::FieldReader& r) {
        std::string name = r.readString();
        PlayerState& p = *s.player();
        // Decided before the move below empties name; both replies rely on this saved result. A
        // 25-byte name answers 1 and leaves the old nickname in place.
        const bool ok = !name.empty() && name.size() <= kMaxNicknameBytes;
        if (ok) p.character.nickname = std::move(name);
        s.send(protocol::SC_SET_NICKNAME_RESPONSE, {{protocol::WireType::BYTE, ok ? 0 : 1}});
        if (ok) s.send(protocol::SC_CHARACTER_UPDATE, packets::characterUpdate(p.character, s.server().now()));
    });
    server.onRequest(protocol::CS_SPELLBAR_SET, [](Session& s, protocol::FieldReader& r) {
        // The reads follow the field order on the wire, slot first, so they cannot be swapped.
        const std::uint8_t slot = r.readByte();
        const std::uint16_t spellId = r.readUShort();
        // Adds the slot if it is new and otherwise overwrites its spell.
        s.player()->spell.bar[slot] = spellId;
        s.send(protocol::SC_SPELLBAR_UPDATE);
    });
}

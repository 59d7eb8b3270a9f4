// Names of the packet codes, for log lines.
#include "protocol/PacketCodes.h"

namespace protocol {
namespace {
// Turns a packet code into readable text and tells whether a code is listed at all. Both public
// functions go through one linear search of a constant table, so a code counts as known exactly
// when it has a row there. Nothing is modified after compilation, so threads can call them without
// locking.
struct Named {
    PacketCode code;
    const char* name;
};
// The # operator takes the argument as spelled, so the logged text can't drift from the
// identifier.
#define GL_CODE(c)                                                                                                     \
    { c, #c }
// A code left out still compiles, but is then logged by number and reported as unknown.
constexpr Named kCodes[] = {
    GL_CODE(SC_PING),
    GL_CODE(CS_PING_REPLY),
    GL_CODE(CS_LOGIN),
    GL_CODE(SC_LOGIN_RESPONSE),
    GL_CODE(SC_CHARACTER_UPDATE),
    GL_CODE(SC_CHARACTER_LEVEL_UP),
    GL_CODE(CS_SET_NICKNAME),
    GL_CODE(SC_SET_NICKNAME_RESPONSE),
    GL_CODE(SC_WALLET_UPDATE),
    GL_CODE(SC_GUILD_INFO),
    GL_CODE(SC_GUILD_GAIN_GUILD_HONOR),
    GL_CODE(SC_SPELL_UPDATE),
    GL_CODE(SC_SPELLBAR_UPDATE),
    GL_CODE(CS_SPELLBAR_SET),
    GL_CODE(SC_BUILDING_UPDATE),
    GL_CODE(SC_BUILDING_RES_FLAG_UPDATE),
    GL_CODE(SC_GUIDE_UPDATE_STEP),
    GL_CODE(SC_GUIDE_UPDATE_FLAG),
    GL_CODE(CS_GUIDE_SET_STEP),
    GL_CODE(CS_GUIDE_SET_FLAG),
    GL_CODE(CS_GVE_OPEN_WINDOW),
    GL_CODE(SC_GVE_OPEN_WINDOW_RESPONSE),
    GL_CODE(SC_GVE_PROGRESS_INFO),
    GL_CODE(SC_GVE_OPEN),
    GL_CODE(CS_GVE_CHANGE_TARGET),
    GL_CODE(SC_GVE_CHANGE_TARGET_RESPONSE),
    GL_CODE(CS_GVE_ATTACK),
    GL_CODE(SC_GAME_START),
    GL_CODE(CS_GVE_CHEST_LIST),
    GL_CODE(SC_GVE_CHEST_LIST_RESPONSE),
    GL_CODE(CS_GVE_SELECT_CHEST_ID),
    GL_CODE(SC_GVE_SELECT_CHEST_ID_RESPONSE),
    GL_CODE(CS_GVE_BUY_COUNT),
    GL_CODE(SC_GVE_BUY_COUNT_RESPONSE),
    GL_CODE(CS_GVE_RANGE_FETCH),
    GL_CODE(SC_GVE_RANGE_FETCH_RESPONSE),
    GL_CODE(SC_GVE_RANGE_FETCH_RESPONSE_MYSELF),
    GL_CODE(SC_GVE_END),
    GL_CODE(CS_CHARGE_RANK_LIST),
    GL_CODE(SC_CHARGE_RANK_LIST_RESPONSE),
    GL_CODE(SC_CHARGERANKING_STATE_UPDATE),
    GL_CODE(SC_CHARGE_RANK_MY_RANK),
    GL_CODE(CS_CHARGE_RANK_VISIABLE),
    GL_CODE(SC_TIME_SYNC),
    GL_CODE(CS_TEMPLATE_CHECK),
    GL_CODE(SC_TEMPLATE_UPDATE),
    GL_CODE(SC_TEMPLATE_RELOAD_NOTIFY),
};
#undef GL_CODE

// The returned pointer is to a string literal, so it stays valid for the whole run.
const char* find(PacketCode code) {
    // With two rows of equal value, the earlier one gives the name.
    for (const auto& n : kCodes)
        if (n.code == code) return n.name;
    return nullptr;
}
} // namespace

// An unlisted code still yields text, so error messages can use it unchecked: an unlisted 9999
// gives "code 9999".
std::string packetCodeName(PacketCode code) {
    if (const char* n = find(code)) return n;
    return "code " + std::to_string(code);
}

bool isKnownPacketCode(PacketCode code) { return find(code) != nullptr; }

} // namespace protocol

// Spell model: the skill-setup handlers and the skill-bar request.
#include "dal/Spell.h"

#include "dal/FrontServer.h"

#include "engine/Log.h"

using protocol::WireType;

namespace {

// Holds three skill-setup values as the server last sent them and sends skill-bar assignments. The
// bar itself is not kept: setBar changes nothing here, and a bar update is logged with its payload
// unread.
void onSpellUpdate(native::Packet& p) {
    const bool enabledDouble = p.readBoolean();
    const uint8_t treeNo = p.readByte();
    const uint16_t point = p.readUShort();
    // Stored after all three reads, so a read that throws changes nothing.
    Spell::m_enabledDouble = enabledDouble;
    Spell::m_spellTreeNo = treeNo;
    Spell::m_spellPoint = point;
}

void onSpellBarUpdate(native::Packet&) { engine::Log::info("技能条信息更新....."); }

} // namespace

void Spell::onInit() {
    FrontServer::registerPacketHandlers({
        {protocol::SC_SPELL_UPDATE, onSpellUpdate},
        {protocol::SC_SPELLBAR_UPDATE, onSpellBarUpdate},
    });
}

void Spell::setBar(uint8_t barIdx, uint16_t spellId) {
    FrontServer::send(protocol::CS_SPELLBAR_SET, {{WireType::BYTE, barIdx}, {WireType::USHORT, spellId}});
}

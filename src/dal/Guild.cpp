// Guild model: the guild record and honour handlers.
#include "dal/Guild.h"

#include "dal/FrontServer.h"

namespace {

// Keeps guild state from two server packets. The info packet replaces the whole record, while each
// honour packet adds its amount to a separate total that a new record leaves alone.
void onGuildInfo(native::Packet& p) {
    GuildInfo g;
    g.guildid = p.readUInt();
    g.name = p.readString();
    g.chairmanId = p.readUInt();
    g.chairmanNickName = p.readString();
    g.placard = p.readString();
    g.donate = p.readUInt();
    g.honor = p.readUInt();
    g.level = p.readByte();
    g.shopLevel = p.readByte();
    g.storeLevel = p.readByte();
    g.altarLevel = p.readByte();
    g.spellLevel = p.readByte();
    g.deductTime = p.readULong();
    g.codeTime = p.readULong();
    g.owe = p.readUInt();
    // The record moves in only after the last read, so a read that throws leaves the old one
    // whole.
    Guild::info = std::move(g);
}

void onGainHonor(native::Packet& p) { Guild::honor += p.readUInt(); }

} // namespace

void Guild::onInit() {
    FrontServer::registerPacketHandlers({
        {protocol::SC_GUILD_INFO, onGuildInfo},
        {protocol::SC_GUILD_GAIN_GUILD_HONOR, onGainHonor},
    });
}

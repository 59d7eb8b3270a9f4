// Character model: the login request and the handlers of the character, level and wallet packets.
#include "dal/Character.h"

#include "dal/FrontServer.h"
#include "native/Configure.h"

#include "engine/Log.h"

using protocol::WireType;

namespace {

Wallet readWallet(native::Packet& p) {
    Wallet w;
    w.gold = p.readUInt();
    w.soul = p.readUInt();
    w.crystal = p.readUInt();
    w.diamond = p.readUInt();
    w.diamondBind = p.readUInt();
    w.spiritSoul = p.readUInt();
    return w;
}

void onCharacterUpdate(native::Packet& p) {
    // Read into a copy: a packet that breaks off half-way changes nothing.
    CharacterInfo c = Character::info;
    c.uid = p.readUInt();
    c.profession = p.readByte();
    c.gender = p.readByte();
    c.nickname = p.readString();
    c.level = p.readUShort();
    c.exp = p.readUInt();
    c.vipLevel = p.readUShort();
    c.vipExp = p.readUInt();
    (void)p.readLong(); // VIP expiry time: not kept
    c.rankLevel = p.readUShort();
    c.desId = p.readUInt();
    c.fame = p.readUInt();
    c.guildId = p.readUInt();
    c.guildName = p.readString();
    c.energy = p.readUShort();
    c.stamplel = p.readUShort();
    c.stampExp = p.readUInt();
    c.wallet = readWallet(p);
    Character::info = std::move(c);
    Character::evtUpdate.trigger(Character::info);
}

void onLevelUp(native::Packet& p) {
    Character::info.level = p.readUShort();
    Character::evtLevelUp.trigger(Character::info.level);
}

void onSetNicknameResponse(native::Packet& p) {
    const uint8_t code = p.readByte();
    Character::evtSetNickname.trigger(code);
}

void onWalletUpdate(native::Packet& p) {
    // Before the first character update this creates the wallet: the server's amounts are never dropped.
    Character::info.wallet = readWallet(p);
}

} // namespace

void Character::onInit() {
    engine::Log::info("character onInit");
    FrontServer::registerPacketHandlers({
        {protocol::SC_CHARACTER_UPDATE, onCharacterUpdate},
        {protocol::SC_CHARACTER_LEVEL_UP, onLevelUp},
        {protocol::SC_SET_NICKNAME_RESPONSE, onSetNicknameResponse},
        {protocol::SC_WALLET_UPDATE, onWalletUpdate},
    });
}

void Character::login(const std::string& sdkType, const std::string& username, const std::string& token,
                      uint16_t areaId, LoginCallback callback) {
    const auto& cfg = native::Configure();
    FrontServer::send(protocol::CS_LOGIN, {
                                              {WireType::STRING, sdkType},
                                              {WireType::STRING, username},
                                              {WireType::STRING, token},
                                              {WireType::STRING, cfg.clientVersion},
                                              {WireType::STRING, cfg.appId},
                                              {WireType::USHORT, areaId},
                                              {WireType::USHORT, 1},
                                          });
    // The answer cannot arrive before this runs: packets are dispatched from the frame loop. The link
    // queues nothing while it holds no connection, so a login without one gets no answer.
    FrontServer::receiveOnce(protocol::SC_LOGIN_RESPONSE, [cb = std::move(callback)](native::Packet& p) {
        const uint8_t code = p.readByte();
        if (cb) cb(code);
    });
}

void Character::setNickname(const std::string& nickname, engine::Node* node, NicknameCallback cb) {
    evtSetNickname.attachOnce(node, std::move(cb));
    FrontServer::send(protocol::CS_SET_NICKNAME, {{WireType::STRING, nickname}});
}

uint64_t Character::getDiamondAll() {
    if (!info.wallet) return 0;
    return uint64_t{info.wallet->diamond} + info.wallet->diamondBind;
}

bool Character::isDiamondEnough(int64_t num) {
    const uint64_t all = getDiamondAll();
    return num <= 0 || all >= static_cast<uint64_t>(num);
}

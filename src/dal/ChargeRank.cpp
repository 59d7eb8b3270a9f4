// Recharge-ranking data: the list, state and own-amount handlers and the ranking requests.
#include "dal/ChargeRank.h"

#include "dal/FrontServer.h"

#include "engine/Director.h"
#include "engine/Log.h"

using protocol::WireType;

namespace {

void onListResponse(native::Packet& p) {
    // Read whole before anything is stored: a reply that fails part-way keeps the held version and list
    // together, so the next request still names the list that is held.
    const uint16_t vsn = p.readUShort();
    std::vector<chargeRank::chargeRankInfo> list = p.readList([](native::Packet& p) {
        chargeRank::chargeRankInfo e;
        e.rank = p.readUInt();
        e.chargeNum = p.readUInt();
        e.chargeTimes = p.readUInt();
        e.userId = p.readUInt();
        e.userName = p.readString();
        e.isAnonymous = p.readBoolean();
        e.dropItems = p.readList([](native::Packet& p) {
            chargeRank::dropItem d;
            d.tplId = p.readUInt();
            d.count = p.readUInt();
            return d;
        });
        return e;
    });
    ChargeRank::_vsn = vsn;
    ChargeRank::_chargeRankInfos = std::move(list);
    ChargeRank::evtChargeRankInfosUpdate.trigger();
}

void onStateUpdate(native::Packet& p) {
    (void)p.readBoolean(); // state flag: not used
    const int64_t openLeft = p.readLong();
    const int64_t closeLeft = p.readLong();
    const int64_t retain = p.readLong();
    const uint32_t limit = p.readUInt();
    int64_t closeTime = 0;
    if (__builtin_add_overflow(closeLeft, engine::Director::getInstance()->now(), &closeTime))
        throw native::PacketError("SC_CHARGERANKING_STATE_UPDATE: seconds until closing out of range");
    ChargeRank::_openLeftTime = openLeft;
    ChargeRank::_closeLeftTime = closeLeft;
    ChargeRank::_retainTimeAfterEnd = retain;
    ChargeRank::_rewardLimit = limit;
    ChargeRank::_closeTime = closeTime;
    ChargeRank::_chargeRankInfos.clear();
}

void onMyRank(native::Packet& p) {
    (void)p.readUInt(); // own rank: not kept
    const uint32_t amount = p.readUInt();
    (void)p.readUInt(); // own number of recharges: not kept
    ChargeRank::_chargeNum = amount;
    ChargeRank::evtChargeRankInfosUpdate.trigger();
}

} // namespace

void ChargeRank::onInit() {
    engine::Log::info("ChargeRank onInit");
    FrontServer::registerPacketHandlers({
        {protocol::SC_CHARGE_RANK_LIST_RESPONSE, onListResponse},
        {protocol::SC_CHARGERANKING_STATE_UPDATE, onStateUpdate},
        {protocol::SC_CHARGE_RANK_MY_RANK, onMyRank},
    });
}

void ChargeRank::refreshChargeRankInfos() {
    FrontServer::send(protocol::CS_CHARGE_RANK_LIST, {{WireType::USHORT, _vsn}});
}

void ChargeRank::setIsAnonymous(bool isAnonymous) {
    FrontServer::send(protocol::CS_CHARGE_RANK_VISIABLE, {{WireType::BOOL, isAnonymous}});
}

const std::vector<chargeRank::chargeRankInfo>& ChargeRank::getChargeRankInfos() { return _chargeRankInfos; }

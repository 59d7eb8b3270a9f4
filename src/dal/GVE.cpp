// Guild-raid data: the handlers of the raid replies and the raid requests.
#include "dal/GVE.h"

#include "dal/FrontServer.h"

#include "engine/Director.h"

#include <algorithm>
#include <string>

using protocol::WireType;

namespace {

int64_t localNow() { return engine::Director::getInstance()->now(); }

// Seconds from now made absolute against the local clock at the moment of reading; a count that no clock
// time can hold is a malformed reply.
int64_t absoluteTime(int64_t secondsFromNow, const char* what) {
    // The builtin reports a sum that does not fit 64 bits instead of letting signed overflow
    // happen. With the clock at 1000, a count of 3600 gives 4600; a negative count gives a moment
    // already past.
    int64_t t = 0;
    if (__builtin_add_overflow(secondsFromNow, localNow(), &t))
        throw native::PacketError(std::string("SC_GVE_OPEN_WINDOW_RESPONSE: ") + what + " out of range");
    return t;
}

// Shared by the window reply and the chest list, which both carry rewards as tplid, then count.
// Fields are read in sequence, so the order of the reads is the wire layout.
std::vector<gve::drops> readDrops(native::Packet& p) {
    return p.readList([](native::Packet& p) {
        gve::drops d;
        d.tplid = p.readUInt();
        d.count = p.readUInt();
        return d;
    });
}

// The progress part shared by the window reply (with the killer of each wave) and the progress update.
gve::GVEProgressInfo readProgress(native::Packet& p, bool withKiller) {
    // Filled locally and returned whole, so a read that throws leaves the caller's held progress
    // as it was.
    gve::GVEProgressInfo info;
    info.guild_id = p.readUInt();
    info.GVE_id = p.readUInt();
    info.IsAllClear = p.readBoolean();
    info.totalProgress = p.readUInt();
    info.single_progress = p.readList([withKiller](native::Packet& p) {
        gve::waveInfo w;
        w.wave_id = p.readUInt();
        w.isclear = p.readBoolean();
        // The flag must match the packet. These two fields sit before the progress value, so
        // reading them when absent, or skipping them when present, would shift every later read of
        // the packet.
        if (withKiller) {
            w.killUid = p.readUInt();
            w.killName = p.readString();
        }
        w.progress = p.readUInt();
        return w;
    });
    return info;
}

void onOpenWindowResponse(native::Packet& p) {
    // Both parts are built in locals and stored after the last read, so a malformed reply changes
    // neither the window record nor the progress. Both are in place before the event fires, which
    // lets a listener that receives the record also read progressInfo.
    gve::GVEInfo info;
    info.GVE_id = p.readUInt();
    info.GVE_tomorrow_id = p.readUInt();
    info.now_count = p.readUInt();
    info.buy_count = p.readUInt();
    info.settleTime = absoluteTime(p.readLong(), "seconds until settlement");
    info.nextTime = absoluteTime(p.readLong(), "seconds until the next refresh");
    info.clearList = p.readList([](native::Packet& p) { return p.readUInt(); });
    info.chest_id = p.readUInt();
    info.dropsList = readDrops(p);
    gve::GVEProgressInfo progress = readProgress(p, true);
    GVE::GVEInfo = std::move(info);
    GVE::progressInfo = std::move(progress);
    GVE::evtEnterGVE.trigger(*GVE::GVEInfo);
}

// Replaces the progress as a whole, not wave by wave: the killers known from an earlier window
// reply become nullopt until the next window reply brings them again.
void onProgressInfo(native::Packet& p) {
    GVE::progressInfo = readProgress(p, false);
    GVE::evtProgressInfo.trigger(*GVE::progressInfo);
}

void onChestListResponse(native::Packet& p) {
    // An empty reply still sets the optional. hasRewardByUid() tells that apart from no list at
    // all: it answers true for the former and false for the latter, unless the window record
    // already names a chest.
    GVE::chestInfoList = p.readList([](native::Packet& p) {
        gve::chestInfo c;
        c.chest_id = p.readUInt();
        c.dropId = p.readUInt();
        c.is_open = p.readBoolean();
        c.owener_uid = p.readUInt();
        c.nickname = p.readString();
        c.dropsList = readDrops(p);
        return c;
    });
    GVE::evtChestListResponse.trigger(*GVE::chestInfoList);
}

// The result goes to listeners and nothing held is changed, so hasRewardByUid() keeps its answer
// until a new window or chest list reply arrives.
void onSelectChestResponse(native::Packet& p) { GVE::evtSelectChest.trigger(p.readBoolean()); }

void onChangeTargetResponse(native::Packet& p) { GVE::evtChangeTarget.trigger(p.readBoolean()); }

void onBuyCountResponse(native::Packet& p) { GVE::evtBuyCount.trigger(p.readByte()); }

void onRangeFetchResponse(native::Packet& p) {
    gve::GVERangeInfo info;
    info.vsn = p.readUShort();
    info.type = p.readByte();
    info.rank_list = p.readList([](native::Packet& p) {
        gve::rankEntry e;
        e.uid = p.readUInt();
        e.nickname = p.readString();
        e.profession = p.readByte();
        e.gender = p.readByte();
        e.guildid = p.readUInt();
        e.guildname = p.readString();
        e.damage = p.readUInt();
        e.rank = p.readUInt();
        return e;
    });
    // A kind that is neither is stored nowhere; the event fires in every case.
    if (info.type == protocol::toWire(protocol::GVERangeType::guild)) GVE::rankGuild = std::move(info);
    else if (info.type == protocol::toWire(protocol::GVERangeType::server)) GVE::rankServer = std::move(info);
    // Carries no kind, so a listener cannot tell from the event which of the two rankings was
    // replaced.
    GVE::evtRank.trigger();
}

void onRangeFetchMyself(native::Packet& p) {
    gve::myRankInfo info;
    info.type = p.readByte();
    info.uid = p.readUInt();
    info.damage = p.readUInt();
    info.rank = p.readUInt();
    // An unknown kind is stored in neither place but still reaches the listeners through the
    // event, so they must check the value before reading a held rank.
    const uint8_t kind = info.type;
    if (kind == protocol::toWire(protocol::GVERangeType::guild)) GVE::myGuildRankInfo = info;
    else if (kind == protocol::toWire(protocol::GVERangeType::server)) GVE::myServerRankInfo = info;
    GVE::evtMyRank.trigger(kind);
}

} // namespace

void GVE::onInit() {
    // Runs again at each connect. Registration assigns by packet code, so a repeat replaces the
    // same entries and adds no second handler.
    FrontServer::registerPacketHandlers({
        {protocol::SC_GVE_OPEN_WINDOW_RESPONSE, onOpenWindowResponse},
        {protocol::SC_GVE_PROGRESS_INFO, onProgressInfo},
        {protocol::SC_GVE_CHEST_LIST_RESPONSE, onChestListResponse},
        {protocol::SC_GVE_SELECT_CHEST_ID_RESPONSE, onSelectChestResponse},
        {protocol::SC_GVE_CHANGE_TARGET_RESPONSE, onChangeTargetResponse},
        {protocol::SC_GVE_BUY_COUNT_RESPONSE, onBuyCountResponse},
        {protocol::SC_GVE_RANGE_FETCH_RESPONSE, onRangeFetchResponse},
        {protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF, onRangeFetchMyself},
        {protocol::SC_GVE_OPEN, [](native::Packet&) { GVE::evtOpen.trigger(); }},
        {protocol::SC_GAME_START, [](native::Packet&) { GVE::evtGameStart.trigger(); }},
    });
}

void GVE::enterGVE() { FrontServer::send(protocol::CS_GVE_OPEN_WINDOW); }

void GVE::enterChestList() { FrontServer::send(protocol::CS_GVE_CHEST_LIST); }

void GVE::selectChestId(uint32_t chestId) {
    FrontServer::send(protocol::CS_GVE_SELECT_CHEST_ID, {{WireType::UINT, chestId}});
}

void GVE::changeTaget(uint32_t gveId) { FrontServer::send(protocol::CS_GVE_CHANGE_TARGET, {{WireType::UINT, gveId}}); }

void GVE::attack(uint32_t bossIndex) { FrontServer::send(protocol::CS_GVE_ATTACK, {{WireType::UINT, bossIndex}}); }

void GVE::buyCount() { FrontServer::send(protocol::CS_GVE_BUY_COUNT); }

void GVE::updateRankInfo(uint8_t rankType) {
    // Stays 0 for a kind that is neither ranking, and the request is still sent. Each ranking
    // keeps its own version: after a guild reply with version 7, a guild request sends 7 while a
    // server request sends 0 until its own first reply.
    uint16_t vsn = 0;
    if (rankType == protocol::toWire(protocol::GVERangeType::guild)) vsn = rankGuild.vsn;
    else if (rankType == protocol::toWire(protocol::GVERangeType::server)) vsn = rankServer.vsn;
    FrontServer::send(protocol::CS_GVE_RANGE_FETCH, {{WireType::USHORT, vsn}, {WireType::BYTE, rankType}});
}

std::shared_ptr<const GveTemplate> GVE::getCurrentGVE() {
    const int id = GVEInfo ? static_cast<int>(GVEInfo->GVE_id) : 1;
    return TemplateLoader::findGve(id);
}

std::optional<gve::waveInfo> GVE::getProgressById(int id) {
    // Values below 1 are turned away before the cast to size_t, where a negative id would become a
    // huge number. The id is a position in the list and is not compared with wave_id: with three
    // waves, 1 gives the first, 3 the last and 4 none.
    if (!progressInfo || id < 1) return std::nullopt;
    const auto& waves = progressInfo->single_progress;
    if (static_cast<size_t>(id) > waves.size()) return std::nullopt;
    return waves[static_cast<size_t>(id) - 1];
}

bool GVE::hasRewardByUid(uint32_t uid) {
    // Comes before the list check, so a claimed chest in the window record is enough even when no
    // chest list has been received.
    if (GVEInfo && GVEInfo->chest_id > 0) return true;
    if (!chestInfoList) return false;
    size_t open = 0;
    for (const auto& c : *chestInfoList) {
        if (c.is_open) ++open;
        // Owner 0 is an unclaimed chest: a uid of 0 (no character update yet) is nobody's.
        if (uid != 0 && c.owener_uid == uid) return true;
    }
    // Reached when no chest belongs to the player. With two of three chests open, 2 >= 3 is false
    // and one can still be claimed; an empty list compares 0 >= 0 and gives true.
    return open >= chestInfoList->size();
}

bool GVE::IsPassPre(int gveId) {
    const auto tpl = TemplateLoader::findGve(gveId);
    if (!tpl) return false;
    // Tested before the window record, so a raid without a prerequisite passes even when nothing
    // has been received yet.
    if (tpl->preGveId == 0) return true;
    if (!GVEInfo || !GVEInfo->clearList) return false;
    const auto& cleared = *GVEInfo->clearList;
    // Looks for the prerequisite's id, not the raid's own: if raid 3 names raid 2, a clear list of
    // 1 and 2 passes and a list of only 1 does not. The cast matches the unsigned ids of the list.
    return std::find(cleared.begin(), cleared.end(), static_cast<uint32_t>(tpl->preGveId)) != cleared.end();
}

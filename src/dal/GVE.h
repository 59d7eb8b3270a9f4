// Guild-raid data: the raid window record, the wave progress, the clear chests, the two damage rankings and
// the player's own place in each, as the server last sent them; the raid requests, and one event per reply.
#pragma once

#include "dal/TemplateLoader.h"
#include "protocol/PacketCodes.h"
#include "shared/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gve {

// One reward entry.
struct drops {
    uint32_t tplid = 0;
    uint32_t count = 0;
};

// One clear chest.
struct chestInfo {
    uint32_t chest_id = 0; // sent back to claim it
    std::optional<uint32_t> dropId;
    bool is_open = false;
    uint32_t owener_uid = 0; // who claimed it
    std::string nickname;
    std::vector<drops> dropsList;
};

// One wave (boss) of the raid. killUid and killName come only with the window reply.
struct waveInfo {
    uint32_t wave_id = 0; // boss position counted from 0
    bool isclear = false;
    std::optional<uint32_t> killUid;
    std::optional<std::string> killName;
    uint32_t progress = 0; // percentage
};

struct GVEProgressInfo {
    uint32_t guild_id = 0;
    uint32_t GVE_id = 0;
    bool IsAllClear = false;
    std::optional<uint32_t> totalProgress;
    std::vector<waveInfo> single_progress;
};

// The raid window record. settleTime and nextTime are absolute local-clock seconds.
struct GVEInfo {
    uint32_t GVE_id = 0;
    std::optional<uint32_t> GVE_tomorrow_id;
    uint32_t now_count = 0; // attempts left today
    uint32_t buy_count = 0; // attempts bought today
    std::optional<int64_t> settleTime;
    std::optional<int64_t> nextTime;
    std::optional<std::vector<uint32_t>> clearList; // raids the guild has cleared
    uint32_t chest_id = 0;                          // above 0: the player has claimed a chest
    std::vector<drops> dropsList;
};

struct rankEntry {
    uint32_t uid = 0;
    std::string nickname;
    uint8_t profession = 0;
    uint8_t gender = 0;
    uint32_t guildid = 0;
    std::string guildname;
    uint32_t damage = 0;
    uint32_t rank = 0;
};

// One damage ranking.
struct GVERangeInfo {
    uint16_t vsn = 0; // sent back when the ranking is asked for again
    uint8_t type = 0; // GVERangeType
    std::vector<rankEntry> rank_list;
};

// The player's own place in one ranking; rank protocol::GVE_NOT_RANKED means not ranked.
struct myRankInfo {
    uint8_t type = 0;
    uint32_t uid = 0;
    uint32_t damage = 0;
    uint32_t rank = 0;
};

} // namespace gve

class GVE {
public:
    static constexpr uint32_t kNoRank = protocol::GVE_NOT_RANKED;

    // Registers the permanent handlers of the ten reply packets.
    static void onInit();

    // Requests; none waits for its reply.
    static void enterGVE();
    static void enterChestList();
    static void selectChestId(uint32_t chestId);
    static void changeTaget(uint32_t gveId);
    static void attack(uint32_t bossIndex); // counted from 0
    static void buyCount();
    // Sends the held version of the ranking of that kind (0 before its first reply) and the kind.
    static void updateRankInfo(uint8_t rankType);
    static void updateRankInfo(protocol::GVERangeType rankType) { updateRankInfo(protocol::toWire(rankType)); }

    // The raid template of today's raid (raid 1 while no window record is held); nullptr when the template
    // cache has no such raid.
    static std::shared_ptr<const GveTemplate> getCurrentGVE();
    // The wave at that position of the progress, counted from 1; none without progress or such a position.
    static std::optional<gve::waveInfo> getProgressById(int id);
    // True when the player has no chest left to claim: the window record names a claimed chest, a chest of
    // the list is the player's, or every chest is open (an empty list included); false while no chest list
    // is held.
    static bool hasRewardByUid(uint32_t uid);
    // True when the raid's prerequisite raid is none (0) or in the held clear list. False for a raid without
    // a template, and for a prerequisite while no window record (clear list) is held.
    static bool IsPassPre(int gveId);

    static inline std::optional<gve::GVEInfo> GVEInfo;
    static inline std::optional<gve::GVEProgressInfo> progressInfo;
    static inline std::optional<std::vector<gve::chestInfo>> chestInfoList;
    static inline gve::GVERangeInfo rankGuild;
    static inline gve::GVERangeInfo rankServer;
    static inline std::optional<gve::myRankInfo> myGuildRankInfo;
    static inline std::optional<gve::myRankInfo> myServerRankInfo;

    static inline Event<gve::GVEInfo> evtEnterGVE;
    static inline Event<gve::GVEProgressInfo> evtProgressInfo;
    static inline Event<std::vector<gve::chestInfo>> evtChestListResponse;
    static inline Event<bool> evtSelectChest;
    static inline Event<bool> evtChangeTarget;
    static inline Event<uint8_t> evtBuyCount; // 0 success, 1 not enough diamonds, 2 over the day's limit
    static inline Event<> evtRank;
    static inline Event<uint8_t> evtMyRank; // the received kind
    static inline Event<> evtOpen;
    static inline Event<> evtGameStart;
};

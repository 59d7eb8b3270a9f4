// Recharge-ranking data: the ranking list as the server last sent it, the event's timing, the reward limit
// and the player's own recharge amount; the list request (with the held version) and the anonymity switch.
#pragma once

#include "shared/Event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chargeRank {

struct dropItem {
    uint32_t tplId = 0;
    uint32_t count = 0;
};

// One ranking entry, fields in wire order.
struct chargeRankInfo {
    uint32_t rank = 0;
    uint32_t chargeNum = 0;
    uint32_t chargeTimes = 0;
    uint32_t userId = 0;
    std::string userName;
    bool isAnonymous = false;
    std::vector<dropItem> dropItems;
};

} // namespace chargeRank

class ChargeRank {
public:
    // Writes "ChargeRank onInit" and registers the permanent handlers of the three reply packets.
    static void onInit();
    // Sends the list request with the held version.
    static void refreshChargeRankInfos();
    static void setIsAnonymous(bool isAnonymous);
    static const std::vector<chargeRank::chargeRankInfo>& getChargeRankInfos();

    static inline std::vector<chargeRank::chargeRankInfo> _chargeRankInfos;
    static inline uint16_t _vsn = 0;
    static inline int64_t _openLeftTime = 0;  // seconds until the event opens, as received
    static inline int64_t _closeLeftTime = 0; // seconds until it closes, as received
    static inline int64_t _closeTime = 0;     // local-clock seconds at which it closes
    static inline std::optional<int64_t> _retainTimeAfterEnd;
    static inline uint32_t _rewardLimit = 0;
    static inline uint32_t _chargeNum = 0;

    // Fired by the list reply and the own-amount reply, not by the state update.
    static inline Event<> evtChargeRankInfosUpdate;
};

// Recharge ranking on the simulated front server: the event's state after every login, the list (always
// sent whole with its version) with the player's own amount, and the anonymity switch.
#include "server/FrontServerSim.h"
#include "server/ModelPackets.h"

#include <algorithm>

using namespace server;

namespace {

ChargeRankEntry entry(std::uint32_t rank, std::uint32_t amount, std::uint32_t times, std::uint32_t uid,
                      std::string name, bool anonymous, std::uint32_t rewardCount) {
    ChargeRankEntry e;
    e.rank = rank;
    e.chargeNum = amount;
    e.chargeTimes = times;
    e.userId = uid;
    e.userName = std::move(name);
    e.isAnonymous = anonymous;
    e.dropItems = {{30001, rewardCount}, {30002, 1}};
    return e;
}

void seedPlayer(PlayerState& p, std::int64_t now) {
    ChargeRankState& c = p.chargeRank;
    c.openAt = now - 3600;
    c.closeAt = now + 3 * 86400;
    c.retainAfterEnd = 86400;
    c.rewardLimit = 500;
    c.entries = {entry(1, 12000, 9, 9101, "Ysolde", false, 10), entry(2, 6400, 4, 9001, "Brenna", true, 6),
                 entry(3, 900, 2, 9002, "Tomas", false, 3)};
}

} // namespace

FRONT_SERVER_MODULE(chargeRank) {
    server.onNewPlayer([&server](PlayerState& p) { seedPlayer(p, server.now()); });

    server.onLogin(80, [](Session& s, PlayerState& p) {
        s.send(protocol::SC_CHARGERANKING_STATE_UPDATE, packets::chargeRankState(p.chargeRank, s.server().now()));
    });

    server.onRequest(protocol::CS_CHARGE_RANK_LIST, [](Session& s, protocol::FieldReader& r) {
        (void)r.readUShort(); // the client's version: the list goes out whole either way
        const ChargeRankState& c = s.player()->chargeRank;
        s.send(protocol::SC_CHARGE_RANK_LIST_RESPONSE, packets::chargeRankList(c));
        s.send(protocol::SC_CHARGE_RANK_MY_RANK, packets::chargeRankMyRank(c));
    });

    server.onRequest(protocol::CS_CHARGE_RANK_VISIABLE, [](Session& s, protocol::FieldReader& r) {
        PlayerState& p = *s.player();
        ChargeRankState& c = p.chargeRank;
        c.anonymous = r.readBoolean();
        for (auto& e : c.entries)
            if (e.userId == p.character.uid) e.isAnonymous = c.anonymous;
        ++c.vsn;
    });
}

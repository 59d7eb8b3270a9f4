// Replies that are malformed, held back, or whose asset rule cannot be had, with the raid panel and the
// recharge window open:
//
//   running scene: guild window ─ GVEPanel;  ChargeRankWindow;  (later) RankListWindow, ChestWindow
#include "RaidScenario.h"

#include "dal/ChargeRank.h"
#include "ui/BaseWindow.h"
#include "ui/chargeRank/ChargeRankWindow.h"
#include "ui/gve/ChestWindow.h"
#include "ui/gve/RankListWindow.h"

#include "server/ModelPackets.h"

#include <sstream>

// GCC 12 sees the copied wire values of a variant as maybe uninitialised (a known false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

using protocol::Body;
using protocol::WireType;

namespace {

// One row describes one server reply. The valid body comes from a function, not a stored value, so
// that it reflects the player's state at the moment the row is tested.
struct Reply {
    const char* name;
    protocol::PacketCode code;
    std::function<Body(server::PlayerState&, int64_t now)> good;
    int countAt; // position of a list count among the fields, or -1
};

// The names label the traces. A countAt of -1 leaves out the overlong count variant, because that
// body has no list count to damage.
std::vector<Reply> replyTable() {
    using namespace server::packets;
    const uint8_t guild = protocol::toWire(protocol::GVERangeType::guild);
    return {
        {"window", protocol::SC_GVE_OPEN_WINDOW_RESPONSE, [](auto& p, int64_t now) { return gveWindow(p, now); }, 6},
        {"progress", protocol::SC_GVE_PROGRESS_INFO, [](auto& p, int64_t) { return gveProgress(p); }, 4},
        {"chest list", protocol::SC_GVE_CHEST_LIST_RESPONSE, [](auto& p, int64_t) { return gveChestList(p.gve); }, 0},
        {"claim", protocol::SC_GVE_SELECT_CHEST_ID_RESPONSE,
         [](auto&, int64_t) {
             // One field is enough for both general damages: replacing it gives the wrong type,
             // and removing it leaves an empty body.
             return Body{{WireType::BOOL, true}};
         },
         -1},
        {"pick", protocol::SC_GVE_CHANGE_TARGET_RESPONSE,
         [](auto&, int64_t) {
             return Body{{WireType::BOOL, true}};
         },
         -1},
        {"purchase", protocol::SC_GVE_BUY_COUNT_RESPONSE,
         [](auto&, int64_t) {
             return Body{{WireType::BYTE, 0}};
         },
         -1},
        {"ranking", protocol::SC_GVE_RANGE_FETCH_RESPONSE,
         [guild](auto& p, int64_t) { return gveRanking(p.gve.guildRank, guild); }, 2},
        {"own rank", protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF,
         [guild](auto& p, int64_t) { return gveMyRank(p.gve.guildRank, guild, p.character.uid); }, -1},
        {"recharge list", protocol::SC_CHARGE_RANK_LIST_RESPONSE,
         [](auto& p, int64_t) { return chargeRankList(p.chargeRank); }, 1},
        {"recharge state", protocol::SC_CHARGERANKING_STATE_UPDATE,
         [](auto& p, int64_t now) { return chargeRankState(p.chargeRank, now); }, -1},
        {"recharge own amount", protocol::SC_CHARGE_RANK_MY_RANK,
         [](auto& p, int64_t) { return chargeRankMyRank(p.chargeRank); }, -1},
    };
}

// Rebuilds a body from loose values, so that a valid one can be taken apart, damaged in one place
// and sent with the rest intact.
Body withValues(std::vector<protocol::Value> values) {
    Body b;
    for (auto& v : values) b.add(protocol::Field(std::move(v)));
    return b;
}

} // namespace

// Each reply is sent damaged in two or three ways, then valid. A damaged one has to be rejected as
// a whole: one error, no event, and no change in models or labels. The valid one that follows
// shows that the rejection left the handler working.
TEST_F(RaidScenario, MalformedRepliesRaiseOneErrorAndChangeNothingUntilAGoodOne) {
    auto panel = openPanel();
    game->openChargeRankWindow();
    auto charge = awaitWindow<ChargeRankWindow>("the recharge window");
    driver->step(3);
    // Both list requests have to be answered before the snapshots start, or a late valid reply
    // could change the state between two of them and look like the effect of a damaged one.
    awaitRequests(protocol::CS_CHARGE_RANK_LIST, 2); // at open and at the opening time
    barrier();
    std::map<std::string, int> fired;
    // Makes a handler for any event signature that counts its calls under the given name.
    auto count = [&fired](const char* n) {
        return [&fired, n](auto&&...) {
            ++fired[n];
            return false;
        };
    };
    // The counters are part of the snapshot. They make a reply visible even when it leaves the
    // compared records as they were, and they show a damaged reply that still fired its event.
    GVE::evtEnterGVE.attachRaw(count("window"));
    GVE::evtProgressInfo.attachRaw(count("progress"));
    GVE::evtChestListResponse.attachRaw(count("chest list"));
    GVE::evtSelectChest.attachRaw(count("claim"));
    GVE::evtChangeTarget.attachRaw(count("pick"));
    GVE::evtBuyCount.attachRaw(count("purchase"));
    GVE::evtRank.attachRaw(count("ranking"));
    GVE::evtMyRank.attachRaw(count("own rank"));
    // The recharge replies share this one event, so they share one counter.
    ChargeRank::evtChargeRankInfosUpdate.attachRaw(count("recharge"));
    // What the models and the windows hold.
    auto held = [&] {
        std::ostringstream s;
        // The value 99 stands for a record that is not there, which keeps a missing chest list
        // apart from an empty one, shown as 0. The progress record is read without such a check,
        // so it has to be held before the first snapshot.
        s << (GVE::GVEInfo ? GVE::GVEInfo->now_count : 99) << "|" << GVE::progressInfo->single_progress.size() << "|"
          << (GVE::chestInfoList ? GVE::chestInfoList->size() : 99) << "|" << GVE::rankGuild.rank_list.size() << "|"
          << GVE::myGuildRankInfo.has_value() << "|" << ChargeRank::getChargeRankInfos().size() << "|"
          << ChargeRank::_closeTime << "|" << ChargeRank::_rewardLimit << "|" << ChargeRank::_chargeNum << "|"
          << panel->getAttemptsLabel()->getString() << "|" << charge->_lblMyChargeNum->getString();
        for (const auto& [k, v] : fired) s << "|" << k << v;
        return s.str();
    };
    auto& p = player();
    // These values change on the server after the windows were drawn, so the clients still show
    // the old ones. A valid reply then has something new to bring, and the final label checks can
    // tell that it was drawn.
    p.gve.nowCount = 7;
    p.chargeRank.myChargeNum = 777;
    p.chargeRank.rewardLimit = 900;
    for (const Reply& r : replyTable()) {
        const Body good = r.good(p, serverClock);
        std::vector<std::pair<std::string, Body>> bad;
        auto v = good.values();
        auto wrong = v;
        // The first field is replaced and the others stay, so the type is the only thing wrong
        // with this body.
        wrong[0] = protocol::makeValue(WireType::STRING, std::string("x"));
        bad.push_back({"wrong type", withValues(wrong)});
        auto cut = v;
        // Without its last value the body ends while the reader still expects a field.
        cut.pop_back();
        bad.push_back({"cut short", withValues(cut)});
        if (r.countAt >= 0) {
            auto past = v;
            // The count claims five more entries than follow: a list of 3 is announced as 8, and
            // reading runs out of fields after the third.
            past[static_cast<size_t>(r.countAt)] =
                protocol::makeValue(WireType::USHORT, std::uint64_t(protocol::valueAsInt(v[r.countAt]) + 5));
            bad.push_back({"count past the end", withValues(past)});
        }
        for (const auto& [how, body] : bad) {
            SCOPED_TRACE(std::string(r.name) + ", " + how);
            const std::string before = held();
            const size_t errorsBefore = errors.size();
            pushToClient(r.code, body);
            barrier();
            // Exactly one more error is expected, so a reader that reports the same body several
            // times fails as well.
            EXPECT_EQ(errors.size(), errorsBefore + 1);
            EXPECT_EQ(held(), before);
        }
        SCOPED_TRACE(std::string(r.name) + ", then a good one");
        const std::string before = held();
        const size_t errorsBefore = errors.size();
        pushToClient(r.code, good);
        barrier();
        EXPECT_EQ(errors.size(), errorsBefore);
        // Any difference is accepted here, because the replies touch different parts of the
        // snapshot.
        EXPECT_NE(held(), before);
    }
    // The good replies redrew the windows.
    EXPECT_EQ(panel->getAttemptsLabel()->getString(), "Remaining Attempts: 7");
    EXPECT_EQ(charge->_lblMyChargeNum->getString(), "Current recharge: 777");
}

// A missing reply must not lock the player out. Each part holds back one kind of reply, opens the
// window that depends on it, checks what it shows without data, and closes it. The checks at the
// end then cover what all the parts left behind.
TEST_F(RaidScenario, HeldRepliesLeaveEmptyWindowsAndNoBusyIndicatorOrBlockingLayer) {
    // The window reply held: the panel stays empty and the guild window still closes.
    server->holdReplies(protocol::SC_GVE_OPEN_WINDOW_RESPONSE);
    engine::NodePtr guild = game->openGuildRaidPanel();
    awaitRequests(protocol::CS_GVE_OPEN_WINDOW);
    barrier();
    driver->advance(2);
    auto empty = std::dynamic_pointer_cast<GVEPanel>(guild->getChildByTag(GVEPanel::TAG));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // The close goes through a tap on the window's own button rather than a direct call, because a
    // layer that swallows touches would stop the tap.
    driver->tap(game->windowControl(WindowsType::WINDOWS_GUILD, "close"));
    EXPECT_FALSE(game->isWindowOpen(WindowsType::WINDOWS_GUILD));
    server->releaseReplies(protocol::SC_GVE_OPEN_WINDOW_RESPONSE);
    // The late window reply now arrives with its panel closed, and the error check at the end
    // covers this moment too.
    barrier();

    // The ranking replies held: empty lists and a footer of 0s.
    server->holdReplies(protocol::SC_GVE_RANGE_FETCH_RESPONSE);
    server->holdReplies(protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF);
    auto panel = openPanel();
    driver->tap(panel->getRankButton());
    auto ranking = awaitWindow<RankListWindow>("the damage ranking");
    awaitRequests(protocol::CS_GVE_RANGE_FETCH);
    // The requests have reached the server by now, so the empty lists are due to the hold and not
    // to a request still on its way.
    barrier();
    EXPECT_TRUE(ranking->getGuildList()->getListView()->getItems().empty());
    EXPECT_EQ(ranking->getMyRankLabel()->getString(), "0");
    EXPECT_EQ(ranking->getMyDamageLabel()->getString(), "0");
    ranking->close();

    // The chest list held: the picker opens when it is released (the raid cleared first).
    server::clearGveRaid(player());
    // The panel has to learn of the clear before [Open] is tapped, and the chest list is held from
    // then on so that the picker's own request stays unanswered.
    refreshWindow();
    server->holdReplies(protocol::SC_GVE_CHEST_LIST_RESPONSE);
    driver->tap(panel->getOpenButton());
    awaitRequests(protocol::CS_GVE_CHEST_LIST, 2);
    barrier();
    // The picker is created by the reply and not by the tap, so nothing may be open yet.
    EXPECT_TRUE(windowsOf<ChestWindow>().empty());
    server->releaseReplies(protocol::SC_GVE_CHEST_LIST_RESPONSE);
    auto picker = awaitWindow<ChestWindow>("the picker after the release");
    EXPECT_EQ(picker->chestList.size(), 5u);
    picker->close();

    // The recharge list held: rows with icons only, the own amount held (0).
    server->holdReplies(protocol::SC_CHARGE_RANK_LIST_RESPONSE);
    server->holdReplies(protocol::SC_CHARGE_RANK_MY_RANK);
    game->openChargeRankWindow();
    auto charge = awaitWindow<ChargeRankWindow>("the recharge window");
    barrier();
    // The rows exist before any list has arrived, which is why the first one can be read here with
    // its name still empty.
    EXPECT_EQ(charge->_items[0]->getNameLabel()->getString(), "");
    EXPECT_EQ(charge->_lblMyChargeNum->getString(), "Current recharge: 0");
    charge->close();

    EXPECT_FALSE(Alert::indicator());
    // Searching by the common base class finds a leftover window of whichever kind a part failed
    // to close.
    EXPECT_TRUE(windowsOf<BaseWindow>().empty());
    EXPECT_TRUE(errors.empty());
}

// Windows wait for their asset packages, and the guild window can be gone when the loading ends.
// The first part lets the load succeed too late, the second makes it fail.
TEST_F(RaidScenario, NoWindowOpensWithoutItsAssetsAndNoPanelJoinsAGuildWindowThatWentAway) {
    // The loader fetches the packages on the next frame: the guild window is gone by then.
    game->setPackagePresent("ui_common", false);
    driver->clearTrace();
    game->openGuildRaidPanel();
    // No frame is stepped between opening and closing, so the close comes before the loader has
    // had a chance to run.
    game->closeWindow(WindowsType::WINDOWS_GUILD);
    driver->step(5);
    barrier();
    // A panel sends its requests as soon as it joins, so an empty list proves that none was made.
    EXPECT_TRUE(sent().empty()); // no panel was made
    EXPECT_TRUE(errors.empty());

    // Packages that cannot be had: nothing opens; the recharge list request has gone out all the same.
    game->setPackagePresent("ui_common", false);
    // The package is marked absent again because the first part may have fetched it. Being
    // unavailable as well, it cannot be loaded this time.
    game->setPackageUnavailable("ui_common", true);
    driver->clearTrace();
    engine::NodePtr guild = game->openGuildRaidPanel();
    game->openChargeRankWindow();
    driver->step(5);
    awaitRequests(protocol::CS_CHARGE_RANK_LIST);
    barrier();
    // The guild window is native and opens without the package, so the missing child shows that
    // just the panel stayed away.
    EXPECT_FALSE(guild->getChildByTag(GVEPanel::TAG));
    EXPECT_TRUE(windowsOf<ChargeRankWindow>().empty());
    // The single line settles both questions: the recharge request does not wait for assets, and
    // no raid request went out.
    EXPECT_EQ(sent(), (std::vector<std::string>{"send CS_CHARGE_RANK_LIST(0)"}));
    EXPECT_TRUE(errors.empty());
}

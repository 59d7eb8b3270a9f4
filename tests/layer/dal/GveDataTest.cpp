// Guild-raid data: the replies over loopback TCP against the simulated server's raid, and the queries as
// tables over held records.
#include "ModelScenario.h"

#include "dal/GVE.h"

#include <limits>

using protocol::WireType;

namespace {

// Checks how the client keeps guild-raid state: a call on GVE sends a request, the simulated
// server answers from its PlayerState, and the reply handler fills static records such as
// GVE::GVEInfo and GVE::chestInfoList before events fire. Scenario tests log in first, attach
// their events, then wait for a condition or a barrier, because replies are handled only while
// frames run. Sends show up in the trace at once, so they are checked without waiting. The query
// tables skip the replies: they write the static records directly and compare the answers.
constexpr uint8_t kGuild = protocol::toWire(protocol::GVERangeType::guild);
constexpr uint8_t kServer = protocol::toWire(protocol::GVERangeType::server);

// Builds a chest for the reward table. The id and the drops keep their defaults, as the answers
// there vary only with the open state and the owner.
gve::chestInfo chest(bool open, uint32_t owner) {
    gve::chestInfo c;
    c.is_open = open;
    c.owener_uid = owner;
    return c;
}

} // namespace

// The reply carries seconds remaining rather than clock times, and the client adds them to its own
// clock. The two clocks are set 100,000,000 seconds apart, so a server time stored as it came
// would miss the expected values by far.
TEST_F(ModelScenario, WindowReplyStoresAbsoluteTimesAndFiresOnlyEnterGVE) {
    connectAndLogin();
    auto& g = player().gve;
    g.settleAt = serverClock + 3600;
    g.nextAt = serverClock - 50; // passed: the server moves it on by a day before it answers
    g.clearList = {1, 2};
    g.chestId = 0;
    // One wave is given a killer so that the optional kill fields are seen to travel with the
    // window reply; the progress update after an attack leaves them out.
    g.waves[1].isclear = true;
    g.waves[1].progress = 0;
    g.waves[1].killUid = 321;
    g.waves[1].killName = "Brenna";
    int enter = 0, progress = 0;
    GVE::evtEnterGVE.attachRaw([&](const gve::GVEInfo& i) {
        ++enter;
        EXPECT_EQ(i.GVE_id, 1u);
    });
    GVE::evtProgressInfo.attachRaw([&](const gve::GVEProgressInfo&) { ++progress; });

    GVE::enterGVE();
    waitUntil("enter == 1", [&] { return enter == 1; });
    // The reply fills GVE::progressInfo as well, yet only the enter event announces it. A listener
    // on the progress event alone would miss this change.
    EXPECT_EQ(progress, 0);
    ASSERT_TRUE(GVE::GVEInfo.has_value());
    const auto& info = *GVE::GVEInfo;
    EXPECT_EQ(info.settleTime, localClock + 3600);
    // Worked through: the next raid was 50 seconds ago, a day is added, so 86,350 seconds remain.
    // On the local clock that is 1,700,086,350.
    EXPECT_EQ(info.nextTime, localClock - 50 + 24 * 3600);
    EXPECT_EQ(info.now_count, g.nowCount);
    EXPECT_EQ(info.GVE_tomorrow_id, g.tomorrowId);
    EXPECT_EQ(info.clearList, (std::vector<uint32_t>{1, 2}));
    // The size check is an ASSERT because the next line indexes the list; a short list must stop
    // the test there.
    ASSERT_EQ(info.dropsList.size(), g.drops.size());
    EXPECT_EQ(info.dropsList[1].count, g.drops[1].count);
    ASSERT_TRUE(GVE::progressInfo.has_value());
    ASSERT_EQ(GVE::progressInfo->single_progress.size(), 3u);
    const auto& w = GVE::progressInfo->single_progress[1];
    EXPECT_TRUE(w.isclear);
    EXPECT_EQ(w.killUid, 321u);
    EXPECT_EQ(w.killName, "Brenna");
    EXPECT_EQ(GVE::progressInfo->guild_id, player().guild->guildid);

    // getProgressById counts from 1.
    EXPECT_EQ(GVE::getProgressById(2)->wave_id, 1u);
    // With three waves the valid ids are 1 to 3. Id 2 gives the entry whose wave_id is 1, while 0
    // and 4 give an empty optional instead of a neighbouring wave.
    EXPECT_FALSE(GVE::getProgressById(4).has_value());
    EXPECT_FALSE(GVE::getProgressById(0).has_value());
}

// An end time that overflows when added to the local clock must reject the whole reply: no event
// and no record. The good reply behind it shows that the connection still works after the error.
TEST_F(ModelScenario, WindowReplyWithATimeNoClockCanHoldIsAnErrorAndStoresNothing) {
    connectAndLogin();
    int enter = 0;
    GVE::evtEnterGVE.attachRaw([&](const gve::GVEInfo&) { ++enter; });
    auto& g = player().gve;
    for (int64_t settle : {std::numeric_limits<int64_t>::max(), int64_t{3600}}) {
        g.settleAt = settle;
        // Passing 0 as the server's time makes settleAt itself the number of seconds sent: first
        // the largest int64, which cannot be added to 1,700,000,000, then 3600, which can.
        pushToClient(protocol::SC_GVE_OPEN_WINDOW_RESPONSE, server::packets::gveWindow(player(), 0));
    }
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("seconds until settlement out of range"), std::string::npos) << errors[0];
    // Two replies were pushed but one event fired, so the rejected reply never reached the
    // listeners. The stored time belongs to the second reply.
    EXPECT_EQ(enter, 1);
    ASSERT_TRUE(GVE::GVEInfo.has_value());
    EXPECT_EQ(GVE::GVEInfo->settleTime, localClock + 3600);
}

// Follows one attack through both answers, the battle start and the progress update, and shows
// which held records each of them leaves alone.
TEST_F(ModelScenario, AttackStartsTheBattleAndTheProgressUpdateCarriesNoKiller) {
    connectAndLogin();
    player().gve.waves[0].progress = 50;
    // The window is opened first so that a held attempt count exists to compare with the server's
    // count after the attack.
    GVE::enterGVE();
    waitUntil("GVE::GVEInfo.has_value()", [] { return GVE::GVEInfo.has_value(); });
    int started = 0;
    std::optional<gve::GVEProgressInfo> got;
    GVE::evtGameStart.attachRaw([&] { ++started; });
    GVE::evtProgressInfo.attachRaw([&](const gve::GVEProgressInfo& p) { got = p; });
    GVE::attack(0);
    waitUntil("got.has_value()", [&] { return got.has_value(); });
    // Checked as soon as the progress has arrived, without a barrier: the battle start has to be
    // handled before the progress update.
    EXPECT_EQ(started, 1);
    ASSERT_EQ(got->single_progress.size(), 3u);
    EXPECT_TRUE(got->single_progress[0].isclear);
    // The update leaves the killer empty rather than 0 or an empty name, so code reading these
    // fields must test for a value even on a cleared wave.
    EXPECT_FALSE(got->single_progress[0].killUid.has_value());
    EXPECT_FALSE(got->single_progress[0].killName.has_value());
    EXPECT_TRUE(GVE::progressInfo->single_progress[0].isclear);
    // The attempt count changes only with the next window reply.
    EXPECT_EQ(GVE::GVEInfo->now_count, 3u);
    EXPECT_EQ(player().gve.nowCount, 2u);

    // A battle-start packet fires the event whatever battle it announces.
    pushToClient(protocol::SC_GAME_START);
    pushToClient(protocol::SC_GVE_OPEN);
    int opened = 0;
    // Attaching after the push is early enough, because the client handles the packet only when
    // the barrier runs frames.
    GVE::evtOpen.attachRaw([&] { ++opened; });
    barrier();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(opened, 1);
}

// Runs the reward path in its order: the last wave falls, the chest list arrives, one claim
// succeeds and a second is refused, and a fresh window reply then reports the claim.
TEST_F(ModelScenario, ClearingEveryWaveLetsThePlayerClaimOneChest) {
    connectAndLogin();
    auto& g = player().gve;
    // The wave id is read into the new value before the assignment replaces the wave, so each wave
    // keeps its own id. The third wave is then reopened at 50, which leaves one attack to clear
    // the raid.
    for (auto& w : g.waves) w = {w.wave_id, true, 1, "x", 100};
    g.waves[2] = {2, false, 0, "", 50};
    GVE::attack(2);
    waitUntil("GVE::progressInfo && GVE::progressInfo->IsAllClear",
              [] { return GVE::progressInfo && GVE::progressInfo->IsAllClear; });

    std::vector<size_t> lists;
    GVE::evtChestListResponse.attachRaw([&](const std::vector<gve::chestInfo>& l) { lists.push_back(l.size()); });
    GVE::enterChestList();
    waitUntil("lists.size() == 1", [&] { return lists.size() == 1; });
    ASSERT_TRUE(GVE::chestInfoList.has_value());
    ASSERT_EQ(GVE::chestInfoList->size(), 5u);
    // Five chests are held, none owned by this player and not all open, and no window record
    // exists, so none of the grounds for a reward applies yet.
    EXPECT_FALSE(GVE::hasRewardByUid(Character::info.uid));
    const uint32_t id = (*GVE::chestInfoList)[1].chest_id;
    EXPECT_EQ((*GVE::chestInfoList)[1].dropId, 502u);
    EXPECT_EQ((*GVE::chestInfoList)[1].dropsList.size(), 2u);

    std::vector<bool> claims;
    GVE::evtSelectChest.attachRaw([&](bool ok) { claims.push_back(ok); });
    // Both requests go out before either answer is handled, so the refusal of the second comes
    // from the server and not from a check on the client.
    GVE::selectChestId(id);
    GVE::selectChestId(id);
    waitUntil("claims.size() == 2", [&] { return claims.size() == 2; });
    // The claims alone do not show that the chest list after them has arrived. The barrier makes
    // the count of lists final, and the refused claim turns out to add none.
    barrier();
    EXPECT_EQ(claims, (std::vector<bool>{true, false}));
    // The successful claim is followed by a new chest list; the window record changes with its next reply.
    EXPECT_EQ(lists.size(), 2u);
    // No window was opened so far, and neither the attack nor the claim creates the record. Code
    // that runs after a claim cannot count on GVE::GVEInfo holding a value.
    EXPECT_EQ(GVE::GVEInfo, std::nullopt);
    GVE::enterGVE();
    waitUntil("GVE::GVEInfo", [&] { return GVE::GVEInfo.has_value(); });
    EXPECT_TRUE((*GVE::chestInfoList)[1].is_open);
    EXPECT_EQ((*GVE::chestInfoList)[1].owener_uid, Character::info.uid);
    EXPECT_EQ(GVE::GVEInfo->chest_id, id);
    EXPECT_TRUE(GVE::hasRewardByUid(Character::info.uid));
    EXPECT_EQ(GVE::GVEInfo->clearList, (std::vector<uint32_t>{1}));
}

// Covers three outcomes of a purchase: 0 for bought, 1 for too few diamonds, 2 for the limit
// reached. The client passes the code to the event unchanged.
TEST_F(ModelScenario, BuyingAttemptsPassesTheServersResultCode) {
    connectAndLogin();
    auto& p = player();
    std::vector<int> results;
    GVE::evtBuyCount.attachRaw([&](uint8_t r) { results.push_back(r); });

    p.character.wallet.diamond = 9;
    p.character.wallet.diamondBind = 12; // 21 >= 20, the first price
    GVE::buyCount();
    GVE::buyCount(); // 30 needed, 1 left
    waitUntil("results.size() == 2", [&] { return results.size() == 2; });
    // The server reads this same state, so the limit is raised only after both earlier answers are
    // in; sooner, it could have decided those requests too. One diamond is left by now, yet the
    // answer is 2, so the limit counts before the price.
    p.gve.buyCount = p.gve.buyLimit;
    GVE::buyCount();
    waitUntil("results.size() == 3", [&] { return results.size() == 3; });
    barrier();
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2}));
    // The successful purchase pushed the wallet: bound diamonds go first.
    EXPECT_EQ(Character::info.wallet->diamondBind, 0u);
    // The price of 20 takes the 12 bound diamonds and then 8 of the 9 others, which leaves 1.
    EXPECT_EQ(Character::info.wallet->diamond, 1u);
}

TEST_F(ModelScenario, OnlyTheChairmanChangesTomorrowsRaid) {
    connectAndLogin();
    std::vector<bool> results;
    GVE::evtChangeTarget.attachRaw([&](bool ok) { results.push_back(ok); });
    GVE::changeTaget(2);
    waitUntil("results.size() == 1", [&] { return results.size() == 1; });
    // Changed only after the first answer, since the server checks the chairman when it handles
    // the request. With 4242 in the post the player loses the right, and tomorrow's raid stays at
    // 2.
    player().guild->chairmanId = 4242;
    GVE::changeTaget(3);
    waitUntil("results.size() == 2", [&] { return results.size() == 2; });
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(player().gve.tomorrowId, 2u);
    // The client sends the request even though the player is not the chairman; the refusal is the
    // server's.
    EXPECT_EQ(trace().back(), "send CS_GVE_CHANGE_TARGET(3)");
}

// Each kind has its own stored ranking and version. A request carries the version held for that
// kind, or 0 when none is held, so fetching one kind must not disturb the other.
TEST_F(ModelScenario, RankingsAreStoredByKindAndAskedForWithTheirVersion) {
    connectAndLogin();
    int ranks = 0;
    std::vector<int> mine;
    GVE::evtRank.attachRaw([&] { ++ranks; });
    GVE::evtMyRank.attachRaw([&](uint8_t k) { mine.push_back(k); });

    driver->clearTrace();
    GVE::updateRankInfo(kServer);
    EXPECT_EQ(trace().back(), "send CS_GVE_RANGE_FETCH(0," + std::to_string(kServer) + ")");
    // The player's own rank arrives after the ranking list, so once this event has fired the list
    // can be checked as well.
    waitUntil("mine.size() == 1", [&] { return mine.size() == 1; });
    const auto& sr = player().gve.serverRank;
    EXPECT_EQ(GVE::rankServer.vsn, sr.vsn);
    EXPECT_EQ(GVE::rankServer.type, kServer);
    ASSERT_EQ(GVE::rankServer.rank_list.size(), sr.entries.size());
    EXPECT_EQ(GVE::rankServer.rank_list[0].nickname, sr.entries[0].nickname);
    EXPECT_EQ(GVE::rankServer.rank_list[0].guildname, sr.entries[0].guildname);
    EXPECT_EQ(GVE::rankServer.rank_list[0].rank, 1u);
    EXPECT_TRUE(GVE::rankGuild.rank_list.empty()); // untouched
    ASSERT_TRUE(GVE::myServerRankInfo.has_value());
    // A player outside the ranking still gets a record, holding kNoRank. An empty optional means
    // something else: no answer for that kind has come yet, as with the guild rank below.
    EXPECT_EQ(GVE::myServerRankInfo->rank, GVE::kNoRank);
    EXPECT_FALSE(GVE::myGuildRankInfo.has_value());
    EXPECT_EQ(mine, (std::vector<int>{kServer}));

    GVE::updateRankInfo(kServer);
    EXPECT_EQ(trace().back(),
              "send CS_GVE_RANGE_FETCH(" + std::to_string(sr.vsn) + "," + std::to_string(kServer) + ")");
    GVE::updateRankInfo(kGuild);
    EXPECT_EQ(trace().back(), "send CS_GVE_RANGE_FETCH(0," + std::to_string(kGuild) + ")");
    // One answer came before, and two more requests are open. The request with a version already
    // held also brings an own-rank answer, so the count reaches 3.
    waitUntil("mine.size() == 3", [&] { return mine.size() == 3; });
    EXPECT_EQ(GVE::rankGuild.rank_list.size(), player().gve.guildRank.entries.size());

    // A kind that is neither is stored nowhere; both events still fire.
    const auto guildBefore = GVE::rankGuild.vsn;
    pushToClient(protocol::SC_GVE_RANGE_FETCH_RESPONSE, server::packets::gveRanking(sr, 9));
    pushToClient(protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF, server::packets::gveMyRank(sr, 9, 1));
    // Both packets are already sent, but no frame has run since, so this is still the count before
    // they are handled.
    const int ranksBefore = ranks;
    barrier();
    EXPECT_EQ(ranks, ranksBefore + 1);
    EXPECT_EQ(mine.back(), 9);
    EXPECT_EQ(GVE::rankGuild.vsn, guildBefore);
    EXPECT_EQ(GVE::rankServer.type, kServer);
}

// No reply is awaited: each call puts its packet in the trace before it returns, so the list shows
// the fields and the order of the calls alone.
TEST_F(ModelScenario, RaidRequestsCarryTheirFields) {
    connectAndLogin();
    driver->clearTrace();
    GVE::enterGVE();
    GVE::enterChestList();
    GVE::selectChestId(7);
    GVE::changeTaget(2);
    GVE::attack(1);
    GVE::buyCount();
    EXPECT_EQ(trace(), (std::vector<std::string>{"send CS_GVE_OPEN_WINDOW()", "send CS_GVE_CHEST_LIST()",
                                                 "send CS_GVE_SELECT_CHEST_ID(7)", "send CS_GVE_CHANGE_TARGET(2)",
                                                 "send CS_GVE_ATTACK(1)", "send CS_GVE_BUY_COUNT()"}));
}

TEST_F(ModelScenario, CurrentRaidAndPrerequisitesFromTheTemplates) {
    // SetUp only builds the template database; this call loads it, and the raid lookups below need
    // the loaded templates.
    TemplateLoader::onInit();
    // Before any window reply: raid 1.
    ASSERT_NE(GVE::getCurrentGVE(), nullptr);
    EXPECT_EQ(GVE::getCurrentGVE()->gveId, 1);

    // The rows keep a missing window record apart from a record with an empty clear list. Both
    // leave raid 2 locked, while raid 1 is open either way because it has no prerequisite.
    struct Case {
        const char* name;
        std::optional<std::vector<uint32_t>> clearList; // none: no window record
        int gveId;
        bool expected;
    };
    const Case cases[] = {
        {"no prerequisite, no window", std::nullopt, 1, true},
        {"prerequisite, no window", std::nullopt, 2, false},
        {"raid without template", std::vector<uint32_t>{1, 2}, 99, false},
        {"prerequisite cleared", std::vector<uint32_t>{1}, 2, true},
        {"prerequisite not cleared", std::vector<uint32_t>{1}, 3, false},
        {"empty clear list", std::vector<uint32_t>{}, 2, false},
        {"no prerequisite", std::vector<uint32_t>{}, 1, true},
    };
    for (const auto& c : cases) {
        if (c.clearList) {
            // A new record for each row keeps fields of the previous row from leaking into the
            // next.
            GVE::GVEInfo = gve::GVEInfo{};
            GVE::GVEInfo->clearList = c.clearList;
        } else {
            GVE::GVEInfo.reset();
        }
        EXPECT_EQ(GVE::IsPassPre(c.gveId), c.expected) << c.name;
    }

    GVE::GVEInfo = gve::GVEInfo{};
    GVE::GVEInfo->GVE_id = 3;
    EXPECT_EQ(GVE::getCurrentGVE()->gveId, 3);
    GVE::GVEInfo->GVE_id = 99;
    // A raid id without a template gives a null pointer and does not fall back to raid 1, so
    // callers must check the result.
    EXPECT_EQ(GVE::getCurrentGVE(), nullptr);
}

// A reward counts as taken when the window record names a chest, when every held chest is open, or
// when one of them belongs to the uid. Without a chest list only the first ground can apply.
TEST(GveQueries, HasRewardByUid) {
    struct Case {
        const char* name;
        // A record with chest 0 differs from no record in form only: 0 means no chest was claimed,
        // so the chest list decides in both cases.
        std::optional<uint32_t> windowChest; // none: no window record
        std::optional<std::vector<gve::chestInfo>> chests;
        uint32_t uid;
        bool expected;
    };
    // The empty list gives true because no closed chest is in it. A closed chest with owner 0 must
    // not match uid 0, or a player whose data has not arrived would seem to have a reward.
    const Case cases[] = {
        {"window names a chest", 7u, std::vector<gve::chestInfo>{chest(false, 0)}, 5, true},
        {"nothing held", std::nullopt, std::nullopt, 5, false},
        {"window without chest, no list", 0u, std::nullopt, 5, false},
        {"empty list", std::nullopt, std::vector<gve::chestInfo>{}, 5, true},
        {"two of three open, none mine", std::nullopt,
         std::vector<gve::chestInfo>{chest(true, 8), chest(true, 9), chest(false, 0)}, 5, false},
        {"all three open", std::nullopt, std::vector<gve::chestInfo>{chest(true, 8), chest(true, 9), chest(true, 10)},
         5, true},
        {"one is mine", 0u, std::vector<gve::chestInfo>{chest(false, 0), chest(true, 5), chest(false, 0)}, 5, true},
        // Before the character update the uid is 0: an unclaimed chest (owner 0) is nobody's.
        {"uid 0 and unclaimed chests", std::nullopt,
         std::vector<gve::chestInfo>{chest(true, 8), chest(true, 9), chest(false, 0)}, 0, false},
        {"uid 0, all open", std::nullopt, std::vector<gve::chestInfo>{chest(true, 8)}, 0, true},
    };
    for (const auto& c : cases) {
        if (c.windowChest) {
            GVE::GVEInfo = gve::GVEInfo{};
            GVE::GVEInfo->chest_id = *c.windowChest;
        } else {
            GVE::GVEInfo.reset();
        }
        GVE::chestInfoList = c.chests;
        EXPECT_EQ(GVE::hasRewardByUid(c.uid), c.expected) << c.name;
    }
}

// Needs records untouched since the start: the table above ends with a one-chest list held, which
// would fail the third check if it carried over. A progress query without a record gives an empty
// optional.
TEST(GveQueries, StartUpRecords) {
    EXPECT_FALSE(GVE::GVEInfo.has_value());
    EXPECT_FALSE(GVE::progressInfo.has_value());
    EXPECT_FALSE(GVE::chestInfoList.has_value());
    EXPECT_EQ(GVE::rankGuild.vsn, 0);
    EXPECT_TRUE(GVE::rankServer.rank_list.empty());
    EXPECT_FALSE(GVE::myGuildRankInfo.has_value());
    EXPECT_FALSE(GVE::getProgressById(1).has_value());
}

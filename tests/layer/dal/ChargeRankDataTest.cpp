// Recharge-ranking data over loopback TCP: the state update, the list and own-amount replies, the version
// and the anonymity switch.
#include "ModelScenario.h"

#include "dal/ChargeRank.h"

#include <limits>

using protocol::WireType;

// Closing and opening times reach the client as seconds left, measured from the server clock
// handed to chargeRankState, and the client adds its own clock to them. The two clocks therefore
// never need to agree.
TEST_F(ModelScenario, StateUpdateSetsTheTimesAndEmptiesTheListWithoutAnEvent) {
    connectAndLogin();
    int fired = 0;
    ChargeRank::evtChargeRankInfosUpdate.attachRaw([&] { ++fired; });
    // The listener goes in before the request, so both events of one refresh are counted. Later
    // checks compare against this base of 2.
    ChargeRank::refreshChargeRankInfos();
    waitUntil("fired == 2", [&] { return fired == 2; }); // the list, then the own amount
    ASSERT_EQ(ChargeRank::getChargeRankInfos().size(), 3u);
    const uint16_t vsn = ChargeRank::_vsn;

    // This refers to the server's own record, so the edits below go into the push. Each field gets
    // a different number, so values stored in the wrong field would show.
    auto& c = player().chargeRank;
    c.openAt = serverClock + 30;
    c.closeAt = serverClock + 600;
    c.retainAfterEnd = 77;
    c.rewardLimit = 1234;
    pushToClient(protocol::SC_CHARGERANKING_STATE_UPDATE, server::packets::chargeRankState(c, serverClock));
    barrier();
    // Still 2, so the push itself raised no event. A view that shows the list is not told here
    // that it became empty.
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(ChargeRank::getChargeRankInfos().empty());
    // closeAt was serverClock + 600, and the client holds localClock + 600: only the difference of
    // 600 seconds crosses the wire.
    EXPECT_EQ(ChargeRank::_closeTime, localClock + 600);
    EXPECT_EQ(ChargeRank::_closeLeftTime, 600);
    EXPECT_EQ(ChargeRank::_openLeftTime, 30);
    EXPECT_EQ(ChargeRank::_retainTimeAfterEnd, 77);
    EXPECT_EQ(ChargeRank::_rewardLimit, 1234u);
    // Read much later, the opening delay is still as received.
    localClock += 1000;
    EXPECT_EQ(ChargeRank::_openLeftTime, 30);
    // The next request still carries the version of the emptied list.
    driver->clearTrace();
    // The trace is cleared first because back() must be the line of this request. It is read with
    // no wait in between, so the request has to be traced within the call.
    ChargeRank::refreshChargeRankInfos();
    EXPECT_EQ(trace().back(), "send CS_CHARGE_RANK_LIST(" + std::to_string(vsn) + ")");
}

TEST_F(ModelScenario, StateUpdateWithAClosingNoClockCanHoldIsAnErrorAndChangesNothing) {
    connectAndLogin();
    const int64_t closeBefore = ChargeRank::_closeTime;
    const uint32_t limitBefore = ChargeRank::_rewardLimit;
    auto& c = player().chargeRank;
    // With 0 passed as the clock below, the time left is the whole int64 maximum, and adding a
    // positive local clock to it would overflow.
    c.closeAt = std::numeric_limits<int64_t>::max();
    // A second field changes in the same push. If the handler stored fields before it had checked
    // the closing time, the limit would come out one higher and the last check would fail.
    c.rewardLimit = limitBefore + 1;
    pushToClient(protocol::SC_CHARGERANKING_STATE_UPDATE, server::packets::chargeRankState(c, 0));
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("seconds until closing out of range"), std::string::npos) << errors[0];
    EXPECT_EQ(ChargeRank::_closeTime, closeBefore);
    EXPECT_EQ(ChargeRank::_rewardLimit, limitBefore);
}

TEST_F(ModelScenario, ListReplyReplacesTheListInWireOrder) {
    connectAndLogin();
    driver->clearTrace();
    ChargeRank::refreshChargeRankInfos();
    // Version 0 goes out while no list has been received yet.
    EXPECT_EQ(trace().back(), "send CS_CHARGE_RANK_LIST(0)");
    int fired = 0;
    ChargeRank::evtChargeRankInfosUpdate.attachRaw([&] { ++fired; });
    waitUntil("fired == 2", [&] { return fired == 2; });
    const auto& want = player().chargeRank;
    const auto& got = ChargeRank::getChargeRankInfos();
    EXPECT_EQ(ChargeRank::_vsn, want.vsn);
    ASSERT_EQ(got.size(), want.entries.size());
    // Entries are compared by index, so the right entries in another order fail too. The size
    // check before the loop keeps the index in range.
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].rank, want.entries[i].rank);
        EXPECT_EQ(got[i].chargeNum, want.entries[i].chargeNum);
        EXPECT_EQ(got[i].chargeTimes, want.entries[i].chargeTimes);
        EXPECT_EQ(got[i].userId, want.entries[i].userId);
        EXPECT_EQ(got[i].userName, want.entries[i].userName);
        EXPECT_EQ(got[i].isAnonymous, want.entries[i].isAnonymous);
        ASSERT_EQ(got[i].dropItems.size(), want.entries[i].dropItems.size());
        // Reading [0] needs at least one drop item in every entry of the scenario's list, since
        // the check above only compares the two sizes and would accept 0 and 0.
        EXPECT_EQ(got[i].dropItems[0].count, want.entries[i].dropItems[0].count);
    }

    // An empty list reply: empty list, new version, the event.
    pushToClient(protocol::SC_CHARGE_RANK_LIST_RESPONSE, {{WireType::USHORT, 41}, {WireType::USHORT, 0}});
    barrier();
    // The body was version 41 followed by a count of 0, so an empty reply is a valid one and
    // replaces both version and list.
    EXPECT_TRUE(ChargeRank::getChargeRankInfos().empty());
    EXPECT_EQ(ChargeRank::_vsn, 41);
    // Up from 2 by one only: a refresh brings a list and an own amount, while this push was a list
    // reply alone.
    EXPECT_EQ(fired, 3);
}

// A list reply whose count claims more entries than follow is an error and stores nothing: the held version
// and list stay together, and the next request names the list that is held.
TEST_F(ModelScenario, ListReplyCutShortKeepsTheHeldVersionAndList) {
    connectAndLogin();
    int fired = 0;
    ChargeRank::evtChargeRankInfosUpdate.attachRaw([&] { ++fired; });
    ChargeRank::refreshChargeRankInfos();
    waitUntil("fired == 2", [&] { return fired == 2; });
    const uint16_t vsn = ChargeRank::_vsn;
    const auto held = ChargeRank::getChargeRankInfos().size();
    // With an empty list to begin with, a list wrongly cleared by the broken reply would look the
    // same as one that was kept.
    ASSERT_GT(held, 0u);

    // Three entries claimed, one sent.
    const protocol::Body cut{{WireType::USHORT, vsn + 5}, {WireType::USHORT, 3},   {WireType::UINT, 1u},
                             {WireType::UINT, 900u},      {WireType::UINT, 2u},    {WireType::UINT, 10001u},
                             {WireType::STRING, "one"},   {WireType::BOOL, false}, {WireType::USHORT, 0}};
    // The single entry is complete, down to its drop item count of 0, so reading first fails at
    // the second entry. A handler that stored values as it read them would by then hold version
    // vsn + 5 and one new entry.
    pushToClient(protocol::SC_CHARGE_RANK_LIST_RESPONSE, cut);
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(ChargeRank::_vsn, vsn);
    EXPECT_EQ(ChargeRank::getChargeRankInfos().size(), held);
    driver->clearTrace();
    ChargeRank::refreshChargeRankInfos();
    EXPECT_EQ(trace().back(), "send CS_CHARGE_RANK_LIST(" + std::to_string(vsn) + ")");
}

TEST_F(ModelScenario, OwnAmountReplyChangesTheAmountAloneAndFiresTheSameEvent) {
    connectAndLogin();
    ChargeRank::refreshChargeRankInfos();
    int fired = 0;
    ChargeRank::evtChargeRankInfosUpdate.attachRaw([&] { ++fired; });
    waitUntil("fired == 2", [&] { return fired == 2; });
    const auto before = ChargeRank::getChargeRankInfos().size();
    // Three numbers make up the body, and the second, 650, is the amount checked below.
    pushToClient(protocol::SC_CHARGE_RANK_MY_RANK,
                 {{WireType::UINT, 4u}, {WireType::UINT, 650u}, {WireType::UINT, 2u}});
    barrier();
    // List and own amount share this event, so a listener cannot tell from it which of the two
    // changed.
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(ChargeRank::_chargeNum, 650u);
    EXPECT_EQ(ChargeRank::getChargeRankInfos().size(), before);
}

TEST_F(ModelScenario, AnonymitySwitchReachesTheServer) {
    auto& p = player();
    // The player's own entry has to be on the server before the switch, because the switch changes
    // the entry as well as the player's setting. Being pushed last, it is the one back() reads
    // below.
    p.chargeRank.entries.push_back({4, 700, 1, p.character.uid, kUser, false, {}});
    connectAndLogin();
    const uint16_t vsn = p.chargeRank.vsn;
    ChargeRank::setIsAnonymous(true);
    EXPECT_EQ(trace().back(), "send CS_CHARGE_RANK_VISIABLE(1)");
    // The checks that follow read the server's record directly, so the request must have been
    // handled there first.
    awaitRequests(protocol::CS_CHARGE_RANK_VISIABLE);
    EXPECT_TRUE(p.chargeRank.anonymous);
    EXPECT_TRUE(p.chargeRank.entries.back().isAnonymous);
    // A changed name display counts as a new list version, although no entry was added or removed.
    EXPECT_EQ(p.chargeRank.vsn, vsn + 1);
    // Nothing comes back for the switch itself.
    EXPECT_TRUE(errors.empty());
}

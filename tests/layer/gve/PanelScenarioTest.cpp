// The guild raid panel inside the simulated guild window, against the simulated server over loopback:
//
//   running scene (main city)
//   └── guild window (native, full window; its close button top right, outside the panel)
//       └── GVEPanel (tag 638)
//           ├── left: name, raid bar, countdown, reward box, [Open], [Damage Ranking], [To the Shop]
//           └── right: [map] attempts [+], boss grid (2 x 3), attack tip, [Attack] / "Raid Completed"
#include "RaidScenario.h"

#include "dal/Character.h"
#include "ui/TipBox.h"
#include "ui/gve/RewardTip.h"

#include "server/ModelPackets.h"

using protocol::SC_GVE_OPEN_WINDOW_RESPONSE;

namespace {
// The server's times in these tests count in seconds, so one kHour ahead of the clock reads
// 01:00:00 in the countdown.
constexpr int64_t kHour = 3600;
} // namespace

// With the window reply held back, the panel can be observed between joining the guild window and
// its first build. That state has to be stable: both requests go out once, ticks add none, and no
// child is created until the reply comes.
TEST_F(RaidScenario, PanelAsksForTheWindowThenTheChestsAndDrawsNothingBeforeTheReply) {
    // The hold has to be in place before the panel opens, otherwise the reply could build the
    // panel before the empty state is checked.
    server->holdReplies(SC_GVE_OPEN_WINDOW_RESPONSE);
    driver->clearTrace();
    engine::NodePtr guild = game->openGuildRaidPanel();
    // The chest list is the second of the two requests, so once it has arrived the window request
    // has arrived too and the exact list can be compared.
    awaitRequests(protocol::CS_GVE_CHEST_LIST);
    barrier();
    auto panel = std::dynamic_pointer_cast<GVEPanel>(guild->getChildByTag(GVEPanel::TAG));
    // This has to stop the test on failure, because the lines below dereference the panel.
    ASSERT_TRUE(panel);
    EXPECT_EQ(sent(), (std::vector<std::string>{"send CS_GVE_OPEN_WINDOW()", "send CS_GVE_CHEST_LIST()"}));
    driver->advance(3); // the tick does nothing without a window record
    EXPECT_FALSE(panel->isInit);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(sent().size(), 2u);

    server->releaseReplies(SC_GVE_OPEN_WINDOW_RESPONSE);
    waitUntil("the first build", [&] { return panel->isInit; });
    EXPECT_EQ(panel->getNameLabel()->getString(), "Goblin Warren");
    EXPECT_EQ(panel->getRaidBar()->getCaption()->getString(), "100 %"); // nothing taken yet
    EXPECT_EQ(panel->getAttemptsLabel()->getString(), "Remaining Attempts: 3");
    ASSERT_EQ(panel->monsterList.size(), 3u);
    EXPECT_TRUE(panel->monsterList[0]->selected);
    EXPECT_EQ(panel->monsterList[0]->getHpBar()->getCaption()->getString(), "100 %"); // a fresh boss is full
    EXPECT_EQ(panel->getAttackTipLabel()->getString(),
              "You can win 10 Guild Honor after you attack. Your Guild Wealth will be increased by 50 after you "
              "defeat all enemies.");
    EXPECT_EQ(panel->getCountdownLabel()->getString(), ""); // until the first tick
    EXPECT_FALSE(Alert::indicator());
}

// The panel picks its line by comparing two times: the challenge countdown when the settle time
// comes before the next refresh, otherwise the refresh time. An attack is refused for time when
// the refresh is strictly nearer, so equal times show the refresh line and still let the attack
// through. For example, kHour + 125 is 3725 seconds, shown as 01:02:05. Hours are not folded into
// days, so 25 hours reads 25:00:00.
TEST_F(RaidScenario, CountdownShowsTheNearerTimeAndAskesEverySecondWhileATimeIsZero) {
    auto panel = openPanel();
    auto& g = player().gve;
    struct Case {
        int64_t settle, next;
        const char* line;
        bool attackRefused;
    } cases[] = {
        {kHour, 2 * kHour, "Challenge Countdown: 01:00:00", false},
        {kHour + 125, kHour + 125, "Refresh Time Left: 01:02:05", false}, // equal: the refresh, and no refusal
        {2 * kHour, kHour, "Refresh Time Left: 01:00:00", true},
        {25 * kHour, 26 * kHour, "Challenge Countdown: 25:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g.settleAt = serverClock + c.settle;
        g.nextAt = serverClock + c.next;
        g.nowCount = 0; // an attack that passes the time rule stops at the attempts
        refreshWindow();
        // The line is written by a tick of one second, so slightly more than a second has to pass
        // before the new record shows.
        driver->advance(1.05);
        EXPECT_EQ(panel->getCountdownLabel()->getString(), c.line);
        driver->tap(panel->getAttackButton());
        // With no attempts left, both outcomes refuse the attack, and the toast tells which rule
        // answered. The time rule comes first: the third case has no attempts either, yet it
        // reports the wait of 01:00:00.
        EXPECT_EQ(toastText(), c.attackRefused
                                   ? "The challenge has ended today. Wait 01:00:00 to start a new challenge."
                                   : "There aren't enough challenge attempts.");
    }
    // The refresh time reached: one window request a tick, the line unchanged, until a reply moves it on.
    server->holdReplies(SC_GVE_OPEN_WINDOW_RESPONSE);
    // The last case left the refresh 26 hours ahead, so moving the local clock by 26 hours brings
    // it to zero. The held reply keeps it there, since a new record would give the panel new times
    // and end the repeated requests.
    const std::string line = panel->getCountdownLabel()->getString();
    const size_t before = sentCount("CS_GVE_OPEN_WINDOW");
    localClock += 26 * kHour;
    // Three whole ticks fit into 3.05 seconds, and the extra 0.05 keeps rounding in the steps from
    // losing the third.
    driver->advance(3.05);
    EXPECT_EQ(sentCount("CS_GVE_OPEN_WINDOW") - before, 3u);
    EXPECT_EQ(panel->getCountdownLabel()->getString(), line);
}

// The number sent is the zero-based position of the selected cell, so picking monsterList[1] sends
// CS_GVE_ATTACK(1). The window is closed by the server's battle start, through the bridge, and the
// handler for it has to be gone afterwards.
TEST_F(RaidScenario, AttackSendsTheBossIndexAndTheBattleStartClosesTheGuildWindowOnce) {
    auto panel = openPanel();
    traceBridgeIds({ScriptFunType::CLOSE_GUILD_WINDOW});
    driver->tap(panel->monsterList[1]->getBackground());
    EXPECT_TRUE(panel->monsterList[1]->selected);
    EXPECT_FALSE(panel->monsterList[0]->selected);
    // Clearing after the selection leaves the trace with nothing but what the attack itself
    // causes.
    driver->clearTrace();
    driver->tap(panel->getAttackButton());
    waitUntil("the guild window to close", [&] { return !game->isWindowOpen(WindowsType::WINDOWS_GUILD); });
    barrier();
    // A handler still attached would add a second CLOSE_GUILD_WINDOW line, which the exact
    // comparison below would catch.
    pushToClient(protocol::SC_GAME_START); // a later battle start finds no handler left
    barrier();
    EXPECT_EQ(trace(), (std::vector<std::string>{"send CS_GVE_ATTACK(1)", "bridge CLOSE_GUILD_WINDOW()"}));
}

TEST_F(RaidScenario, NoAttemptsLeftToastsForTheDefaultTimeAndSendsNothing) {
    // The count is set before the panel opens so that the first window reply already carries it.
    player().gve.nowCount = 0;
    auto panel = openPanel();
    driver->clearTrace();
    driver->tap(panel->getAttackButton());
    EXPECT_EQ(toastText(), "There aren't enough challenge attempts.");
    // A toast lives for a fade in, its display time and a fade out. The two checks sit 0.1 seconds
    // before and after that end, so a lifetime that is wrong in either direction fails.
    driver->advance(Alert::FADE_SECONDS * 2 + Alert::DEFAULT_MESSAGE_SECONDS - 0.1);
    EXPECT_TRUE(Alert::toast());
    driver->advance(0.2);
    EXPECT_FALSE(Alert::toast());
    EXPECT_TRUE(sent().empty());
}

// The ring marks a chest the player can still claim: the raid is cleared, the player holds none,
// and at least one is closed. A list that has not arrived counts as claimable, while a list that
// arrived empty does not.
TEST_F(RaidScenario, ChestRingFollowsTheClearAndTheChestList) {
    // Table: cleared, chests made, the player's own chest, every chest open, the list held back; the ring.
    struct Case {
        const char* name;
        bool clear;
        uint32_t chests;
        bool mine, allOpen, holdList;
        bool ring;
    } cases[] = {
        {"not cleared", false, 5, false, false, false, false},
        {"cleared, no list held yet", true, 5, false, false, true, true},
        {"cleared, closed chests", true, 5, false, false, false, true},
        {"cleared, own chest taken", true, 5, true, false, false, false},
        {"cleared, every chest open", true, 3, false, true, false, false},
        {"cleared, no chest at all", true, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chest list belongs to the model and outlives the guild window. Without this reset,
        // the case with the held list would judge the list of the case before.
        GVE::chestInfoList.reset();
        auto& p = player();
        server::resetGveWaves(p.gve);
        p.gve.chestId = 0;
        p.gve.chestCount = c.chests;
        // The chest count goes in before the clear, and the own chest and the open flags are set
        // after it, so they apply to the raid as the clear leaves it.
        if (c.clear) server::clearGveRaid(p);
        if (c.mine) p.gve.chestId = 1;
        if (c.allOpen)
            for (auto& chest : p.gve.chests) chest.is_open = true;
        if (c.holdList) server->holdReplies(protocol::SC_GVE_CHEST_LIST_RESPONSE);
        auto panel = openPanel();
        EXPECT_EQ(panel->btnEffect != nullptr, c.ring);
        if (panel->btnEffect) {
            EXPECT_GT(panel->btnEffect->getNumberOfRunningActions(), 0u);
        }
        EXPECT_EQ(panel->getHasPassLabel()->isVisible(), c.clear);
        EXPECT_EQ(panel->getAttackButton()->isVisible(), !c.clear);
        // Releasing here keeps the hold from leaking into the next case, which expects its list to
        // arrive.
        if (c.holdList) server->releaseReplies(protocol::SC_GVE_CHEST_LIST_RESPONSE);
        barrier();
        game->closeWindow(WindowsType::WINDOWS_GUILD);
    }
}

TEST_F(RaidScenario, ShopRewardTipAndItsSlotsCallTheNativeGame) {
    auto panel = openPanel();
    traceBridgeIds({ScriptFunType::OPEN_GUILD_MALL_BY_TYPE, ScriptFunType::CREATE_ITEM_TIP});
    driver->clearTrace();
    driver->tap(panel->getShopButton());
    driver->tap(panel->getRewardBox());
    auto tip = awaitWindow<RewardTip>("the reward tip");
    EXPECT_EQ(tip->getNameLabel()->getString(), "Warren Chest");
    ASSERT_EQ(tip->getSlots().size(), 3u); // raid 1 drops three items
    EXPECT_EQ(tip->getSlots()[0]->m_tplid, 20001);
    driver->tap(tip->getSlots()[0]->getIcon());
    ASSERT_TRUE(game->itemTip());
    const auto lines = bridgeLines();
    // The size is asserted first because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "bridge OPEN_GUILD_MALL_BY_TYPE(1)");
    // The node's printed identity differs from run to run, so the line is matched by its beginning
    // and by the item id at its end.
    EXPECT_EQ(lines[1].rfind("bridge CREATE_ITEM_TIP(node<", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(", 20001)"), std::string::npos) << lines[1];
}

// Each purchase passes two checks, the client's against the wallet it last received and the
// server's against its own wallet and daily limit. Giving the two sides different balances shows
// which check stopped it.
TEST_F(RaidScenario, BuyingAnAttempt) {
    // Table: what the player does in the box, the wallets (client as the server last sent it, server now),
    // the day's purchases; what goes out and the toast.
    struct Case {
        const char* name;
        bool confirm;
        uint32_t clientDiamonds, serverDiamonds, bought, limit;
        bool sends;
        const char* toast;
        const char* attempts;
    } cases[] = {
        {"cancel", false, 100, 100, 0, 5, false, "", "Remaining Attempts: 3"},
        {"client short", true, 10, 100, 0, 5, false, "", "Remaining Attempts: 3"},
        {"server short", true, 100, 10, 0, 5, true, "Not enough Kestri", "Remaining Attempts: 3"},
        {"over the limit", true, 100, 100, 5, 5, true, "Not enough Kestri", "Remaining Attempts: 3"},
        {"bought", true, 100, 100, 2, 5, true, "Attempt purchased!", "Remaining Attempts: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& p = player();
        p.gve.nowCount = 3;
        p.gve.buyCount = c.bought;
        p.gve.buyLimit = c.limit;
        p.character.wallet.diamond = c.clientDiamonds;
        p.character.wallet.diamondBind = 0;
        // The push has to come before the server's balance changes. In "server short" the client
        // is told 100 and the server then drops to 10, so the client lets the request out and the
        // server refuses it.
        pushToClient(protocol::SC_WALLET_UPDATE, server::packets::wallet(p.character.wallet));
        p.character.wallet.diamond = c.serverDiamonds;
        auto panel = openPanel();
        traceBridgeIds({ScriptFunType::GET_COST_BY_KEY, ScriptFunType::TIP_RESOURCES_BY_TYPE});
        driver->clearTrace();
        driver->tap(panel->getAddButton());
        auto box = awaitWindow<TipBox>("the purchase box");
        const uint32_t price = protocol::gveAttemptCost(c.bought);
        EXPECT_EQ(box->getMessageLabel()->getString(),
                  "Do you want to consume " + std::to_string(price) + " Kestri to purchase one Guild raid attempt?");
        driver->tap(c.confirm ? box->confirmBtn : box->cancleBtn);
        barrier();
        if (c.sends) {
            awaitRequests(protocol::CS_GVE_BUY_COUNT);
            waitUntil("the toast", [&] { return !toastText().empty(); });
            barrier();
        }
        // The price query comes first in every case, since the box needs it for its text. A client
        // that is short then gets the native resource tip instead of a request.
        std::vector<std::string> want = {"bridge GET_COST_BY_KEY(45, " + std::to_string(c.bought) + ") -> " +
                                         std::to_string(price)};
        if (std::string(c.name) == "client short") want.push_back("bridge TIP_RESOURCES_BY_TYPE(1)");
        if (c.sends) want.push_back("send CS_GVE_BUY_COUNT()");
        EXPECT_EQ(trace(), want);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(panel->getAttemptsLabel()->getString(), c.attempts);
        if (std::string(c.name) == "bought") {
            EXPECT_EQ(p.character.wallet.diamond, 100 - price); // charged as quoted
        }
        // Requests are counted across cases, so an earlier purchase would satisfy the next case's
        // wait too soon.
        server->clearRequests();
        game->closeWindow(WindowsType::WINDOWS_GUILD);
        for (auto& b : windowsOf<TipBox>()) b->removeFromParent();
        // A toast left over from this case would end the next case's wait for one before the
        // server has answered.
        Alert::message("");
    }
}

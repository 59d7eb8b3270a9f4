// The damage ranking window, opened from the raid panel's Damage Ranking button:
//
//   RankListWindow: title, tabs [guild | server] on the inner background, one RankList layer per tab
//   (rows of RankListItem: badge or number, head, name, guild, [reward], damage), footer with own rank,
//   own highest damage and (server tab) own reward with the honour icon
// The reward brackets are this test's own: {1, 3, 500} and {4, 10, 200}.
#include "RaidScenario.h"

#include "dal/TemplateDbBuilder.h"
#include "ui/gve/RankListWindow.h"

#include "server/ModelPackets.h"

#include <fstream>

namespace {
constexpr uint8_t kGuild = protocol::toWire(protocol::GVERangeType::guild);
constexpr uint8_t kServer = protocol::toWire(protocol::GVERangeType::server);

class RankScenario : public RaidScenario {
protected:
    void prepareTemplates() override {
        const auto dir = root_ / "templates";
        std::filesystem::create_directories(dir);
        for (const auto& e : std::filesystem::directory_iterator(std::string(GL_RES_DIR) + "/templates"))
            std::filesystem::copy_file(e.path(), dir / e.path().filename());
        std::ofstream(dir / "gvereward.xml", std::ios::trunc)
            << "<gverewards>"
               "<reward rank_min=\"1\" rank_max=\"3\"><items><item tplid=\"30003\" count=\"500\"/></items></reward>"
               "<reward rank_min=\"4\" rank_max=\"10\"><items><item tplid=\"30002\" count=\"200\"/></items></reward>"
               "</gverewards>";
        TemplateDbBuilder::buildFromDirectory(writable(), dir.string());
    }

    std::shared_ptr<RankListWindow> openRanking() {
        auto panel = openPanel();
        driver->clearTrace();
        driver->tap(panel->getRankButton());
        auto w = awaitWindow<RankListWindow>("the damage ranking");
        const size_t rows = player().gve.guildRank.entries.size();
        waitUntil("the guild rows", [&] { return w->getGuildList()->getListView()->getItems().size() == rows; });
        barrier();
        return w;
    }
    void pushMyRank(uint8_t kind, uint32_t rank, uint32_t damage) {
        pushToClient(protocol::SC_GVE_RANGE_FETCH_RESPONSE_MYSELF, {{protocol::WireType::BYTE, kind},
                                                                    {protocol::WireType::UINT, Character::info.uid},
                                                                    {protocol::WireType::UINT, damage},
                                                                    {protocol::WireType::UINT, rank}});
        barrier();
    }
};
} // namespace

TEST_F(RankScenario, TabsAskWithTheHeldVersionAndRowsShowBadgesThenNumbers) {
    server::seedGveRankings(player(), 12, 30);
    auto w = openRanking();
    driver->tap(w->getTabs()->getItems()[1]->getButton());
    waitUntil("the server rows", [&] { return w->getServerList()->getListView()->getItems().size() == 30; });
    driver->tap(w->getTabs()->getItems()[1]->getButton()); // the selected tab takes no taps
    driver->tap(w->getTabs()->getItems()[0]->getButton());
    awaitRequests(protocol::CS_GVE_RANGE_FETCH, 3);
    barrier();
    const std::string g = std::to_string(kGuild), s = std::to_string(kServer);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "send CS_GVE_RANGE_FETCH(0," + g + ")", "send CS_GVE_RANGE_FETCH(0," + s + ")",
                          "send CS_GVE_RANGE_FETCH(" + std::to_string(GVE::rankGuild.vsn) + "," + g + ")"}));
    EXPECT_GT(GVE::rankGuild.vsn, 0);
    EXPECT_TRUE(w->getGuildList()->isVisible());
    EXPECT_FALSE(w->getServerList()->isVisible());

    const auto& rows = w->getServerList()->getListView()->getItems();
    auto row = [&](size_t i) { return std::static_pointer_cast<RankListItem>(rows[i]); };
    for (size_t i : {0u, 1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(row(i)->getBadge()->isVisible());
        EXPECT_FALSE(row(i)->getRankNumber()->isVisible());
        EXPECT_TRUE(row(i)->getBadge()->getSpriteFrame());
    }
    EXPECT_TRUE(row(3)->getRankNumber()->isVisible());
    EXPECT_EQ(row(3)->getRankNumber()->getString(), "4");
    EXPECT_FALSE(row(3)->getBadge()->isVisible());
    // Server rows carry the reward of their rank; guild rows none.
    EXPECT_EQ(row(6)->getRewardLabel()->getString(), "200");
    EXPECT_EQ(row(10)->getRewardLabel()->getString(), "0");
    auto guildRow = std::static_pointer_cast<RankListItem>(w->getGuildList()->getListView()->getItems()[0]);
    EXPECT_FALSE(guildRow->getRewardLabel());
    // Every profession and gender has its head frame.
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(row(i)->getHead()->getSpriteFrame()) << i;
}

TEST_F(RankScenario, FooterShowsTheOwnRankOfTheReplysKind) {
    auto w = openRanking();
    // The player has dealt no damage: not ranked.
    EXPECT_EQ(w->getMyRankLabel()->getString(), "No Ranking Info");
    EXPECT_FALSE(w->getMyRewardLabel()->isVisible());
    driver->tap(w->getTabs()->getItems()[1]->getButton());
    awaitRequests(protocol::CS_GVE_RANGE_FETCH, 2);
    barrier();
    struct Case {
        uint8_t kind;
        uint32_t rank;
        const char* shownRank;
        const char* reward; // "" when the reward is hidden (guild kind)
    } cases[] = {
        {kServer, 7, "7", "200"}, {kServer, 11, "11", "0"},
        {kServer, 2, "2", "500"}, {kServer, GVE::kNoRank, "No Ranking Info", "0"},
        {kGuild, 3, "3", ""}, // arrives while the server tab is selected: the footer turns to the guild kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        pushMyRank(c.kind, c.rank, 4321);
        EXPECT_EQ(w->getMyRankLabel()->getString(), c.shownRank);
        EXPECT_EQ(w->getMyDamageLabel()->getString(), "4321");
        EXPECT_EQ(w->getMyRewardLabel()->isVisible(), *c.reward != 0);
        EXPECT_EQ(w->getHonorIcon()->isVisible(), *c.reward != 0);
        if (*c.reward) {
            EXPECT_EQ(w->getMyRewardLabel()->getString(), c.reward);
        }
    }
}

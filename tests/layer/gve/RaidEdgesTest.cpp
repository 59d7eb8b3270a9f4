// Edges of the raid panel: frames the cache lacks, the server's numbers at their limits, a price that is not
// a number and a window record naming a raid without a template.
//
//   guild window ─ GVEPanel: raid bar, boss cells (boss sprite, health bar), [+], reward box ─> RewardTip
#include "RaidScenario.h"

#include "ui/TipBox.h"
#include "ui/gve/RankListWindow.h"
#include "ui/gve/RewardTip.h"

#include "server/ModelPackets.h"

#include "engine/SpriteFrameCache.h"

TEST_F(RaidScenario, MissingFramesLeaveTheirSpritesEmpty) {
    auto panel = openPanel();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("scene/game/boss/boss2.png");
    refreshWindow();
    ASSERT_EQ(panel->monsterList.size(), 3u);
    EXPECT_TRUE(panel->monsterList[0]->getBoss()->getSpriteFrame());
    EXPECT_FALSE(panel->monsterList[1]->getBoss()->getSpriteFrame());

    // A row whose profession has no head frame, and a rank without a badge frame.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("ui/guild/0ST.png");
    auto row = RankListItem::create(protocol::GVERangeType::server);
    gve::rankEntry e;
    e.rank = 1;
    e.profession = 9;
    row->setInfo(&e);
    EXPECT_TRUE(row->getBadge()->isVisible());
    EXPECT_FALSE(row->getBadge()->getSpriteFrame());
    EXPECT_FALSE(row->getHead()->getSpriteFrame());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RaidScenario, ServerNumbersBeyondTheirRangesDrawClampedAndNeverWrap) {
    auto panel = openPanel();
    // Table: the raid's progress and the first wave's id and health as the server sends them.
    struct Case {
        uint32_t total, waveId, health;
        const char* raidBar;
        const char* hpBar;
        bool firstSelected;
    } cases[] = {
        {150, 0, 250, "0 %", "100 %", true},          // more taken than there is; health above full
        {0, 0xFFFFFFFFu, 40, "100 %", "40 %", false}, // a wave id whose boss number does not fit: no boss matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raidBar);
        auto& g = player().gve;
        g.totalProgress = c.total;
        g.waves[0].wave_id = c.waveId;
        g.waves[0].progress = c.health;
        pushToClient(protocol::SC_GVE_PROGRESS_INFO, server::packets::gveProgress(player()));
        barrier();
        EXPECT_EQ(panel->getRaidBar()->getCaption()->getString(), c.raidBar);
        ASSERT_FALSE(panel->monsterList.empty());
        EXPECT_EQ(panel->monsterList[0]->getHpBar()->getCaption()->getString(), c.hpBar);
        EXPECT_EQ(panel->monsterList[0]->selected, c.firstSelected);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RaidScenario, APriceThatIsNoNumberIsAnErrorAndNothingIsAsked) {
    auto panel = openPanel();
    game->overrideAnswer(ScriptFunType::GET_COST_BY_KEY, native::BridgeValue(std::string("twenty")));
    driver->clearTrace();
    driver->tap(panel->getAddButton());
    barrier();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("attempt price is not a number"), std::string::npos) << errors[0];
    EXPECT_TRUE(windowsOf<TipBox>().empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(RaidScenario, ARaidWithoutATemplateLeavesTheRewardTipEmpty) {
    auto panel = openPanel();
    player().gve.gveId = 99; // no such raid template
    refreshWindow();
    driver->tap(panel->getRewardBox());
    auto tip = awaitWindow<RewardTip>("the reward tip");
    EXPECT_EQ(tip->getNameLabel()->getString(), "");
    EXPECT_EQ(tip->getDescriptionLabel()->getString(), "");
    EXPECT_TRUE(tip->getSlots().empty());
    EXPECT_EQ(panel->getNameLabel()->getString(), "Goblin Warren"); // the panel keeps its last build
    EXPECT_TRUE(errors.empty());
}

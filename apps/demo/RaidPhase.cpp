// Phase: the guild raid and the ranking windows, the same player after the tutorial. The game opens its guild
// window with the raid panel; the driver attacks a boss until it falls, then (the guild having beaten the
// raid) opens the reward tip, the purchase box, the chest picker with a claim, both pages of the target
// list and the damage ranking of 5,000 players scrolled; then the game opens the recharge ranking and the
// driver its help. One snapshot of each.
#include "Demo.h"

#include "dal/GVE.h"
#include "ui/LinkLabel.h"
#include "ui/TipBox.h"
#include "ui/chargeRank/ChargeRankWindow.h"
#include "ui/gve/ChestWindow.h"
#include "ui/gve/GVEPanel.h"
#include "ui/gve/ListWindow.h"
#include "ui/gve/RankListWindow.h"
#include "ui/gve/RewardTip.h"
#include "ui/help/HelpWindow.h"

#include "server/ModelPackets.h"

#include "engine/Scene.h"

#include <stdexcept>

namespace demo {

namespace {

template <class W> std::shared_ptr<W> topWindow(Demo& demo) {
    std::shared_ptr<W> found;
    for (const auto& c : demo.game.scene()->getChildren())
        if (auto w = std::dynamic_pointer_cast<W>(c)) found = w;
    return found;
}

template <class W> std::shared_ptr<W> awaitWindow(Demo& demo, const std::string& what) {
    std::shared_ptr<W> w;
    demo.driver.waitUntil(
        what, [&] { return (w = topWindow<W>(demo)) != nullptr; }, kNetworkFrameBound);
    demo.driver.advance(0.8); // pop-ups and toasts settle
    return w;
}

GVEPanelPtr openPanel(Demo& demo, int replies) {
    engine::NodePtr guild = demo.game.openGuildRaidPanel();
    GVEPanelPtr panel;
    int seen = 0;
    GVE::evtEnterGVE.attachRaw([&seen](const gve::GVEInfo&) {
        ++seen;
        return false;
    });
    demo.driver.waitUntil(
        "the raid panel",
        [&] {
            panel = std::dynamic_pointer_cast<GVEPanel>(guild->getChildByTag(GVEPanel::TAG));
            return panel && panel->isInit && seen >= replies && GVE::chestInfoList.has_value();
        },
        kNetworkFrameBound);
    demo.driver.advance(1.1); // the countdown's first tick
    return panel;
}

void attackUntilTheFirstBossFalls(Demo& demo) {
    for (int i = 0; i < 2; ++i) {
        GVEPanelPtr panel = openPanel(demo, 1);
        demo.driver.tap(panel->getAttackButton());
        demo.driver.waitUntil(
            "the battle to start", [&] { return !demo.game.isWindowOpen(WindowsType::WINDOWS_GUILD); },
            kNetworkFrameBound);
        demo.out << "attacked " << panel->monsterList[0]->monsterInfo.name.value_or("") << "\n";
    }
}

} // namespace

void playGuildRaid(Demo& demo) {
    server::PlayerState& player = demo.server.player(demo.options.user);
    player.gve.chestCount = 8;
    player.gve.clearList = {1, 2};
    server::seedGveRankings(player, 40, 5000);
    demo.game.enterMainCity();

    GVEPanelPtr panel = openPanel(demo, 1);
    demo.snapshot("raid_01_panel.png");
    demo.game.closeWindow(WindowsType::WINDOWS_GUILD);

    attackUntilTheFirstBossFalls(demo);
    panel = openPanel(demo, 1);
    if (!panel->monsterList[0]->isKilled()) throw std::runtime_error("the first boss did not fall");
    demo.snapshot("raid_02_boss_killed.png");
    demo.game.closeWindow(WindowsType::WINDOWS_GUILD);

    // The rest of the guild beats the raid.
    demo.server.exec([&] { server::clearGveRaid(player); });
    panel = openPanel(demo, 1);
    if (!panel->btnEffect) throw std::runtime_error("no ring on the Open button after the clear");
    demo.driver.advance(0.35);
    demo.snapshot("raid_03_all_clear.png");

    demo.driver.tap(panel->getRewardBox());
    auto tip = awaitWindow<RewardTip>(demo, "the reward tip");
    demo.snapshot("raid_04_reward_tip.png");
    tip->close();

    demo.driver.tap(panel->getAddButton());
    auto box = awaitWindow<TipBox>(demo, "the purchase box");
    demo.snapshot("raid_05_buy_box.png");
    demo.driver.tap(box->cancleBtn);

    demo.driver.tap(panel->getOpenButton());
    auto picker = awaitWindow<ChestWindow>(demo, "the chest picker");
    demo.driver.tap(picker->chestList[2]->getBox());
    demo.driver.waitUntil(
        "the claimed chest", [&] { return picker->chestList[2]->boxInfo.is_open; }, kNetworkFrameBound);
    demo.driver.advance(3.5); // the claim's toast has gone
    demo.snapshot("raid_06_chest_picker.png");
    demo.out << "claimed chest " << picker->chestList[2]->boxInfo.chest_id << "\n";
    picker->close();

    demo.driver.tap(panel->getMapButton());
    auto list = awaitWindow<ListWindow>(demo, "the target list");
    demo.snapshot("raid_07_target_list_page1.png");
    demo.driver.tap(list->getPageBar()->getDot(2));
    demo.driver.advance(0.6);
    demo.snapshot("raid_08_target_list_page2.png");
    list->close();

    demo.driver.tap(panel->getRankButton());
    auto ranking = awaitWindow<RankListWindow>(demo, "the damage ranking");
    demo.driver.tap(ranking->getTabs()->getItems()[1]->getButton());
    demo.driver.waitUntil(
        "5,000 server rows", [&] { return ranking->getServerList()->getListView()->getItems().size() >= 5000; },
        kNetworkFrameBound);
    ranking->getServerList()->getListView()->jumpToPercentVertical(0.04f);
    demo.driver.advance(0.2);
    demo.snapshot("raid_09_damage_ranking.png");
    ranking->close();
    demo.game.closeWindow(WindowsType::WINDOWS_GUILD);

    demo.game.openChargeRankWindow();
    auto charge = awaitWindow<ChargeRankWindow>(demo, "the recharge ranking");
    demo.driver.tap(std::static_pointer_cast<LinkLabel>(charge->getHelpLink())->getButton());
    awaitWindow<HelpWindow>(demo, "the help window");
    demo.snapshot("raid_10_recharge_and_help.png");
    demo.out << "raid windows shown\n";
}

} // namespace demo

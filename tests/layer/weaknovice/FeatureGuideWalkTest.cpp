// Every feature guide of the building-open, follow-up and workshop families walked through the simulated game
// as a player would: the guide request goes into the native queue, the driver taps each highlight rectangle
// (anywhere on a bubble-only step, the card anywhere), confirms the melt and drags the star where the guide
// waits for them. Asserted per row: the native controls that got taps are the ones the guide leads through
// (consumed taps reach none), the done flag went out twice (once by a card that sets it itself), one finish
// report with the request's message, and afterwards the queue is free, no guide is left and a tap reaches a
// native control again.
#include "GuideFixture.h"

#include "ui/novice/HighLightMask.h"
#include "ui/weaknovice/WeakNoviceBase.h"

#include "driver/GuideWalk.h"

#include "engine/Scene.h"

#include <functional>

namespace {

using W = WindowsType;
using T = Novice::WeakNoviceType;
using protocol::BuildingType;

template <class N> size_t countShown(const engine::NodePtr& node) {
    if (!node) return 0;
    size_t n = std::dynamic_pointer_cast<N>(node) && node->isRunning() ? 1 : 0;
    for (const auto& c : node->getChildren()) n += countShown<N>(c);
    return n;
}

class FeatureGuideWalk : public guidetest::GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        game.enterMainCity();
        clearTrace();
    }
    size_t flagsSent(int type) {
        std::string line = "send CS_GUIDE_SET_FLAG(" + std::to_string(type) + ")";
        size_t n = 0;
        for (const auto& l : sent()) n += l == line;
        return n;
    }
};

struct WalkRow {
    const char* name;
    int requestType;
    int flagType;
    size_t flagCount;
    std::vector<std::string> taps; // native controls reached, in order
    std::function<void(sim::NativeGame&)> setup{};
    bool checksNothing = false; // runs again on every request, its flag set or not
};

TEST_F(FeatureGuideWalk, EveryGuideLeadsThroughItsControls) {
    const std::vector<WalkRow> rows = {
        {"tech",
         10,
         10,
         2,
         {"building_institute", "building_menu_enter", "WINDOWS_TECH_goldItem", "WINDOWS_TECH_UPGRADE_upgrade"}},
        {"arena", 4, 4, 2, {"building_arena", "WINDOWS_ARENA_info", "WINDOWS_ARENA_challenge"}},
        {"goddess",
         34,
         34,
         2,
         {"building_goddess", "WINDOWS_GODDESS_pillageItem", "WINDOWS_GODDESS_PILLAGE_firstPillage"}},
        {"maze", 16, 16, 2, {"building_maze", "WINDOWS_MAZE_start"}},
        {"tower",
         30,
         30,
         2,
         {"building_mazinger_tower", "WINDOWS_SUBJECT_melt", "WINDOWS_SUBJECT_itemsMelt", "WINDOWS_SUBJECT_meltItem",
          "WINDOWS_SUBJECT_confirmMelt", "WINDOWS_SUBJECT_unactiveBall"}},
        {"nest", 37, 37, 2, {"building_nest"}},
        {"reward hall", 22, 22, 2, {"building_reward_hall"}},
        {"slave", 24, 24, 2, {"building_farm"}},
        {"warehouse", 8, 8, 2, {"building_warehouse", "WINDOWS_UPGRADE_upgrade"}},
        // The card first: the direct route is told apart by its own type's report.
        {"friend, card", 19, 19, 1, {"menu_FRIEND", "WINDOWS_FRIEND_tabAdd", "WINDOWS_FRIEND_allAdd"}},
        {"friend, direct", 20, 20, 2, {"menu_FRIEND", "WINDOWS_FRIEND_tabAdd", "WINDOWS_FRIEND_allAdd"}},
        {"horoscope, card",
         18,
         18,
         2,
         {"menu_HOROSCOPE", "WINDOWS_HOROSCOPE_item0", "WINDOWS_HOROSCOPE_pick", "WINDOWS_HOROSCOPE_starFortune",
          "WINDWOS_FORTUNE_star1010"}},
        {"alchemy, card", 6, 6, 2, {"menu_GOLD", "WINDOWS_FUNCTION_gold", "WINDOWS_MARKET_GOLD_start"}},
        {"soul, card", 17, 17, 2, {"menu_GOLD", "WINDOWS_FUNCTION_soul", "WINDOWS_MARKET_SOUL_start"}},
        {"scratch, card",
         33,
         33,
         2,
         {"WINDOWS_FUNCTION_scratch"},
         [](sim::NativeGame& g) { g.openWindow(W::WINDOWS_FUNCTION); }},
        {"make equip",
         15,
         15,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_tabMake", "WINDOWS_WORKSHOP_make0_level0", "WINDOWS_WORKSHOP_make0_level1",
          "WINDOWS_WORKSHOP_make3_level2", "WINDOWS_WORKSHOP_product", "WINDOWS_WORKSHOP_close"}},
        {"make necklace",
         38,
         38,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_tabMake", "WINDOWS_WORKSHOP_make0_level0", "WINDOWS_WORKSHOP_make0_level1",
          "WINDOWS_WORKSHOP_make1_level2", "WINDOWS_WORKSHOP_product", "WINDOWS_WORKSHOP_close"}},
        {"make stone",
         9,
         9,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_tabMake", "WINDOWS_WORKSHOP_make1_level0", "WINDOWS_WORKSHOP_make1_level1",
          "WINDOWS_WORKSHOP_make0_level2", "WINDOWS_WORKSHOP_product", "WINDOWS_WORKSHOP_tabInlay"}},
        {"inlay",
         7,
         7,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_tabInlay", "WINDOWS_WORKSHOP_inlayItem", "WINDOWS_WORKSHOP_putIn",
          "WINDOWS_WORKSHOP_gem", "WINDOWS_WORKSHOP_putIn"}},
        {"strengthen",
         3,
         3,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_strengthItem", "WINDOWS_WORKSHOP_strengthPutIn",
          "WINDOWS_WORKSHOP_strength", "WINDOWS_WORKSHOP_strength", "WINDOWS_WORKSHOP_strength"}},
        {"wash",
         12,
         12,
         2,
         {"menu_WORKSHOP", "WINDOWS_WORKSHOP_tabWash", "WINDOWS_WORKSHOP_washItem", "WINDOWS_WORKSHOP_washPutIn",
          "WINDOWS_WORKSHOP_wash"}},
        {"upgrade army",
         0,
         0,
         2,
         {"menu_ARMY", "WINDOWS_ARMY_barrackUpgrade", "WINDOWS_ARMY_barrackUpgrade", "WINDOWS_ARMY_close"}},
        {"upgrade army and build",
         39,
         39,
         2,
         // Each loop: its step asks (true), then the taps get true, true, false: three taps reach the button.
         {"WINDOWS_VIP_close", "building_barrack", "building_menu_upgrade", "WINDOWS_UPGRADE_upgrade",
          "WINDOWS_UPGRADE_upgrade", "WINDOWS_UPGRADE_upgrade", "WINDOWS_UPGRADE_close", "menu_ARMY",
          "WINDOWS_ARMY_swordsman", "WINDOWS_ARMY_barrackUpgrade", "WINDOWS_ARMY_barrackUpgrade",
          "WINDOWS_ARMY_barrackUpgrade", "WINDOWS_ARMY_tabArmy"},
         [](sim::NativeGame& g) {
             for (ScriptFunType id : {ScriptFunType::HAS_CONTINUE_UPGRADE_ARMY_BUILD,
                                      ScriptFunType::HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN}) {
                 auto asked = std::make_shared<int>(0);
                 // The step's own question, then one per tap.
                 g.overrideAnswer(id, [asked](const native::BridgeArgs&) { return native::BridgeValue(++*asked < 4); });
             }
         }},
        // The description step's area lies right of the swordsman item, over no control.
        {"swordsman", 27, 27, 2, {"menu_ARMY", "WINDOWS_ARMY_barrackUpgrade", "WINDOWS_ARMY_tabArmy"}},
        {"quest icon", 1, 1, 2, {"menu_FUNCTION_TYPE_QUESTION", "WINDOWS_QUEST_go"}},
        {"activity", 25, 25, 2, {"menu_FUNCTION_TYPE_STORY", "WINDOWS_STORY_tabActivity", "WINDOWS_STORY_activeItem"}},
        {"mercenary", 23, 23, 2, {"menu_ARMY", "WINDOWS_ARMY_tabMercenary"}},
        {"mercenary 30", 35, 35, 2, {"menu_ARMY", "WINDOWS_ARMY_tabMercenary"}},
        {"mercenary 50", 36, 36, 2, {"menu_ARMY", "WINDOWS_ARMY_tabMercenary"}},
        {"sweep",
         14,
         14,
         2,
         {"main_quest_entry", "WINDOWS_STORY_sweep", "WINDOWS_SWEEP_starSweep", "WINDOWS_SWEEP_speedUp"},
         {},
         true},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        game.enterMainCity();
        d->step(2);
        if (row.setup) row.setup(game);
        size_t tapsBefore = game.tappedControls().size();
        clearTrace();
        std::string message = std::string("walk:") + row.name;
        size_t reportsBefore = game.messageQueue().finishReports().size();
        game.requestGuide(row.requestType, message);
        driver::walkGuideRequest(*d);
        EXPECT_EQ(game.messageQueue().finishReports().size(), reportsBefore + 1) << "one report per request";
        std::vector<std::string> all = game.tappedControls();
        std::vector<std::string> taps(all.begin() + static_cast<long>(tapsBefore), all.end());
        EXPECT_EQ(taps, row.taps);
        EXPECT_EQ(flagsSent(row.flagType), row.flagCount);
        EXPECT_EQ(game.messageQueue().finishReports().back(), native::BridgeValue(message));
        expectQueueFree();
        EXPECT_EQ(countShown<WeakNoviceBase>(director->getRunningScene()), 0u);
        EXPECT_EQ(countShown<HighLightMask>(director->getRunningScene()), 0u);
        game.closeAllWindows();
        size_t before = game.tappedControls().size();
        d->tap(game.menuButton(FunctionOpenType::ARMY));
        EXPECT_EQ(game.tappedControls().size(), before + 1) << "a tap reaches the native game again";
        game.closeAllWindows();
    }
    // Each request again: the guide is done and skips, sending its flag once (a card sends none) and its report.
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(std::string("again: ") + row.name);
        if (row.setup) row.setup(game);
        clearTrace();
        size_t reports = game.messageQueue().finishReports().size();
        game.requestGuide(row.requestType, "again");
        driver::walkGuideRequest(*d);
        bool card = row.flagCount == 1 || std::string(row.name).find("card") != std::string::npos;
        EXPECT_EQ(flagsSent(row.flagType), row.checksNothing ? row.flagCount : card ? 0u : 1u);
        EXPECT_EQ(game.messageQueue().finishReports().size(), reports + 1);
        EXPECT_EQ(countShown<HighLightMask>(director->getRunningScene()), 0u);
        expectQueueFree();
        game.closeAllWindows();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace

namespace {

// The friend card hands over to a friend guide that the native game counts as shown: the guide ends inside
// its show, and the card still ends, reports and lets the queue go on.
TEST_F(FeatureGuideWalk, FriendCardWhoseGuideIsDoneAlreadyStillCompletes) {
    game.setGuideShown(20, true);
    game.requestGuide(19, "friend card, guide done");
    driver::walkGuideRequest(*d);
    EXPECT_EQ(game.messageQueue().finishReports().back(), native::BridgeValue("friend card, guide done"));
    EXPECT_EQ(flagsSent(19), 1u) << "the card's own flag";
    EXPECT_EQ(flagsSent(20), 1u) << "the skipped guide's finish";
    EXPECT_EQ(countShown<HighLightMask>(director->getRunningScene()), 0u);
    expectQueueFree();
    std::vector<std::string> taps = game.tappedControls();
    EXPECT_EQ(std::count(taps.begin(), taps.end(), "menu_FRIEND"), 0);
}

} // namespace

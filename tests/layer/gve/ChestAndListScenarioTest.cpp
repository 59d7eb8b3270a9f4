// The chest picker and the raid target list, opened from the raid panel:
//
//   GVEPanel ── [Open] ──(chest list reply)──> ChestWindow: countdown, 4-column grid of ChestItem in a
//                                              280-high scroll view with its scroll bar
//            ── [map]  ──> ListWindow: page view (3 cards a page), tick box per raid card, page bar
#include "RaidScenario.h"

#include "dal/Guild.h"
#include "ui/gve/ChestWindow.h"
#include "ui/gve/ListWindow.h"

#include "server/ModelPackets.h"

namespace {
engine::Vec2 centreOf(const engine::NodePtr& n) {
    const engine::Size s = n->getContentSize();
    return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}
} // namespace

TEST_F(RaidScenario, ChestPickerClaimsOnATapButNotOnADragAndOnlyOnce) {
    auto& p = player();
    p.gve.chestCount = 8;
    server::clearGveRaid(p);
    auto panel = openPanel();
    driver->clearTrace();
    driver->tap(panel->getOpenButton());
    auto picker = awaitWindow<ChestWindow>("the chest picker");
    ASSERT_EQ(picker->chestList.size(), 8u);
    EXPECT_EQ(sent(), (std::vector<std::string>{"send CS_GVE_CHEST_LIST()"})); // the picker opened on its reply
    // 8 chests: 3 rows of 4 in a view 280 high, so the grid scrolls.
    EXPECT_GT(picker->getScrollView()->getInnerContainerSize().height, ChestWindow::VIEW_HEIGHT);
    driver->advance(1.05);
    EXPECT_EQ(picker->getCountdownLabel()->getString(), "Remaining Time:20:00:00");

    // A drag that starts and ends on closed boxes scrolls and claims nothing.
    driver->clearTrace();
    const engine::Vec2 from = centreOf(picker->chestList[4]->getBox());
    driver->drag(from, from + engine::Vec2(0, 70));
    driver->step(30);
    barrier();
    EXPECT_TRUE(sent().empty());

    // A tap claims; the server follows with a new list, which the cells take.
    picker->getScrollView()->jumpToTop();
    picker->svBar->refresh();
    driver->tap(picker->chestList[1]->getBox());
    waitUntil("the claimed chest to show open", [&] { return picker->chestList[1]->boxInfo.is_open; });
    barrier();
    EXPECT_EQ(sent(), (std::vector<std::string>{"send CS_GVE_SELECT_CHEST_ID(2)"}));
    EXPECT_EQ(toastText(), "You calimed the Chest!");
    EXPECT_EQ(picker->chestList[1]->getOwnerLabel()->getString(), Character::info.nickname);
    EXPECT_TRUE(picker->chestList[1]->getSlot()->isVisible()); // the first drop of the chest
    EXPECT_EQ(picker->chestList[1]->getSlot()->m_tplid, 20001);
    EXPECT_FALSE(picker->chestList[1]->getBox()->isTouchEnabled());

    // Holding a chest: the next tap only toasts.
    driver->clearTrace();
    driver->tap(picker->chestList[2]->getBox());
    barrier();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(toastText(), "You have claimed the Chest.");
}

TEST_F(RaidScenario, TargetListPagesLocksAndTheChairmansTick) {
    auto& p = player();
    p.gve.clearList = {1, 2}; // raid 4 waits for raid 3; raid 5 needs guild level 5 (the guild is level 3)
    auto panel = openPanel();
    driver->tap(panel->getMapButton());
    auto list = awaitWindow<ListWindow>("the target list");

    // Five raids: a page of three and a page of two, a dot for each.
    ASSERT_EQ(list->getPageView()->getPages().size(), 2u);
    EXPECT_EQ(list->getPageView()->getPages()[1]->getChildrenCount(), 2u);
    EXPECT_EQ(list->getPageBar()->getDotCount(), 2u);
    ASSERT_EQ(list->_boxList.size(), 5u);
    auto box = [&](int id) { return list->_boxList[static_cast<size_t>(id - 1)].box; };
    auto locked = [&](int id) { return list->_boxList[static_cast<size_t>(id - 1)].locked; };
    EXPECT_EQ((std::vector<bool>{locked(1), locked(2), locked(3), locked(4), locked(5)}),
              (std::vector<bool>{false, false, false, true, true}));
    auto cardTexts = [&](int id) {
        std::vector<std::string> texts;
        for (const auto& c : list->getCard(id)->getChildren())
            if (auto t = std::dynamic_pointer_cast<engine::ui::Text>(c)) texts.push_back(t->getString());
        return texts;
    };
    EXPECT_EQ(cardTexts(4).back(), "Clear the last raid first.");
    EXPECT_EQ(cardTexts(5).back(), "Guild Lvl 5 required.");
    EXPECT_FALSE(box(5)->isVisible());
    EXPECT_TRUE(box(1)->isSelected()); // tomorrow's raid as the window record holds it
    EXPECT_FALSE(box(2)->isSelected());

    // Table: who taps, which box; what is sent and how the ticks end up.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int tap;
        std::vector<std::string> sends;
        std::vector<bool> ticks; // raids 1 to 3
        const char* toast;
    } cases[] = {
        {"chairman picks raid 2", [] {}, 2, {"send CS_GVE_CHANGE_TARGET(2)"}, {false, true, false}, ""},
        {"chairman taps the ticked box", [] {}, 2, {}, {false, true, false}, ""},
        {"a member",
         [] { Guild::info.chairmanId = 4242; },
         3,
         {},
         {false, true, false},
         "Only the Guild Master is able to set the targets. "},
        {"chairman not known yet",
         [] { Guild::info.chairmanId.reset(); },
         3,
         {},
         {false, true, false},
         "Only the Guild Master is able to set the targets. "},
        {"server refuses",
         [&] {
             Guild::info.chairmanId = Character::info.uid;
             player().gve.refuseChangeTarget = true;
         },
         3,
         {"send CS_GVE_CHANGE_TARGET(3)"},
         {true, false, false},
         ""}, // back to the record's pick
    };
    size_t picks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Alert::message("");
        driver->clearTrace();
        driver->tap(box(c.tap));
        picks += c.sends.size();
        awaitRequests(protocol::CS_GVE_CHANGE_TARGET, picks); // then its answer comes before the barrier's
        barrier();
        EXPECT_EQ(sent(), c.sends);
        EXPECT_EQ((std::vector<bool>{box(1)->isSelected(), box(2)->isSelected(), box(3)->isSelected()}), c.ticks);
        EXPECT_EQ(toastText(), c.toast);
    }
}

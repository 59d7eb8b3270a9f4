// The recharge ranking window, opened by the native game through its hook, and the help window:
//
//   ChargeRankWindow: title, "Left Time: " hh:mm:ss (green, red at 0), the reward limit remark, three
//   ChargeRankItem rows (rank icon, amount, name, reward slots), [tick box] "Anonymous", own amount, ?Guide
//   HelpWindow (plain layer over it): rich text from ids 13 and 14 in a 430 x 200 view, [Confirm]
#include "RaidScenario.h"

#include "ui/chargeRank/ChargeRankWindow.h"
#include "ui/LinkLabel.h"
#include "ui/help/HelpWindow.h"

#include "server/ModelPackets.h"

namespace {
class ChargeScenario : public RaidScenario {
protected:
    std::shared_ptr<ChargeRankWindow> openCharge() {
        game->openChargeRankWindow();
        auto w = awaitWindow<ChargeRankWindow>("the recharge ranking window");
        return w;
    }
    // Pushes the event's state as the server holds it now (the login pushed it once).
    void pushState() {
        pushToClient(protocol::SC_CHARGERANKING_STATE_UPDATE,
                     server::packets::chargeRankState(player().chargeRank, serverClock));
        barrier();
    }
    static std::string colourOf(const engine::ui::TextPtr& t) {
        const auto c = t->getTextColor();
        return c.r == ChargeRankWindow::GREEN.r && c.g == ChargeRankWindow::GREEN.g ? "green"
               : c.r == ChargeRankWindow::RED.r && c.g == ChargeRankWindow::RED.g   ? "red"
                                                                                    : "other";
    }
};
} // namespace

TEST_F(ChargeScenario, AsksAtOpenAtTheOpeningEveryFiveMinutesAndNeverAfterClosing) {
    driver->clearTrace();
    auto w = openCharge();
    // The event is open (its opening time passed): the one-shot asks a frame or two after the set-up.
    driver->step(3);
    awaitRequests(protocol::CS_CHARGE_RANK_LIST, 2);
    EXPECT_EQ(sentCount("CS_CHARGE_RANK_LIST"), 2u);
    driver->advance(ChargeRankWindow::REFRESH_SECONDS * 2 + 1);
    EXPECT_EQ(sentCount("CS_CHARGE_RANK_LIST"), 4u);
    w->close();
    driver->advance(600);
    barrier();
    EXPECT_EQ(sentCount("CS_CHARGE_RANK_LIST"), 4u);
}

TEST_F(ChargeScenario, TimeLeftCountsDownFromTheSetUpAndTurnsRedAtZero) {
    auto& c = player().chargeRank;
    c.closeAt = serverClock + 2 * 3600;
    pushState();
    auto w = openCharge();
    EXPECT_EQ(w->_lblCloseLeftTime->getString(), "02:00:00");
    EXPECT_EQ(colourOf(w->_lblCloseLeftTime), "green");
    localClock += 3600; // the countdown counts its own ticks, not the clock
    driver->advance(1.05);
    EXPECT_EQ(w->_lblCloseLeftTime->getString(), "01:59:59");
    w->close();

    c.closeAt = serverClock + 2;
    localClock -= 3600;
    pushState();
    w = openCharge();
    driver->advance(2.05);
    EXPECT_EQ(w->_lblCloseLeftTime->getString(), "00:00:00");
    EXPECT_EQ(colourOf(w->_lblCloseLeftTime), "red");
    EXPECT_EQ(w->getRemarkLabel()->getString(), "No rewards with recharge less than 500 kestri");
}

TEST_F(ChargeScenario, RowsShowTheFirstThreeAndThePlayersEntryTicksTheAnonymousBox) {
    auto& c = player().chargeRank;
    c.entries.push_back(c.entries.back());
    c.entries.back().userName = "Fourth";
    c.entries[1].userId = Character::info.uid; // the player, anonymous
    c.entries[1].isAnonymous = true;
    c.entries[2].userId = 0; // anonymous but without a user: the name shows
    c.entries[2].isAnonymous = true;
    c.myChargeNum = 6400;
    driver->clearTrace();
    auto w = openCharge();
    waitUntil("the list", [&] { return ChargeRank::getChargeRankInfos().size() == 4; });
    barrier();
    ASSERT_EQ(w->_items.size(), 3u);
    EXPECT_EQ(w->_items[0]->getNameLabel()->getString(), "Ysolde");
    EXPECT_EQ(w->_items[1]->getNameLabel()->getString(), "Anonymous");
    EXPECT_EQ(w->_items[2]->getNameLabel()->getString(), "Tomas");
    EXPECT_EQ(w->_items[0]->getAmountLabel()->getString(), "12000");
    EXPECT_EQ(w->_items[0]->_rewardIcons.size(), 2u);
    EXPECT_EQ(w->_lblMyChargeNum->getString(), "Current recharge: 6400");
    EXPECT_TRUE(w->_cbIsAnonymous->isVisible());
    EXPECT_TRUE(w->_cbIsAnonymous->isSelected());

    // Setting the box in a redraw sent nothing; unticking sends the switch, then a list request.
    const size_t lists = sentCount("CS_CHARGE_RANK_LIST");
    EXPECT_EQ(sentCount("CS_CHARGE_RANK_VISIABLE"), 0u);
    driver->clearTrace();
    driver->tap(w->_cbIsAnonymous);
    awaitRequests(protocol::CS_CHARGE_RANK_LIST, lists + 1);
    barrier();
    const auto s = sent();
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], "send CS_CHARGE_RANK_VISIABLE(0)");
    EXPECT_EQ(s[1].rfind("send CS_CHARGE_RANK_LIST(", 0), 0u);
    EXPECT_FALSE(w->_cbIsAnonymous->isSelected());
    EXPECT_EQ(w->_items[1]->getNameLabel()->getString(), "Brenna");
}

TEST_F(ChargeScenario, HelpWindowLoadsTheRulesAsNativeRichText) {
    auto w = openCharge();
    traceBridgeIds({ScriptFunType::CREATE_RICH_TXT, ScriptFunType::RICH_TXT_LOAD_TXT});
    driver->clearTrace();
    auto link = std::static_pointer_cast<LinkLabel>(w->getHelpLink());
    driver->tap(link->getButton());
    auto help = awaitWindow<HelpWindow>("the help window");
    const auto lines = bridgeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("bridge CREATE_RICH_TXT(425, 0) -> node<", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("bridge RICH_TXT_LOAD_TXT(node<", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("{text[fc:255,255,255][fs:18]}"), std::string::npos);
    // The rules are taller than the view: they start at its top and scroll.
    const auto& rich = help->getRichText();
    EXPECT_GT(rich->getContentSize().height, HelpWindow::VIEW.height);
    EXPECT_FLOAT_EQ(rich->getPositionY(), 0);
    EXPECT_EQ(help->getScrollView()->getInnerContainerSize().height, rich->getContentSize().height);
    driver->tap(help->getConfirmButton());
    EXPECT_TRUE(windowsOf<HelpWindow>().empty());
}

// The native rich text grows to the height of its text: a text of one short line is less high than the view,
// so it is moved up to the view's top and the view has nothing to scroll.
TEST_F(ChargeScenario, AShortHelpTextStartsAtTheTopOfTheViewAndStaysThere) {
    constexpr float kLine = 26;
    game->overrideAnswer(ScriptFunType::RICH_TXT_LOAD_TXT, [](const native::BridgeArgs& args) {
        engine::NodePtr rich = args.at(0).asNode();
        auto line = engine::Label::createWithSystemFont("Recharge to enter.", "", 18);
        line->setAnchorPoint(engine::Vec2());
        rich->addChild(line);
        rich->setContentSize(engine::Size(rich->getContentSize().width, kLine));
        return native::BridgeValue();
    });
    auto w = openCharge();
    traceBridgeIds({ScriptFunType::CREATE_RICH_TXT, ScriptFunType::RICH_TXT_LOAD_TXT});
    driver->clearTrace();
    driver->tap(std::static_pointer_cast<LinkLabel>(w->getHelpLink())->getButton());
    auto help = awaitWindow<HelpWindow>("the help window");
    const auto lines = bridgeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("bridge CREATE_RICH_TXT(425, 0) -> node<", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("bridge RICH_TXT_LOAD_TXT(node<", 0), 0u) << lines[1];

    const auto& rich = help->getRichText();
    const auto& view = help->getScrollView();
    ASSERT_EQ(rich->getContentSize(), engine::Size(HelpWindow::TEXT_WIDTH, kLine));
    EXPECT_FLOAT_EQ(rich->getPositionY(), HelpWindow::VIEW.height - kLine);
    // The view's inner container is the view itself: the text's top is the view's top.
    EXPECT_EQ(view->getInnerContainerSize(), HelpWindow::VIEW);
    auto topOfText = [&] { return rich->convertToWorldSpace(engine::Vec2(0, kLine)).y; };
    const float topOfView = view->convertToWorldSpace(engine::Vec2(0, HelpWindow::VIEW.height)).y;
    EXPECT_FLOAT_EQ(topOfText(), topOfView);
    // A drag moves it (the view bounces) and it springs back to the top.
    const engine::Vec2 mid = view->convertToWorldSpace(engine::Vec2(HelpWindow::VIEW.width / 2, 100));
    driver->drag(mid, mid + engine::Vec2(0, 60));
    driver->advance(1);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_FLOAT_EQ(topOfText(), topOfView);
}

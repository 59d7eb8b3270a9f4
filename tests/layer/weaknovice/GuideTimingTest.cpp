// Timing and geometry of single guides through the simulated game: the tower's melt event heard only in its
// wait step, the dress-equip hand-off and its 2.0 s end, the gem guide's report inside the inlay-tab touch,
// the horoscope's drag arguments, the friend guide at window scale 0.5, and the pixels of two veils.
#include "StepGuideFixture.h"

#include "ui/weaknovice/BuildingOpenTech.h"
#include "ui/weaknovice/NoviceFriend.h"

namespace {

using F = ScriptFunType;
using W = WindowsType;
using guidetest::findShown;
using native::BridgeArgs;
using native::BridgeValue;

class GuideTimingTest : public guidetest::StepGuideFixture {};

// The same native confirmation is given in three places: in step 4, in the waiting step 5 and
// after step 6. Only the second may move the guide on.
TEST_F(GuideTimingTest, TheMeltEventIsHeardOnlyInItsWaitStep) {
    playUntilStep(30, "melt", 4);
    game.confirmMelt(); // in step 4: unseen
    d->advance(1);
    EXPECT_EQ(lastStep(), 4);
    d->tapHighlightedTarget(); // the item: step 5, the wait, starts at once
    EXPECT_EQ(lastStep(), 5);
    d->tap(game.windowControl(W::WINDOWS_SUBJECT, "confirmMelt")); // the native confirmation fires the event
    // Brackets the delay after the event: still step 5 after 0.4 s, step 6 after 0.6 s.
    d->advance(0.4);
    EXPECT_EQ(lastStep(), 5);
    d->advance(0.2);
    EXPECT_EQ(lastStep(), 6);
    // An unchanged record count shows that the late event drew no further step.
    size_t drawn = records.size();
    game.confirmMelt(); // after step 6: nothing
    d->advance(1);
    EXPECT_EQ(records.size(), drawn);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(GuideTimingTest, DressEquipHandOffBeforeTheCloseButtonAndTheReport2SecondsLater) {
    playUntilStep(15, "equip", 7);
    std::vector<std::string> tappedAtHandOff;
    // Wraps the native answer: it copies the taps made up to the moment of the hand-off, then lets
    // the game answer as usual.
    game.overrideAnswer(F::WEAKNOVICE_MESSAGE_DRESS_EQUIP, [&](const BridgeArgs& a) {
        tappedAtHandOff = game.tappedControls();
        return game.nativeAnswer(F::WEAKNOVICE_MESSAGE_DRESS_EQUIP, a);
    });
    size_t before = game.tappedControls().size();
    d->tapHighlightedTarget();
    ASSERT_EQ(game.callsOf(F::WEAKNOVICE_MESSAGE_DRESS_EQUIP).size(), 1u);
    // The copy holds as many taps as before the touch, so the close button's tap, the last one in
    // the list afterwards, came later than the hand-off.
    EXPECT_EQ(tappedAtHandOff.size(), before) << "the hand-off comes before the close button has the touch";
    EXPECT_EQ(game.tappedControls().back(), "WINDOWS_WORKSHOP_close");
    // No report after 1.9 s and one after a further 0.2 s puts the end between the two.
    d->advance(1.9);
    EXPECT_EQ(reports(), 0u);
    size_t taps = game.tappedControls().size();
    d->tap(game.menuButton(FunctionOpenType::ARMY)); // swallowed while the guide waits
    EXPECT_EQ(game.tappedControls().size(), taps);
    d->advance(0.2);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(game.callsOf(F::WEAKNOVICE_MESSAGE_DRESS_EQUIP).size(), 1u);
}

TEST_F(GuideTimingTest, GemGuideReportsBeforeTheInlayTabHasTheTouch) {
    playUntilStep(9, "gem", 7);
    // Empty until the finish report is made, so a report that never came is told apart from one
    // that came before the tab's tap.
    std::optional<bool> tabTappedAtReport;
    game.overrideAnswer(F::WEAKNOVICE_MESSAGE_FINISH, [&](const BridgeArgs& a) {
        auto taps = game.tappedControls();
        tabTappedAtReport = std::find(taps.begin(), taps.end(), "WINDOWS_WORKSHOP_tabInlay") != taps.end();
        return game.nativeAnswer(F::WEAKNOVICE_MESSAGE_FINISH, a);
    });
    d->tapHighlightedTarget();
    ASSERT_TRUE(tabTappedAtReport);
    EXPECT_FALSE(*tabTappedAtReport);
    // The guide's end does not swallow the touch: the tab still gets it after the report.
    EXPECT_EQ(game.tappedControls().back(), "WINDOWS_WORKSHOP_tabInlay");
    EXPECT_TRUE(game.findNoviceNode("NOVICE_WORKITEM_PUON_BTN")) << "the tab showed its panel";
}

TEST_F(GuideTimingTest, TheStarDragRunsFromTheSecondStarsMiddleToTheFirsts) {
    playUntilStep(18, "stars", 5);
    // World position of the node's origin plus half its content size; a scale on the node would
    // not be counted in the half size.
    auto middle = [](const engine::NodePtr& n) {
        return n->convertToWorldSpace(engine::Vec2(0, 0)) +
               engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2);
    };
    engine::Vec2 c1 = middle(game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_0_0"));
    engine::Vec2 c2 = middle(game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_10_10"));
    auto drags = game.callsOf(F::ARMY_PLAY_NOVICE_DRAG);
    ASSERT_EQ(drags.size(), 1u);
    const BridgeArgs& a = drags[0].args;
    ASSERT_EQ(a.size(), 7u);
    EXPECT_TRUE(a[0].isNode());
    // After the node come the start, the second star's middle, and then the end, the first star's
    // middle.
    EXPECT_EQ(BridgeArgs(a.begin() + 1, a.end()), (BridgeArgs{c2.x, c2.y, c1.x, c1.y, false, 0}));
    // The highlight is placed from the first star alone: with c1 at (300, 400) it would span x 250
    // to 950 and y 320 to 520.
    EXPECT_EQ(records.back().rect, engine::Rect(c1.x - 50, c1.y - 80, 700, 200));
}

// The button is 160 by 50 in its own units. At scale 0.5 the highlight shrinks to 80 by 25 and its
// middle lies at (40, 12.5), while the ring keeps the full 160 by 50.
TEST_F(GuideTimingTest, FriendAtHalfScaleHighlightsHalfTheButtonAndRingsItsOwnSize) {
    game.setWindowScale(W::WINDOWS_FRIEND, 0.5f);
    playUntilStep(20, "friend", 3);
    engine::NodePtr button = game.findNoviceNode("NOVICE_FRIEND_ADD_PANEL_ALLADD_BTN");
    engine::Vec2 o = button->convertToWorldSpace(engine::Vec2(0, 0));
    auto guide = findShown<NoviceFriend>(director->getRunningScene());
    ASSERT_TRUE(guide && guide->mask && guide->circle);
    EXPECT_EQ(guide->mask->getRect(), engine::Rect(o.x, o.y, 80, 25));
    EXPECT_EQ(guide->circle->getPosition(), o + engine::Vec2(40, 12.5f));
    const engine::Size frame = guide->circle->getContentSize();
    // The ring's frame is stretched to size, so its content size times its scale gives the size on
    // screen.
    EXPECT_NEAR(frame.width * guide->circle->getScaleX(), 160, 0.5);
    EXPECT_NEAR(frame.height * guide->circle->getScaleY(), 50, 0.5);
    EXPECT_EQ(guide->getLocalZOrder(), 99999);
    // Pixels: clear inside the scaled rectangle, dimmed on the rest of the button.
    auto [inWith, inWithout] = withAndWithout(guide->mask, o + engine::Vec2(20, 6));
    // The two offsets add up to (80, 28), which is above the highlight's height of 25 and so under
    // the veil.
    auto [outWith, outWithout] = withAndWithout(guide->mask, o + engine::Vec2(70, 20) + engine::Vec2(10, 8));
    EXPECT_EQ(inWith.r, inWithout.r);
    EXPECT_LT(outWith.r, outWithout.r);
}

TEST_F(GuideTimingTest, TechStepOneVeilClearsItsRectangleOnTheBuilding) {
    playUntilStep(10, "veil", 1);
    auto guide = findShown<BuildingOpenTech>(director->getRunningScene());
    ASSERT_TRUE(guide && guide->mask);
    const engine::Rect r = guide->mask->getRect();
    // An empty rectangle would have no inside, and the pixel comparison at its middle would mean
    // nothing.
    EXPECT_GT(r.size.width, 0);
    EXPECT_GT(r.size.height, 0);
    // The outer point lies 30 to the left of the rectangle at the same height.
    engine::Vec2 inside(r.getMidX(), r.getMidY()), outside(r.getMinX() - 30, r.getMidY());
    auto [inWith, inWithout] = withAndWithout(guide->mask, inside);
    auto [outWith, outWithout] = withAndWithout(guide->mask, outside);
    EXPECT_EQ(inWith.r, inWithout.r);
    EXPECT_EQ(inWith.g, inWithout.g);
    EXPECT_LT(outWith.r, outWithout.r);
    // Black at 0.3 leaves 70 percent of the colour: a red of 200 becomes 140, give or take 3 for
    // rounding.
    EXPECT_NEAR(outWith.r, outWithout.r * 0.7, 3) << "black at alpha 0.3 over the building";
}

// The report must not depend on the scene the guide was shown in: it comes once, with the
// request's own message, and the queue is released.
TEST_F(GuideTimingTest, SceneReplacedDuringTheHandOffStillReportsOnce) {
    playUntilStep(38, "necklace", 7);
    d->tapHighlightedTarget();
    game.enterMap(1); // the main city goes away during the 2.0 s wait
    // Longer than the wait, so a second report would also have had time to show up.
    d->advance(3);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(game.messageQueue().finishReports().back(), BridgeValue("necklace"));
    expectQueueFree();
}

} // namespace

// Page bar, scroll bar and tabs bound to their controls: dots that follow page turns and turn pages, the
// scroll percentage and thumb along vertical and horizontal tracks (also when there is nothing to scroll),
// and tab selection with its handler and panels.
#include "ui/PageBar.h"
#include "ui/ScrollBar.h"
#include "ui/Tabs.h"

#include "UiFixture.h"

#include "engine/Error.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::CheckBox;
using engine::ui::PageView;
using engine::ui::ScrollView;
using uitest::UiFixture;
using NavigationTest = UiFixture;

// page view 400 x 200 with its corner at (280, 300); the bar 40 below it.
std::shared_ptr<PageView> pages(int count) {
    auto view = PageView::create();
    view->setAnchorPoint({0, 0});
    view->setPosition(280, 300);
    view->setContentSize(Size(400, 200));
    view->setTouchEnabled(true);
    // Pages are empty layouts, since the tests read indices and dots but no page content. A count
    // of 0 gives a view without pages.
    for (int i = 0; i < count; ++i) view->addPage(engine::ui::Layout::create());
    return view;
}

// Collects the selected state of the dots in order. getDot counts from 1, so the loop runs from 1
// to the dot count inclusive and out[0] belongs to dot 1.
std::vector<bool> selection(const PageBarPtr& bar) {
    std::vector<bool> out;
    for (int p = 1; p <= int(bar->getDotCount()); ++p) out.push_back(bar->getDot(p)->isSelected());
    return out;
}

TEST_F(NavigationTest, PageBarShowsOneDotPerPageCentredWithTheCurrentOneSelected) {
    auto view = pages(3);
    scene->addChild(view);
    // Page indices of the view start at 0 while dots and the log text start at 1, so index 1 is
    // "page 2 / 3 " and the second dot. It is set before the bar exists, so the bar has to pick it
    // up at creation.
    view->setCurrentPageIndex(1);
    // Emptying the captured log here ties the page line expected below to the creation of the bar
    // and not to the index change above.
    engine::Log::clearCaptured();
    auto bar = PageBar::create(view);
    bar->setPosition(480, 260);
    scene->addChild(bar);
    EXPECT_TRUE(logged("page 2 / 3 "));
    ASSERT_EQ(bar->getDotCount(), 3u);
    EXPECT_EQ(selection(bar), (std::vector<bool>{false, true, false}));
    const float dot = bar->getDot(1)->getContentSize().width;
    // The row takes the dot width plus 10 per dot and is shifted left by half its length. With
    // dots 20 wide, three of them take 90 and the row starts at -45.
    EXPECT_EQ(bar->getDotRow()->getPositionX(), -(3 * (dot + 10)) / 2);
    // The 5 to the left and 5 to the right of a dot are the 10 added to the dot width in the row
    // length above.
    EXPECT_EQ(bar->getDot(1)->getLayoutParameter()->getMargin(), engine::ui::Margin(5, 0, 5, 0));
    // The dots sit symmetric about the bar's origin.
    const float left = bar->getDot(1)->convertToWorldSpace({0, 0}).x;
    // The left edge of the first dot and the right edge of the last are averaged. With 20 wide
    // dots the row spans 435 to 525, the edges are 440 and 520, and their middle is 480.
    const float right = bar->getDot(3)->convertToWorldSpace({dot, 0}).x;
    EXPECT_FLOAT_EQ((left + right) / 2, 480);

    // A bar binds to a page view and to no other control: a plain layout is refused, and so is a
    // scroll view, although it scrolls too.
    EXPECT_THROW(PageBar::create(engine::ui::Layout::create()), engine::TracedError);
    EXPECT_THROW(PageBar::create(ScrollView::create()), engine::TracedError);
}

TEST_F(NavigationTest, TappingADotTurnsToItsPageAndTheSelectedDotStaysSelected) {
    auto view = pages(3);
    scene->addChild(view);
    auto bar = PageBar::create(view);
    bar->setPosition(480, 260);
    scene->addChild(bar);
    EXPECT_EQ(selection(bar), (std::vector<bool>{true, false, false}));

    tap(worldCentre(bar->getDot(3)));
    EXPECT_EQ(view->getCurrentPageIndex(), 2) << "the view scrolls to the dot's page";
    EXPECT_EQ(selection(bar), (std::vector<bool>{false, false, true}));
    // Half a second lets the page scroll finish. The selection is checked on both sides of it,
    // because events raised during or after the turn must not bring back the old dot.
    director->advance(0.5);
    EXPECT_EQ(selection(bar), (std::vector<bool>{false, false, true})) << "after the turn completes";
    EXPECT_TRUE(logged("page 3 / 3 "));

    // Page 3 is already current, so this tap covers the case where the dot could toggle itself off
    // with no page change to select it again.
    tap(worldCentre(bar->getDot(3)));
    EXPECT_EQ(selection(bar), (std::vector<bool>{false, false, true}));
    // The counter holds touches that got through to what lies below, so 0 means the dots consumed
    // both taps.
    EXPECT_EQ(beneathTouches, 0);

    // Pages added later get their dots at the next page turn, and the row is centred over all of them.
    view->addPage(engine::ui::Layout::create());
    view->addPage(engine::ui::Layout::create());
    // Adding pages alone leaves the bar as it was, so the count stays at 3 until a page turn
    // reaches it.
    EXPECT_EQ(bar->getDotCount(), 3u);
    view->scrollToPage(0);
    director->advance(0.5);
    // Asserted because the lines below index the rebuilt dots. With 20 wide dots the new row is 5
    // x 30 = 150 long and starts at -75.
    ASSERT_EQ(bar->getDotCount(), 5u);
    EXPECT_EQ(selection(bar), (std::vector<bool>{true, false, false, false, false}));
    const float dot = bar->getDot(1)->getContentSize().width;
    EXPECT_EQ(bar->getDotRow()->getPositionX(), -(5 * (dot + 10)) / 2);
}

// scroll view 100 x 200, content 100 x 600 (or as given); the bar beside it.
std::shared_ptr<ScrollView> scroller(ScrollView::Direction d, Size content) {
    auto view = ScrollView::create();
    view->setDirection(d);
    view->setAnchorPoint({0, 0});
    view->setPosition(100, 100);
    // The viewport is longer along its scroll direction. BOTH gets the vertical size, so a content
    // of 600 x 600 exceeds it on both axes.
    view->setContentSize(d == ScrollView::Direction::HORIZONTAL ? Size(200, 100) : Size(100, 200));
    view->setInnerContainerSize(content);
    view->setTouchEnabled(true);
    return view;
}

TEST_F(NavigationTest, VerticalScrollBarFollowsThePositionFromTopToBottom) {
    auto view = scroller(ScrollView::Direction::VERTICAL, Size(100, 600));
    scene->addChild(view);
    auto bar = ScrollBar::create(view);
    scene->addChild(bar);
    // Creation does not take a reading from the view. The percentage is 0 until refresh or a
    // scroll event computes it.
    EXPECT_EQ(bar->getPercent(), 0) << "before the first update";
    bar->refresh();
    // t is the farthest the thumb's centre moves from the track's centre with the thumb still
    // inside the track. A track of 200 and a thumb of 40 give 100 - 20 = 80, so the thumb runs
    // from 80 down to -80.
    const float t = bar->getTrack()->getContentSize().height / 2 - bar->getThumb()->getContentSize().height / 2;
    // With t at 0 the position checks below would hold for a thumb that does not move.
    ASSERT_GT(t, 0.f);
    // min = 200 - 600 = -400, max = 0.
    struct Case {
        // The percentage is (y - min) / (max - min) x 100, rounded down. For -200.4 it is 199.6 /
        // 400 = 49.9, so 49; for -430 it is -30 / 400 = -7.5, so -8, where cutting off the
        // fraction would give -7.
        float y;
        int percent;
    } cases[] = {{-400, 0}, {0, 100}, {-200, 50}, {-200.4f, 49}, {-430, -8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        view->setInnerContainerPosition({0, c.y}); // fires "scrolling"
        EXPECT_EQ(bar->getPercent(), c.percent);
        // The thumb is placed from the whole percentage, not from the raw position: 0 gives t, 50
        // gives 0, 100 gives -t, and -8 gives 1.16 t.
        EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), t - 2 * t * float(c.percent) / 100);
        EXPECT_FLOAT_EQ(bar->getThumb()->getPositionX(), 0);
    }
    EXPECT_GT(bar->getThumb()->getPositionY(), t) << "bounced past the top: above the track";

    // The bottom of the content is shown at y = 0, the upper end of the range, hence 100.
    view->jumpToBottom();
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), -t);
}

TEST_F(NavigationTest, HorizontalScrollBarReads100AtTheLeftEnd) {
    auto view = scroller(ScrollView::Direction::HORIZONTAL, Size(800, 100));
    scene->addChild(view);
    auto bar = ScrollBar::create(view);
    bar->refresh();
    // The view is 200 wide and the content 800, so x runs from -600 to 0. The left end is x = 0,
    // the maximum, which reads 100; the right end is -600 and reads 0.
    EXPECT_EQ(bar->getPercent(), 100);
    const float t = bar->getTrack()->getContentSize().width / 2 - bar->getThumb()->getContentSize().width / 2;
    // The formula of the vertical bar applies along x, t - 2t x percent / 100, so 100 puts the
    // thumb at the left end of the track.
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionX(), -t);
    view->jumpToRight();
    EXPECT_EQ(bar->getPercent(), 0);
    EXPECT_FLOAT_EQ(bar->getThumb()->getPositionX(), t);
}

TEST_F(NavigationTest, ScrollBarWithNothingToScrollReadsZeroAndStaysPut) {
    // One content exactly fills the view, which makes the scroll range 0, and one is shorter than
    // the view. Both must avoid a division by that range.
    for (Size content : {Size(100, 200), Size(100, 150)}) {
        auto view = scroller(ScrollView::Direction::VERTICAL, content);
        scene->addChild(view);
        auto bar = ScrollBar::create(view);
        bar->refresh();
        EXPECT_EQ(bar->getPercent(), 0);
        const float t = bar->getTrack()->getContentSize().height / 2 - bar->getThumb()->getContentSize().height / 2;
        EXPECT_FLOAT_EQ(bar->getThumb()->getPositionY(), t);
        view->setInnerContainerPosition({0, 30}); // a bounce: the reading does not move
        EXPECT_EQ(bar->getPercent(), 0);
        // A division by a zero range would show up here as an infinite or undefined position.
        EXPECT_TRUE(std::isfinite(bar->getThumb()->getPositionY()));
    }
}

TEST_F(NavigationTest, ScrollBarSizeScalesTheWholeBarAndItsKindsAreChecked) {
    auto view = scroller(ScrollView::Direction::VERTICAL, Size(100, 600));
    auto bar = ScrollBar::create(view);
    const Size track = bar->getTrack()->getContentSize();
    bar->setContentSize(track.width * 2, track.height * 3);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 2);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 3);
    // The requested size is turned into a scale on the bar node, so the track keeps its own size
    // and the thumb's travel, computed from it, is unchanged.
    EXPECT_EQ(bar->getTrack()->getContentSize(), track);

    // A list view scrolls too, and its scroll events reach the bar.
    auto list = engine::ui::ListView::create();
    list->setContentSize(Size(100, 100));
    // Five items of 50 make 250 of content in a view of 100, so there is something to scroll.
    for (int i = 0; i < 5; ++i) {
        auto item = engine::ui::Layout::create();
        item->setContentSize(Size(100, 50));
        list->pushBackCustomItem(item);
    }
    auto listBar = ScrollBar::create(list);
    // No refresh is called for this bar, so a reading of 100 can come only from the event raised
    // by the jump.
    list->jumpToBottom();
    EXPECT_EQ(listBar->getPercent(), 100);

    EXPECT_THROW(ScrollBar::create(PageView::create()), engine::TracedError);
    EXPECT_THROW(ScrollBar::create(engine::Node::create()), engine::TracedError);
    auto both = scroller(ScrollView::Direction::BOTH, Size(600, 600));
    // Caught by hand because the message is compared as well as the type. ADD_FAILURE covers the
    // case where create returns normally.
    try {
        ScrollBar::create(both);
        ADD_FAILURE() << "no error";
    } catch (const engine::TracedError& e) {
        EXPECT_STREQ(e.what(), "unspported direction type");
    }
}

// Registers both frames in the shared cache under the names that the tabs are created with, so
// this has to run before Tabs::create. Each frame covers its whole 120 x 44 texture.
void addTabFrames() {
    // Tab frames come with the windows that use them; two plain frames stand in here.
    for (const char* name : {"test/tab_n.png", "test/tab_s.png"}) {
        auto tex = std::make_shared<engine::Texture2D>(engine::Image(120, 44, {90, 60, 30, 255}), name);
        auto frame = engine::SpriteFrame::create(tex, engine::Rect(0, 0, 120, 44));
        frame->name = name;
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
}

TEST_F(NavigationTest, TabsCallTheHandlerBeforeTheSelectedLookAndThePanelSwitch) {
    addTabFrames();
    std::vector<std::string> log;
    // Declared ahead of the create call because the handler captures it by reference. The handler
    // reads tabs->getItems(), so it may run only once the assignment is done.
    TabsPtr tabs;
    auto p1 = engine::Node::create(), p2 = engine::Node::create(), p3 = engine::Node::create();
    tabs = Tabs::create("test/tab_n.png", "test/tab_s.png", {"Guild", "Server"}, [&](int index) {
        log.push_back("handler " + std::to_string(index) +
                      " selected=" + std::to_string(tabs->getItems()[size_t(index) - 1]->isSelected()) +
                      " p1=" + std::to_string(p1->isVisible()) + " p2=" + std::to_string(p2->isVisible()));
    });
    tabs->setPosition(100, 500);
    scene->addChild(tabs);
    ASSERT_EQ(tabs->getItems().size(), 2u);
    for (int k = 0; k < 2; ++k) {
        auto item = tabs->getItems()[size_t(k)];
        EXPECT_EQ(item->getTag(), k + 1);
        EXPECT_EQ(item->getPosition(), Vec2(200.f * float(k), 0));
        // The items are 200 wide although the frames are 120, and they keep the frame height of
        // 44. The positions 0 and 200 above follow from that width.
        EXPECT_EQ(item->getContentSize(), Size(200, 44));
        EXPECT_FALSE(item->isSelected());
        EXPECT_TRUE(item->getButton()->isEnabled());
        EXPECT_EQ(item->getTitleLabel()->getTextColor(), (engine::Color4B{255, 158, 39, 255}));
    }
    tabs->associateToTab(p1, 1);
    tabs->associateToTab(p2, 2);
    // The panels start in the opposite state to what selecting tab 1 produces, so the handler's
    // log can tell the state before the switch from the state after it.
    p1->setVisible(false);

    tabs->selectTab(1);
    EXPECT_EQ(log, std::vector<std::string>{"handler 1 selected=0 p1=0 p2=1"});
    EXPECT_TRUE(tabs->getItems()[0]->isSelected());
    EXPECT_FALSE(tabs->getItems()[0]->getButton()->isEnabled()) << "the disabled look, no touches";
    EXPECT_EQ(tabs->getItems()[0]->getTitleLabel()->getTextColor(), (engine::Color4B{255, 238, 160, 255}));
    EXPECT_TRUE(p1->isVisible());
    EXPECT_FALSE(p2->isVisible());

    // A tap on the other tab selects it; a tap on the selected one does nothing.
    log.clear();
    // (100, 22) is the centre of a 200 x 44 item in its own coordinates.
    tap(tabs->getItems()[1]->convertToWorldSpace({100, 22}));
    EXPECT_EQ(log, std::vector<std::string>{"handler 2 selected=0 p1=1 p2=0"});
    EXPECT_FALSE(p1->isVisible());
    EXPECT_TRUE(p2->isVisible());
    tap(tabs->getItems()[1]->convertToWorldSpace({100, 22}));
    EXPECT_EQ(log.size(), 1u);
    // One touch got through from two taps: the first was consumed by the enabled tab, the second
    // passed the disabled button.
    EXPECT_EQ(beneathTouches, 1) << "a selected tab takes no touches";

    // selectTab selects the selected tab again and calls the handler again.
    tabs->selectTab(2);
    EXPECT_EQ(log.size(), 2u);

    // No tab at 5: every tab unselected, no handler, panels untouched.
    tabs->onTabSelect(5);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(tabs->getItems()[0]->isSelected());
    EXPECT_FALSE(tabs->getItems()[1]->isSelected());
    EXPECT_TRUE(p2->isVisible());

    // Panels at 1 and 3 but none at 2: only the panel of position 1 is switched.
    tabs->associateToTab(nullptr, 2);
    tabs->associateToTab(p3, 3);
    p3->setVisible(true);
    // The panel switch stops at the first empty position, so p3 stays visible although tab 3 is
    // not the one selected.
    tabs->selectTab(2);
    EXPECT_FALSE(p1->isVisible());
    EXPECT_TRUE(p3->isVisible());
    tabs->associateToTab(p2, 1); // replaces p1
    EXPECT_EQ(tabs->getPanel(1), p2);
}

} // namespace

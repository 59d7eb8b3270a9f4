// Page view: pages of horizontal boxes, the current page from 0, turning by the scroll threshold, the
// TURNING event when a scroll to a page completes, and a check box on a page that a drag does not tick.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

//  scene
//  └── pages: PageView at (100, 100), 300 x 200, custom threshold 30
//      ├── page 0: HBox holding a check box at its centre -> window (250, 200) "on_box"
//      ├── page 1: HBox
//      └── page 2: HBox
class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pages = PageView::create();
        pages->setContentSize(Size(300, 200));
        pages->setPosition(100, 100);
        pages->setCustomScrollThreshold(30);
        pages->addEventListener(
            [this](Widget*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
        for (int i = 0; i < 3; ++i) pages->addPage(HBox::create(Size(300, 200)));
        box = CheckBox::create(writePng("box.png", 30, 30), writePng("mark.png", 30, 30));
        box->setPosition(150, 100);
        pages->getPage(0)->addChild(box);
        box->addEventListener([this](Widget*, CheckBox::EventType t) {
            log.push_back(t == CheckBox::EventType::SELECTED ? "selected" : "unselected");
        });
    }
    float innerX() const { return pages->getInnerContainerPosition().x; }

    const Vec2 onBox{250, 200};
    PageViewPtr pages;
    CheckBoxPtr box;
    std::vector<int> turns;
};

TEST_F(PageViewTest, PagesSideBySideFromPageZero) {
    EXPECT_EQ(pages->getPages().size(), 3u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(300, 0));
    EXPECT_EQ(pages->getPage(2)->getContentSize(), Size(300, 200));
    EXPECT_EQ(box->convertToWorldSpaceAR(Vec2()), onBox);
    EXPECT_EQ(PageView::create()->getCurrentPageIndex(), -1);
}

TEST_F(PageViewTest, ADragOfTheThresholdTurnsThePage) {
    drag({300, 150}, {271, 150}); // 29: springs back
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    director()->advance(0.5);
    EXPECT_FLOAT_EQ(innerX(), 0.f);

    turns.clear();
    drag({300, 150}, {270, 150}); // 30: next page
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_TRUE(turns.empty()); // the event comes when the page has scrolled in
    director()->advance(PageView::kPageScrollSeconds + 0.1);
    EXPECT_FLOAT_EQ(innerX(), -300.f);
    EXPECT_EQ(turns, (std::vector<int>{1}));

    drag({200, 150}, {240, 150}); // back to page 0
    director()->advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    drag({200, 150}, {290, 150}); // nothing before page 0
    director()->advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(innerX(), 0.f);
}

TEST_F(PageViewTest, WithoutCustomThresholdHalfAPageTurns) {
    pages->setUsingCustomScrollThreshold(false);
    drag({350, 150}, {250, 150});
    director()->advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    drag({350, 150}, {190, 150});
    director()->advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, DragOverACheckBoxTurnsAndTicksNothing) {
    drag(onBox, onBox - Vec2(40, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);

    pages->setCurrentPageIndex(0);
    began(onBox);
    ended(onBox);
    EXPECT_EQ(log, (std::vector<std::string>{"selected"}));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, ScrollToPageAndPagesAddedLater) {
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    director()->advance(0.5);
    EXPECT_FLOAT_EQ(innerX(), -600.f);
    EXPECT_EQ(turns, (std::vector<int>{2}));

    pages->addPage(HBox::create());
    EXPECT_EQ(pages->getPages().size(), 4u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    pages->removePageAtIndex(0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1); // the same page stays in view
    EXPECT_FLOAT_EQ(innerX(), -300.f);
    pages->scrollToPage(9); // clamped to the last page
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
}

} // namespace

// List view: item placement with spacing in both directions, inner size, insert/remove, item tap events,
// and the kind each scrolling widget reports.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// Builds lists from plain layouts and buttons and reads positions straight after each change, with
// no layout call or drawn frame in between. Expected values follow from stacking the items from
// the top, or from the left, of an inner container that is never smaller than the view. Tests that
// scroll over time or send touches first add the list to the scene.
class ListViewTest : public UiTest {
protected:
    // A layout's position is its bottom-left corner, while a button's is its centre, so expected
    // positions for the two differ by half the button's size.
    static LayoutPtr row(float w, float h) {
        auto l = Layout::create();
        l->setContentSize(Size(w, h));
        return l;
    }
};

TEST_F(ListViewTest, VerticalItemsFromTheTopWithSpacing) {
    auto list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    auto a = row(200, 100), b = row(200, 100);
    auto c = Button::create(writePng("n.png", 100, 40)); // centre anchor
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    list->pushBackCustomItem(c);
    // 100 + 10 + 100 + 10 + 40 = 260: shorter than the view, so the inner container is the view.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    // Counted down from the inner height of 300: a sits at 300 - 100 = 200, b at 200 - 10 - 100 =
    // 90, and c spans 40 to 80, so its centre is at 60.
    EXPECT_EQ(a->getPosition(), Vec2(0, 200));
    EXPECT_EQ(b->getPosition(), Vec2(0, 90));
    EXPECT_EQ(c->getPosition(), Vec2(50, 60));

    auto d = row(200, 100);
    list->pushBackCustomItem(d); // 370 high now; the top stays in view
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 370));
    // The offset is view height minus inner height, 300 - 370 = -70. Every earlier item also moves
    // up by 70, as a does from 200 to 270.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -70.f);
    EXPECT_EQ(a->getPosition(), Vec2(0, 270));
    EXPECT_EQ(d->getPosition(), Vec2(0, 0));

    // Only c is narrower than the list, so it alone shows the gravity: its centre x goes from 50
    // to 100 to 150 in a width of 200. Setting the gravity places the items again at once.
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    EXPECT_EQ(c->getPosition(), Vec2(100, 130));
    list->setGravity(ListView::Gravity::RIGHT);
    EXPECT_EQ(c->getPosition(), Vec2(150, 130));
}

TEST_F(ListViewTest, HorizontalItemsFromTheLeft) {
    auto list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(150, 80));
    auto a = row(100, 80), b = row(100, 50);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    // The widths add up to 200, past the view's 150, while the height stays the view's 80. The
    // shorter b hangs from the top: 80 - 50 = 30.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 80));
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    EXPECT_EQ(b->getPosition(), Vec2(100, 30)); // top gravity
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0.f);
    // A list stacks its items along one axis, so a direction of both is refused with an exception.
    EXPECT_THROW(list->setDirection(ScrollView::Direction::BOTH), EngineError);
}

TEST_F(ListViewTest, InsertRemoveAndScrollToTop) {
    auto list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    auto a = row(100, 60), b = row(100, 60), c = row(100, 60);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    list->insertCustomItem(c, 0);
    EXPECT_EQ(list->getItems(), (std::vector<NodePtr>{c, a, b}));
    EXPECT_EQ(list->getIndex(b), 2);
    // Three rows of 60 make 180, and the inserted row is now the top one: 180 - 60 = 120.
    EXPECT_EQ(c->getPosition(), Vec2(0, 120));

    list->jumpToBottom();
    list->scrollToTop(0.3f, true);
    // Runs past the 0.3 second scroll, so the list has come to rest at its top, 100 - 180 = -80.
    director()->advance(0.4);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -80.f);

    list->removeItem(1);
    EXPECT_EQ(list->getItems(), (std::vector<NodePtr>{c, b}));
    EXPECT_EQ(a->getParent(), nullptr);
    b->removeFromParent(); // an item leaving by itself drops out of the list
    EXPECT_EQ(list->getItems(), (std::vector<NodePtr>{c}));

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    // An empty list falls back to the size of the view and to offset 0, leaving nothing of the
    // earlier scroll.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0.f);
}

TEST_F(ListViewTest, BatchAppendPlacesLikeOneByOne) {
    auto one = ListView::create(), batch = ListView::create();
    std::vector<NodePtr> a, b;
    for (auto* list : {one.get(), batch.get()}) {
        list->setContentSize(Size(200, 150));
        list->setItemsMargin(5);
        // Each list gets a row of its own, since a node has one parent; the loops below build
        // pairs of equal rows for the same reason.
        list->pushBackCustomItem(row(200, 30)); // an item already there stays first
    }
    for (float h : {40.f, 70.f, 25.f}) {
        a.push_back(row(200, h));
        b.push_back(row(200, h));
        one->pushBackCustomItem(a.back());
    }
    // With the first row the heights come to 30 + 40 + 70 + 25 plus three gaps of 5, 180 in all.
    // That exceeds the view's 150, so the comparison also covers a scrolled offset.
    batch->pushBackCustomItems(b);
    ASSERT_EQ(batch->getItems().size(), 4u);
    EXPECT_EQ(batch->getInnerContainerSize(), one->getInnerContainerSize());
    EXPECT_EQ(batch->getInnerContainerPosition(), one->getInnerContainerPosition());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i]->getPosition(), a[i]->getPosition()) << i;
    EXPECT_EQ(batch->getItem(1), b[0]);

    // A null item is refused before anything is added.
    EXPECT_THROW(batch->pushBackCustomItems({row(200, 10), nullptr}), EngineError);
    // The valid row ahead of the null must not be left behind in the list.
    EXPECT_EQ(batch->getItems().size(), 4u);
}

//  scene
//  └── list at (0, 0), 200 x 100, vertical, bounce off
//      ├── row 0 (200 x 60) holding a button at its centre -> window (100, 70)
//      └── row 1 (200 x 60)
TEST_F(ListViewTest, ItemTapEventsAndDrags) {
    auto list = ListView::create();
    list->setContentSize(Size(200, 100));
    scene->addChild(list);
    auto r0 = row(200, 60), r1 = row(200, 60);
    auto b = Button::create(writePng("n.png", 100, 40));
    b->setPosition(100, 30);
    r0->addChild(b);
    list->pushBackCustomItem(r0);
    list->pushBackCustomItem(r1);
    std::vector<std::string> events;
    list->addEventListener([&](Widget*, ListView::EventType t) {
        events.push_back(t == ListView::EventType::ON_SELECTED_ITEM_START ? "start" : "end");
    });
    std::vector<ScrollView::EventType> scrolls;
    // Named through the base class to register for scroll events, as the list's own
    // addEventListener takes item events.
    list->ScrollView::addEventListener([&](Widget*, ScrollView::EventType t) { scrolls.push_back(t); });
    record(b, "b");

    Vec2 on = b->convertToWorldSpaceAR(Vec2());
    // The content is 120 high in a view of 100, so it starts at -20. Row 0 lies at 60 and the
    // button 30 above that: 60 + 30 - 20 = 70.
    EXPECT_EQ(on, Vec2(100, 70));
    began(on);
    ended(on);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 0);
    EXPECT_EQ(log.back(), "b.click");
    EXPECT_TRUE(scrolls.empty());

    events.clear();
    log.clear();
    drag(on, on + Vec2(0, 20));
    // A start without an end is how a drag shows here: the item under the finger was touched but
    // not tapped.
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    // Moves of 5 and 10 stay under the threshold; at 15 the list takes the touch over.
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.moved", "b.canceled"}));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0.f); // -20 + 20: at the bottom end
    EXPECT_FALSE(scrolls.empty());
}

TEST_F(ListViewTest, EachScrollingWidgetTellsItsKind) {
    std::vector<WidgetPtr> widgets = {ScrollView::create(), ListView::create(), PageView::create(),
                                      Layout::create(),     HBox::create(),     Button::create()};
    std::vector<std::string> kinds;
    for (auto& w : widgets) kinds.push_back(w->getDescription());
    EXPECT_EQ(kinds, (std::vector<std::string>{"ScrollView", "ListView", "PageView", "Layout", "HBox", "Button"}));
    EXPECT_NE(std::dynamic_pointer_cast<ScrollView>(widgets[1]), nullptr); // a list view scrolls like one
    EXPECT_EQ(std::dynamic_pointer_cast<ScrollView>(widgets[2]), nullptr); // a page view does not
}

} // namespace

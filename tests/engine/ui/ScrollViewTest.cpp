// Scroll view: a drag that starts on a button inside scrolls and is no tap; a short wobble still taps;
// non-swallowing widgets let the view scroll; clipping hides and shields content outside the view;
// bounds, bounce-back, jumps and timed scrolls.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

//  scene
//  ├── beneath (plain listener over the whole window, claims everything, below all)
//  └── view: ScrollView, vertical, at (100, 100), 200 x 200, inner 200 x 600 (top of content in view:
//      inner y = -400)
//      └── button 100 x 40 at inner (100, 500)  -> window centre (200, 200)   "on_button"
//          (and a second one at inner (100, 320) -> window (200, 20), below the view: "clipped")
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        beneath = Node::create();
        scene->addChild(beneath, -10);
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*) { return ++beneathTouches, true; };
        director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, beneath.get());

        view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(200, 600));
        view->addEventListener([this](Widget*, ScrollView::EventType t) { events.push_back(t); });
        scene->addChild(view);
        button = Button::create(writePng("n.png", 100, 40));
        button->setPosition(100, 500);
        view->addChild(button);
        record(button, "b");
        events.clear();
    }
    float innerY() const { return view->getInnerContainerPosition().y; }
    int count(ScrollView::EventType t) const { return int(std::count(events.begin(), events.end(), t)); }

    const Vec2 onButton{200, 200};
    NodePtr beneath;
    int beneathTouches = 0;
    ScrollViewPtr view;
    ButtonPtr button;
    std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollViewTest, ContentStartsAtTheTopAndChildrenGoInside) {
    EXPECT_FLOAT_EQ(innerY(), -400.f);
    EXPECT_EQ(button->getParent(), view->getInnerContainer().get());
    EXPECT_EQ(button->convertToWorldSpaceAR(Vec2()), onButton);
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(view->getDescription(), "ScrollView");
}

TEST_F(ScrollViewTest, TapOnAButtonInsideIsAClick) {
    began(onButton);
    moved(onButton + Vec2(3, 8)); // a wobble under the drag threshold
    ended(onButton + Vec2(3, 8));
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.ended", "b.click"}));
    EXPECT_FLOAT_EQ(innerY(), -400.f);
    EXPECT_TRUE(events.empty());
}

TEST_F(ScrollViewTest, DragFromAButtonScrollsAndIsNoTap) {
    drag(onButton, onButton + Vec2(0, 60));
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.canceled"}));
    EXPECT_FLOAT_EQ(innerY(), -340.f); // the content follows the finger from where it began
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_BEGAN), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING), 4);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_ENDED), 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(beneathTouches, 0);

    // Dragging back onto the button and releasing there is still no tap.
    log.clear();
    Vec2 b = button->convertToWorldSpaceAR(Vec2());
    began(b);
    moved(b + Vec2(0, 40));
    moved(b);
    ended(b);
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.canceled"}));
}

// The touch reaches the view twice (through the image view and through its own listener); it scrolls once.
TEST_F(ScrollViewTest, NonSwallowingImageViewInsideLetsTheViewScroll) {
    auto image = ImageView::create(writePng("slot.png", 80, 80));
    image->setTouchEnabled(true);
    image->setSwallowTouches(false);
    image->setPosition(100, 420); // window (200, 120)
    view->addChild(image);
    record(image, "i");
    Vec2 onImage = image->convertToWorldSpaceAR(Vec2());

    began(onImage);
    ended(onImage);
    EXPECT_EQ(log, (std::vector<std::string>{"i.began", "i.ended", "i.click"}));

    log.clear();
    drag(onImage, onImage + Vec2(0, 80));
    EXPECT_EQ(log, (std::vector<std::string>{"i.began", "i.canceled"}));
    EXPECT_FLOAT_EQ(innerY(), -320.f);
    EXPECT_EQ(beneathTouches, 0); // the view swallows
}

TEST_F(ScrollViewTest, ImageViewOrButtonAboveTheViewSwallowsOrNot) {
    auto image = ImageView::create(writePng("cover.png", 200, 200));
    image->setTouchEnabled(true);
    auto coverButton = Button::create(writePng("cover.png", 200, 200));
    for (const WidgetPtr& cover : {WidgetPtr(image), WidgetPtr(coverButton)}) {
        SCOPED_TRACE(cover->getDescription());
        view->jumpToTop();
        cover->setPosition(200, 200); // covers the whole view
        scene->addChild(cover);

        drag({150, 150}, {150, 230});
        EXPECT_FLOAT_EQ(innerY(), -400.f);

        cover->setSwallowTouches(false);
        drag({150, 150}, {150, 230});
        EXPECT_FLOAT_EQ(innerY(), -320.f);
        cover->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ClippedContentIsNotHit) {
    auto below = Button::create(writePng("n.png", 100, 40));
    below->setPosition(100, 320); // window (200, 20): below the view's bottom edge at 100
    view->addChild(below);
    record(below, "below");
    auto r = began({200, 20});
    ended({200, 20});
    EXPECT_FALSE(claimedBy(r, below));
    EXPECT_EQ(beneathTouches, 1);
    EXPECT_TRUE(log.empty());

    // Scrolled into view it is hit, and the first button, now above the view, is not.
    view->jumpToPercentVertical(45);
    EXPECT_FLOAT_EQ(innerY(), -220.f);
    EXPECT_EQ(below->convertToWorldSpaceAR(Vec2()), Vec2(200, 200));
    r = began({200, 200});
    ended({200, 200});
    EXPECT_TRUE(claimedBy(r, below));
    EXPECT_EQ(log.back(), "below.click");
    log.clear();
    EXPECT_FALSE(claimedBy(began(button->convertToWorldSpaceAR(Vec2())), button));
    ended(button->convertToWorldSpaceAR(Vec2()));
    EXPECT_TRUE(log.empty());
}

TEST_F(ScrollViewTest, BoundsWithoutBounceAndSpringBackWithBounce) {
    drag(onButton, onButton - Vec2(0, 100)); // pulls the content down past its top
    EXPECT_FLOAT_EQ(innerY(), -400.f);

    view->setBounceEnabled(true);
    drag(onButton, onButton - Vec2(0, 100));
    EXPECT_FLOAT_EQ(innerY(), -500.f);
    EXPECT_TRUE(view->isAutoScrolling());
    director()->advance(ScrollView::kBounceBackSeconds + 0.1);
    EXPECT_FLOAT_EQ(innerY(), -400.f);
    EXPECT_EQ(count(ScrollView::EventType::BOUNCE_TOP), 1);

    events.clear();
    view->jumpToBottom();
    drag(onButton, onButton + Vec2(0, 100));
    EXPECT_FLOAT_EQ(innerY(), 100.f);
    director()->advance(1.0);
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    EXPECT_EQ(count(ScrollView::EventType::BOUNCE_BOTTOM), 1);
}

TEST_F(ScrollViewTest, JumpsAndTimedScrolls) {
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);

    events.clear();
    view->scrollToTop(0.5f, true);
    director()->advance(0.25);
    EXPECT_LT(innerY(), 0.f);
    EXPECT_GT(innerY(), -400.f);
    director()->advance(0.5);
    EXPECT_FLOAT_EQ(innerY(), -400.f);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_TOP), 1);
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    EXPECT_FALSE(view->isAutoScrolling());

    // A touch stops a timed scroll where it is.
    view->scrollToBottom(1.f, false);
    director()->advance(0.5);
    float mid = innerY();
    began({150, 150});
    director()->advance(0.5);
    ended({150, 150});
    EXPECT_FLOAT_EQ(innerY(), mid);
}

// The owner and a bar may both listen; a removed listener hears nothing more, also within the same event.
TEST_F(ScrollViewTest, SeveralListenersAndRemoval) {
    int bar = 0, once = 0;
    ListenerId onceId = 0, barId = 0;
    onceId = view->addEventListener([&](Widget*, ScrollView::EventType) {
        ++once;
        view->removeEventListener(onceId);
        view->removeEventListener(barId); // removed before its turn in this very event
    });
    barId = view->addEventListener([&](Widget*, ScrollView::EventType) { ++bar; });
    view->jumpToBottom(); // SCROLLING and SCROLL_TO_BOTTOM
    EXPECT_EQ(once, 1);
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollViewTest, InnerContainerAtLeastTheViewAndTopKept) {
    view->setInnerContainerSize(Size(100, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    EXPECT_FLOAT_EQ(innerY(), 0.f);
    view->setInnerContainerSize(Size(200, 300));
    EXPECT_FLOAT_EQ(innerY(), -100.f); // the top of the content stays at the top of the view
}

TEST_F(ScrollViewTest, DirectionLimitsTheAxes) {
    view->setInnerContainerSize(Size(600, 600));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    drag({250, 250}, {200, 150});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-50, -400));

    // Along the other axis the drag never passes the threshold: the button keeps its tap.
    log.clear();
    Vec2 b = button->convertToWorldSpaceAR(Vec2());
    drag(b, b + Vec2(0, 15));
    EXPECT_EQ(log.back(), "b.click");

    view->setDirection(ScrollView::Direction::BOTH);
    drag({250, 250}, {260, 270});
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-40, -380));
}

// Children scrolled out of the view are not drawn.
TEST_F(ScrollViewTest, ClipsItsDrawing) {
    director()->setRenderEnabled(true);
    view->removeAllChildren();
    auto red = ImageView::create(writePng("red.png", 200, 600, {255, 0, 0, 255}));
    red->setAnchorPoint(Vec2());
    view->addChild(red);
    director()->renderFrame();
    const Image& fb = director()->getRenderer().frameBuffer();
    auto at = [&](int x, int y) { return fb.pixel(x, fb.height() - 1 - y); };
    EXPECT_EQ(at(200, 200), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(at(100, 100), (Color4B{255, 0, 0, 255}));
    EXPECT_NE(at(200, 350), (Color4B{255, 0, 0, 255}));
    EXPECT_NE(at(200, 50), (Color4B{255, 0, 0, 255}));
    EXPECT_NE(at(99, 200), (Color4B{255, 0, 0, 255}));
}

} // namespace

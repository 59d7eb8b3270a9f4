// Linear layouts: a row of dots with margins (the page bar's use), a column, gravity, scaled children,
// and a layout pass that waits for doLayout() or the next draw.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

class LayoutTest : public UiTest {
protected:
    WidgetPtr dot(const Margin& m) {
        auto d = CheckBox::create(writePng("dot.png", 20, 20), writePng("dot1.png", 20, 20));
        auto p = LinearLayoutParameter::create();
        p->setMargin(m);
        d->setLayoutParameter(p);
        return d;
    }
};

TEST_F(LayoutTest, RowWithMargins) {
    auto row = HBox::create();
    std::vector<WidgetPtr> dots;
    for (int i = 0; i < 3; ++i) {
        dots.push_back(dot(Margin(5, 0, 5, 0)));
        row->addChild(dots.back());
    }
    row->doLayout();
    // Centre anchors: each dot is 5 + 20 + 5 wide; the row has no height, so the dots hang below it.
    EXPECT_EQ(dots[0]->getPosition(), Vec2(15, -10));
    EXPECT_EQ(dots[1]->getPosition(), Vec2(45, -10));
    EXPECT_EQ(dots[2]->getPosition(), Vec2(75, -10));

    // Gravity and top/bottom margins within a row of height 100.
    row->setContentSize(Size(300, 100));
    auto p = LinearLayoutParameter::create();
    p->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    dots[1]->setLayoutParameter(p);
    auto q = LinearLayoutParameter::create();
    q->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
    q->setMargin(Margin(0, 0, 0, 4));
    dots[2]->setLayoutParameter(q);
    row->doLayout();
    EXPECT_EQ(dots[0]->getPosition(), Vec2(15, 90));
    EXPECT_EQ(dots[1]->getPosition(), Vec2(40, 50));
    EXPECT_EQ(dots[2]->getPosition(), Vec2(60, 14));
}

TEST_F(LayoutTest, ColumnFromTheTopAndScaledChildren) {
    auto col = VBox::create(Size(100, 200));
    auto a = Layout::create();
    a->setContentSize(Size(40, 50));
    auto p = LinearLayoutParameter::create();
    p->setMargin(Margin(3, 10, 0, 5));
    a->setLayoutParameter(p);
    auto b = Sprite::create(writePng("s.png", 20, 20)); // plain nodes are placed too, without margins
    b->setScale(2);
    auto c = Layout::create();
    c->setContentSize(Size(40, 50));
    auto r = LinearLayoutParameter::create();
    r->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    c->setLayoutParameter(r);
    col->addChild(a);
    col->addChild(b);
    col->addChild(c);
    col->doLayout();
    EXPECT_EQ(a->getPosition(), Vec2(3, 140));  // 200 - 10 - 50, bottom-left anchor
    EXPECT_EQ(b->getPosition(), Vec2(20, 115)); // 135 - 40/2 after a's bottom margin
    EXPECT_EQ(c->getPosition(), Vec2(60, 45));  // 95 - 50
}

TEST_F(LayoutTest, PassWaitsForDoLayoutOrTheNextDraw) {
    auto row = HBox::create(Size(100, 20));
    scene->addChild(row);
    auto a = dot(Margin());
    auto b = dot(Margin());
    row->addChild(a);
    row->doLayout();
    row->addChild(b);
    EXPECT_TRUE(row->isLayoutDirty());
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    director()->setRenderEnabled(true);
    director()->renderFrame();
    EXPECT_EQ(b->getPosition(), Vec2(30, 10));

    b->setPosition(0, 0);
    row->requestDoLayout();
    row->doLayout();
    EXPECT_EQ(b->getPosition(), Vec2(30, 10));

    // An absolute layout leaves its children where they are.
    auto plain = Layout::create();
    auto c = dot(Margin());
    c->setPosition(7, 8);
    plain->addChild(c);
    plain->doLayout();
    EXPECT_EQ(c->getPosition(), Vec2(7, 8));
}

} // namespace

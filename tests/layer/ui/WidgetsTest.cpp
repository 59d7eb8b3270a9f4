// Grid layout, item slot, link label and progress bar: placement tables, what a slot shows for a template
// (and for none), the slot's touch rules and the captions.
#include "ui/GridLayout.h"
#include "ui/ItemSlot.h"
#include "ui/LinkLabel.h"
#include "ui/ProgressBar.h"

#include "UiFixture.h"

#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Size;
using engine::Vec2;
using uitest::UiFixture;
using WidgetsTest = UiFixture;

TEST_F(WidgetsTest, GridPlacesChildrenRowByRowCentredOnItsOrigin) {
    // Cells are 100 x 40, and the gaps lie between cells, not around them. Row one: 2 * 100 + 50 =
    // 250 wide, so the centres are at -125 + 50 = -75 and 75. Row two: 3 * 100 + 2 * 10 = 320 by 2
    // * 40 + 10 = 90, the first row at y 45 - 20 = 25 and the next below it. In the third, a gap
    // of -8 gives 2 * 40 - 8 = 72, so the rows sit at 16 and -16.
    struct Case {
        const char* name;
        int children, rows, columns;
        float gx, gy;
        Size size;
        std::vector<Vec2> places; // of the children placed
    } cases[] = {
        {"one row of two", 2, 1, 2, 50, 50, {250, 40}, {{-75, 0}, {75, 0}}},
        {"five in 2x3", 5, 2, 3, 10, 10, {320, 90}, {{-110, 25}, {0, 25}, {110, 25}, {-110, -25}, {0, -25}}},
        {"rows overlap by 8", 2, 2, 1, 0, -8, {100, 72}, {{0, 16}, {0, -16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = GridLayout::create();
        for (int i = 0; i < c.children; ++i) {
            auto cell = engine::Node::create();
            cell->setContentSize({100, 40});
            // The z-order falls as children are added, from the child count down to 1, so a layout
            // that filled by z-order would place them backwards.
            grid->addChild(cell, c.children - i); // z-order does not change the order of filling
        }
        grid->doLayout(c.rows, c.columns, c.gx, c.gy);
        EXPECT_EQ(grid->getContentSize(), c.size);
        // The child list is in z-order here, the reverse of arrival, so reading it from the back
        // gives the children in the order they were added.
        std::vector<engine::NodePtr> byArrival(grid->getChildren().rbegin(), grid->getChildren().rend());
        for (size_t k = 0; k < c.places.size(); ++k) EXPECT_EQ(byArrival[k]->getPosition(), c.places[k]) << k;
    }

    // With no child there is no cell size to go by, and the gaps of 5 must not leave a size of
    // their own.
    auto empty = GridLayout::create();
    empty->doLayout(2, 2, 5, 5);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    auto seven = GridLayout::create();
    for (int i = 0; i < 7; ++i) {
        auto cell = engine::Node::create();
        cell->setContentSize({100, 40});
        // A position the layout would not produce, so a child it leaves alone can be told from one
        // it placed.
        cell->setPosition(999, 999);
        seven->addChild(cell);
    }
    seven->doLayout(2, 3, 0, 0);
    // Two rows of three hold six cells. Without gaps the grid is 300 x 80, so the sixth child
    // lands in the right column of the lower row at (100, -20), and the seventh keeps its old
    // place.
    EXPECT_EQ(seven->getChildren()[5]->getPosition(), Vec2(100, -20));
    EXPECT_EQ(seven->getChildren()[6]->getPosition(), Vec2(999, 999)) << "beyond rows x columns";
}

// Builds a template with just the three fields these tests set; the others keep their defaults.
std::shared_ptr<PropTemplate> item(int tplid, int quality, const std::string& icon) {
    auto t = std::make_shared<PropTemplate>();
    t->tplid = tplid;
    t->quality = quality;
    t->icon = icon;
    return t;
}

TEST_F(WidgetsTest, ItemSlotShowsTheTemplateItWasGivenLast) {
    auto slot = ItemSlot::create();
    EXPECT_EQ(slot->getContentSize(), Size(84, 84));
    EXPECT_EQ(slot->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(slot->getBackground()->getPosition(), Vec2(0, 0)) << "images centred on the origin";
    EXPECT_FALSE(slot->getMoneyMarker()->isVisible());
    // The marker's action is already running while the marker is hidden, so showing it later needs
    // no separate start.
    EXPECT_EQ(slot->getMoneyMarker()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(slot->getCountLabel()->getPosition(), Vec2(17, -18));

    struct Case {
        int quality;
        bool ring;
    } cases[] = {{0, false}, {1, false}, {2, true}, {4, true}};
    // One slot serves every row, so each displayItem call must replace what the call before it
    // left. The ring shows for qualities 2 and 4 and is hidden for 0 and 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        slot->displayItem(item(3000 + c.quality, c.quality, "sword_1.png"));
        EXPECT_EQ(slot->m_tplid, 3000 + c.quality);
        EXPECT_EQ(slot->m_itemId, 0);
        EXPECT_TRUE(slot->getIcon()->isVisible());
        EXPECT_EQ(slot->getIcon()->getImage().getName(), "items/sword_1.png");
        EXPECT_EQ(slot->getIcon()->getContentSize(), Size(64, 64));
        EXPECT_EQ(slot->getQualityRing()->isVisible(), c.ring);
        if (c.ring) {
            EXPECT_EQ(slot->getQualityRing()->getImage().getName(),
                      "ui/commonSub/quality_" + std::to_string(c.quality) + ".png");
        }
        EXPECT_EQ(slot->getCountLabel()->getString(), "");
        EXPECT_FALSE(slot->getEffect()->isVisible());
    }
}

// slot at (300, 300) in the scene: icon centred on (300, 300); probe "on_icon" and "off_icon" (200 px right).
TEST_F(WidgetsTest, ItemSlotTapCallsTheHandlerOnceWithoutSwallowing) {
    auto slot = ItemSlot::create();
    slot->setPosition(300, 300);
    scene->addChild(slot);
    slot->displayItem(item(1001, 3, "gem_red_1.png"));
    std::vector<ItemSlot*> clicks;
    // This tap comes before a handler is set: it must do nothing in the slot, yet still reach the
    // control beneath.
    tap({300, 300});
    EXPECT_TRUE(clicks.empty()) << "no handler yet: nothing";
    EXPECT_EQ(beneathTouches, 1) << "the icon does not swallow";

    slot->setClickHandler([&](ItemSlot* s) { clicks.push_back(s); });
    tap({300, 300});
    EXPECT_EQ(clicks, std::vector<ItemSlot*>{slot.get()});
    // The touch begins on the icon and ends 200 pixels to the right, so the click depends on where
    // the touch ends as well as where it began.
    director->touchBegan({300, 300});
    director->touchEnded({500, 300});
    EXPECT_EQ(clicks.size(), 1u) << "a touch that ends off the icon is no click";

    // No template: the empty slot (background only, id 0) whose taps call nothing.
    slot->displayItem(nullptr);
    EXPECT_EQ(slot->m_tplid, 0);
    EXPECT_EQ(slot->m_tpl, nullptr);
    EXPECT_FALSE(slot->getIcon()->isVisible());
    EXPECT_FALSE(slot->getQualityRing()->isVisible());
    EXPECT_TRUE(slot->getBackground()->isVisible());
    // The handler is still set, so the count staying at 1 shows that a slot without a template
    // ignores taps by itself.
    tap({300, 300});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(WidgetsTest, ItemSlotInAScrollViewScrollsOnADragAndTapsOnATap) {
    // scroll view 200 x 200 with its corner at (100, 100), content 200 x 600 showing its top (inner y -400);
    // the slot at (100, 500) in the content: its icon centred on the window point (200, 200).
    auto view = engine::ui::ScrollView::create();
    view->setAnchorPoint({0, 0});
    view->setPosition(100, 100);
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(200, 600));
    view->setTouchEnabled(true);
    scene->addChild(view);
    auto slot = ItemSlot::create();
    slot->setPosition(100, 500);
    view->addChild(slot);
    slot->displayItem(item(1001, 2, "box_1.png"));
    int clicks = 0;
    slot->setClickHandler([&](ItemSlot*) { ++clicks; });
    // The sum behind the expected point: x is 100 + 100 = 200, and y is 100 - 400 + 500 = 200. The
    // check is an ASSERT because the touches below would miss the icon if it were elsewhere.
    const Vec2 icon = slot->convertToWorldSpace({0, 0});
    ASSERT_EQ(icon, Vec2(200, 200));

    director->touchBegan(icon);
    // Five moves of 12 pixels add up to 60 upwards, in steps as a finger would make them. The
    // content follows the finger, so its y rises from -400.
    for (int i = 1; i <= 5; ++i) director->touchMoved(icon + Vec2(0, 12.f * float(i)));
    director->touchEnded(icon + Vec2(0, 60));
    EXPECT_EQ(clicks, 0) << "a drag is not a tap";
    EXPECT_GT(view->getInnerContainerPosition().y, -400.f) << "the view scrolled";
    // Leaves time for any motion after the drag to end, so the slot stands still when the tap is
    // aimed.
    director->advance(1.0);

    // The point is worked out again because the content has moved with the drag; the old one no
    // longer marks the icon's centre.
    tap(slot->convertToWorldSpace({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, LinkLabelShowsTheHelpTextWhateverValueAndCallsBack) {
    int calls = 0;
    auto a = LinkLabel::create("recharge", [&] { ++calls; });
    // A different value and an explicit size: the caption must stay the same while the font size
    // changes from the default 20 to 26.
    auto b = LinkLabel::create(
        "anything else", [&] { ++calls; }, 26);
    EXPECT_EQ(a->getButton()->getTitleText(), "?Guide");
    EXPECT_EQ(b->getButton()->getTitleText(), "?Guide");
    EXPECT_EQ(a->getButton()->getTitleFontSize(), 20.f);
    EXPECT_EQ(b->getButton()->getTitleFontSize(), 26.f);
    EXPECT_EQ(a->getButton()->getTitleColor(), (engine::Color3B{255, 255, 0}));
    const Size title = a->getButton()->getTitleRendererSize();
    // The button fits its title at creation, with 10 across and 5 down to spare, and needs no
    // frame in a running scene as the UIHelper button does.
    EXPECT_EQ(a->getButton()->getContentSize(), Size(title.width + 10, title.height + 5));
    EXPECT_EQ(a->getContentSize(), Size(0, 0));

    a->setPosition(200, 200);
    scene->addChild(a);
    // The label itself has no size, but its button covers the label's origin, so a tap at the
    // label's position hits it. Unlike the slot's icon, the button keeps the touch from the
    // control beneath.
    tap({200, 200});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beneathTouches, 0);
}

TEST_F(WidgetsTest, ProgressBarFillsFromTheLeftWithItsCaption) {
    auto inner = engine::Sprite::createWithSpriteFrameName("ui/commonSub/scroll_bar_h.png");
    auto bg = engine::Sprite::createWithSpriteFrameName("ui/commonSub/scroll_bar_h_bg.png");
    auto bar = ProgressBar::create(inner, bg);
    // A new bar starts full, with its caption already matching.
    EXPECT_EQ(bar->getIndicator()->getPercentage(), 100.f);
    EXPECT_EQ(bar->getCaption()->getString(), "100 %");
    EXPECT_EQ(bar->getCaption()->getFontSize(), 16.f);
    EXPECT_TRUE(bar->getCaption()->isVisible());

    struct Case {
        float p;
        const char* caption;
    } cases[] = {{0, "0 %"}, {40, "40 %"}, {100, "100 %"}};
    for (const auto& c : cases) {
        bar->setPercentage(c.p);
        EXPECT_EQ(bar->getCaption()->getString(), c.caption);
        const engine::Rect shown = bar->getIndicator()->getVisibleRect();
        EXPECT_FLOAT_EQ(shown.origin.x, 0) << "from the left edge";
        // The shown width is the inner image's width times the percentage: an image 200 wide at 40
        // would show 80.
        EXPECT_FLOAT_EQ(shown.size.width, inner->getContentSize().width * c.p / 100);
        EXPECT_FLOAT_EQ(shown.size.height, inner->getContentSize().height) << "full height";
    }
    // Turning the title off hides the caption but does not stop its updates: at 55 the hidden text
    // still changes, so it is right when shown again.
    bar->setEnableTitle(false);
    EXPECT_FALSE(bar->getCaption()->isVisible());
    bar->setPercentage(55);
    EXPECT_EQ(bar->getCaption()->getString(), "55 %");
    // The colour is given without alpha, and the caption takes it as fully opaque.
    bar->setTitleColor({10, 20, 30});
    EXPECT_EQ(bar->getCaption()->getTextColor(), (engine::Color4B{10, 20, 30, 255}));
}

} // namespace

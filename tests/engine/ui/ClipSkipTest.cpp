// Passing over children outside a clip: a scrolled list draws the same pixels whether the clipping views
// skip the rows outside their clip or visit every one, also after changes to a row outside the clip that
// bring some of its drawing into view (each kind of change must drop the row's cached box).
//
//   scene
//   └── holder at (60, 90), scaled 1.25, rotated 0
//       └── list at (40, 10), 200 x 120, vertical: 12 rows of 200 x 40 (a colour bar, a sprite, a label)
#include "UiTestSupport.h"

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

#include <cstring>
#include <functional>

using namespace uitest;

namespace {

class ClipSkipTest : public UiTest {
protected:
    static constexpr int kRows = 12;
    static constexpr float kRowH = 40;

    void SetUp() override {
        UiTest::SetUp();
        director()->setRenderEnabled(true);
        holder = Node::create();
        holder->setPosition(60, 90);
        holder->setScale(1.25f);
        scene->addChild(holder);
        list = ListView::create();
        list->setContentSize(Size(200, 120));
        list->setPosition(40, 10);
        holder->addChild(list);
        tex = std::make_shared<Texture2D>(Image(16, 16, Color4B{0, 220, 90, 255}), "clip_skip_green");
        std::vector<NodePtr> rows;
        for (int i = 0; i < kRows; ++i) {
            auto row = Node::create();
            row->setContentSize(Size(200, kRowH));
            auto bar = LayerColor::create(Color4B{uint8_t(40 + i * 17), 60, uint8_t(200 - i * 13), 255}, 180, 30);
            bar->setPosition(10, 5);
            row->addChild(bar);
            auto sprite = Sprite::createWithTexture(tex);
            sprite->setPosition(30, 20);
            row->addChild(sprite);
            auto label = Label::createWithSystemFont("row " + std::to_string(i), "Arial", 18);
            label->setAnchorPoint(Vec2());
            label->setPosition(60, 8);
            row->addChild(label);
            rows.push_back(row);
        }
        list->pushBackCustomItems(rows);
    }
    void TearDown() override {
        Layout::setSkipOutsideClip(true);
        UiTest::TearDown();
    }

    Image frame(bool skip) {
        Layout::setSkipOutsideClip(skip);
        director()->renderFrame();
        Layout::setSkipOutsideClip(true);
        return director()->getRenderer().frameBuffer();
    }
    static bool same(const Image& a, const Image& b) {
        return a.byteSize() == b.byteSize() && std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
    }
    uint64_t drawCallsOfAFrame(bool skip) {
        const uint64_t before = director()->getRenderer().drawCalls();
        frame(skip);
        return director()->getRenderer().drawCalls() - before;
    }
    // The row whose top lies 80 points (in the list's space) below the list's bottom edge, row y 120 at
    // that edge, with the list at its top.
    NodePtr rowBelow() const { return list->getItem(5); }

    NodePtr holder;
    ListViewPtr list;
    TexturePtr tex;
};

TEST_F(ClipSkipTest, ScrolledListDrawsTheSamePixelsWithAndWithoutTheSkip) {
    // Fractional positions put rows partly in view at both edges; the rotation makes the clip the box of
    // a turned rectangle.
    for (float rotation : {0.f, 17.f}) {
        holder->setRotation(rotation);
        for (float percent : {0.f, 12.5f, 37.3f, 50.f, 81.9f, 100.f}) {
            list->jumpToPercentVertical(percent);
            EXPECT_TRUE(same(frame(true), frame(false))) << "rotation " << rotation << ", " << percent << "%";
        }
    }
    // The skip leaves most rows undrawn: three rows of three quads are in view, twelve rows in the list.
    holder->setRotation(0);
    list->jumpToTop();
    EXPECT_LT(drawCallsOfAFrame(true), drawCallsOfAFrame(false) / 2);
}

// A node of the row below the list reaching into view only after a change; each change must reach the cached
// boxes of the row and of the list's inner container.
TEST_F(ClipSkipTest, ChangesOutsideTheClipThatReachIntoViewAreDrawn) {
    // A 16 x 16 frame drawn `offset` away from the centre of its untrimmed 16 x 16 box.
    auto frameOf = [](const std::string& name, Vec2 offset) {
        return SpriteFrame::create(std::make_shared<Texture2D>(Image(16, 16, Color4B{250, 200, 0, 255}), name),
                                   Rect(0, 0, 16, 16), false, offset, Size(16, 16));
    };
    struct Change {
        const char* what;
        std::function<void(const NodePtr& row)> prepare; // before the first frame
        std::function<void(const NodePtr& row)> change;
    };
    const std::vector<Change> changes = {
        {"position", nullptr, [](const NodePtr& r) { r->getChildren()[0]->setPosition(10, 140); }},
        {"scale", nullptr, [](const NodePtr& r) { r->getChildren()[0]->setScaleY(12); }},
        {"rotation",
         [](const NodePtr& r) {
             auto bar = LayerColor::create(Color4B{255, 255, 255, 255}, 400, 4);
             bar->setName("bar");
             r->addChild(bar);
         },
         [](const NodePtr& r) { r->getChildByName("bar")->setRotation(-90); }},
        {"anchor point", [](const NodePtr& r) { r->getChildren()[0]->setIgnoreAnchorPointForPosition(false); },
         [](const NodePtr& r) { r->getChildren()[0]->setAnchorPoint(Vec2(0, -4.5f)); }},
        {"ignoring the anchor",
         [](const NodePtr& r) {
             auto tall = LayerColor::create(Color4B{255, 255, 255, 255}, 20, 200);
             tall->setName("tall");
             tall->setIgnoreAnchorPointForPosition(false);
             tall->setAnchorPoint(Vec2(0.5f, 0.5f));
             tall->setPosition(100, -10);
             r->addChild(tall);
         },
         [](const NodePtr& r) { r->getChildByName("tall")->setIgnoreAnchorPointForPosition(true); }},
        {"content size", nullptr, [](const NodePtr& r) { r->getChildren()[0]->setContentSize(Size(180, 300)); }},
        {"added child", nullptr,
         [](const NodePtr& r) {
             auto patch = LayerColor::create(Color4B{255, 0, 255, 255}, 50, 50);
             patch->setPosition(20, 120);
             r->addChild(patch);
         }},
        {"sprite frame with a trim offset", nullptr,
         [&](const NodePtr& r) {
             std::static_pointer_cast<Sprite>(r->getChildren()[1])
                 ->setSpriteFrame(frameOf("clip_skip_offset_up", Vec2(0, 150)));
         }},
        {"flipped sprite",
         [&](const NodePtr& r) {
             std::static_pointer_cast<Sprite>(r->getChildren()[1])
                 ->setSpriteFrame(frameOf("clip_skip_offset_down", Vec2(0, -150)));
         },
         [](const NodePtr& r) { std::static_pointer_cast<Sprite>(r->getChildren()[1])->setFlippedY(true); }},
        {"label outline",
         [](const NodePtr& r) {
             auto label = std::static_pointer_cast<Label>(r->getChildren()[2]);
             label->setString("Hb");
             // Its top 1.5 points below the list's bottom edge (1.9 pixels).
             label->setPosition(60, 118.5f - label->getContentSize().height);
         },
         [](const NodePtr& r) {
             std::static_pointer_cast<Label>(r->getChildren()[2])->enableOutline(Color4B{255, 0, 0, 255}, 16);
         }},
        {"pending layout pass",
         [](const NodePtr& r) {
             auto column = VBox::create(Size(100, 40));
             column->setName("column");
             auto cell = Layout::create();
             cell->setContentSize(Size(60, 20));
             cell->setLayoutParameter(LinearLayoutParameter::create());
             cell->addChild(LayerColor::create(Color4B{0, 255, 255, 255}, 60, 20));
             column->addChild(cell);
             r->addChild(column);
         },
         [](const NodePtr& r) {
             // A margin moves the cell 160 up, but only in the column's next layout pass, in its visit.
             auto column = std::static_pointer_cast<VBox>(r->getChildByName("column"));
             auto cell = std::static_pointer_cast<Widget>(column->getChildren()[0]);
             cell->getLayoutParameter()->setMargin(Margin(0, -160, 0, 0));
             column->requestDoLayout();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        NodePtr row = rowBelow();
        if (c.prepare) c.prepare(row);
        const Image before = frame(true); // the boxes are cached now
        ASSERT_TRUE(same(before, frame(false)));
        c.change(row);
        const Image after = frame(true);
        EXPECT_FALSE(same(after, before)); // the change shows
        EXPECT_TRUE(same(after, frame(false)));
    }
}

} // namespace

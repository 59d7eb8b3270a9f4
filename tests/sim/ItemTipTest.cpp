// The native item tip of id 133: beside the tapped node, a put-on button for wearables only, gone after a
// touch outside it (which still reaches what lies there).
//
//   running scene (main city)
//   ├── guild window (native)  ── "anchor": a 60 x 60 node at the window's left side
//   └── itemTip (z above every window): caption, [item_tip_put_on] for wearables
#include "sim/NativeGame.h"

#include "native/Bridge.h"

#include "engine/Director.h"
#include "engine/LayerColor.h"

#include <gtest/gtest.h>

namespace {

using F = ScriptFunType;

struct ItemTip : ::testing::Test {
    engine::Director* director = engine::Director::getInstance();
    sim::NativeGame game;
    engine::NodePtr anchor;

    void SetUp() override {
        director->setRenderEnabled(false);
        game.enterMainCity();
        engine::NodePtr guild = game.openWindow(WindowsType::WINDOWS_GUILD);
        anchor = engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}, 60, 60);
        anchor->setPosition(40, 100);
        guild->addChild(anchor);
    }
    static engine::Vec2 centreOf(const engine::NodePtr& n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    static engine::Rect worldRect(const engine::NodePtr& n) {
        const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Size s = n->getContentSize();
        return engine::Rect(a.x, a.y, s.width * n->getScaleX(), s.height * n->getScaleY());
    }
};

TEST_F(ItemTip, OpensBesideTheNodeWithPutOnOnlyForWearables) {
    struct Case {
        int tplid;
        bool putOn;
    } cases[] = {{11101, true}, {15101, true}, {20001, false}, {30001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tplid);
        g_CppFun(F::CREATE_ITEM_TIP, anchor, c.tplid);
        engine::NodePtr tip = game.itemTip();
        ASSERT_TRUE(tip);
        const engine::Rect t = worldRect(tip), a = worldRect(anchor);
        EXPECT_GE(t.getMinX(), a.getMaxX()); // to the right, not over the node
        EXPECT_LE(t.getMinY(), a.getMidY());
        EXPECT_GE(t.getMaxY(), a.getMidY());
        EXPECT_EQ(tip->getChildByName("item_tip_put_on") != nullptr, c.putOn);
    }
    // One tip at a time.
    size_t tips = 0;
    for (const auto& child : game.scene()->getChildren()) tips += child->getName() == "itemTip";
    EXPECT_EQ(tips, 1u);
}

TEST_F(ItemTip, PutOnRecordsTheItemAndATapOutsideRemovesTheTipAndReachesBeneath) {
    g_CppFun(F::CREATE_ITEM_TIP, anchor, 11101);
    engine::NodePtr putOn = game.itemTip()->getChildByName("item_tip_put_on");
    director->tap(centreOf(putOn));
    EXPECT_FALSE(game.itemTip());
    auto panels = game.openedNativePanels();
    EXPECT_EQ(panels, (std::vector<std::string>{"item_tip_11101", "put_on_11101"}));

    g_CppFun(F::CREATE_ITEM_TIP, anchor, 20001);
    ASSERT_TRUE(game.itemTip());
    director->tap(centreOf(game.itemTip())); // on the tip: it stays
    EXPECT_TRUE(game.itemTip());
    engine::NodePtr close = game.windowControl(WindowsType::WINDOWS_GUILD, "close");
    director->tap(centreOf(close)); // outside: the tip goes and the tap closes the window
    EXPECT_FALSE(game.itemTip());
    EXPECT_FALSE(game.isWindowOpen(WindowsType::WINDOWS_GUILD));
}

} // namespace

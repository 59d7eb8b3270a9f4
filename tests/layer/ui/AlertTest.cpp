// Busy indicator and toast: one of each at a time, the auto-hide and the hold measured on the driven clock,
// the touch rule of the indicator, and what the slots hold when their scene goes away.
//
//   running scene
//   ├── beneath    full-window control that counts touches
//   ├── indicator  full-window colour layer (swallows), spinner sprite at the centre
//   └── toast      node at the centre: text_bg sprite, factory text size 30
#include "ui/Alert.h"

#include "UiFixture.h"

#include "engine/Animation.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

namespace {

using uitest::UiFixture;
using AlertTest = UiFixture;

TEST_F(AlertTest, OneIndicatorWhoseAutoHideCountsFromTheFirstShow) {
    Alert::showIndicators();
    auto first = Alert::indicator();
    ASSERT_NE(first, nullptr);
    director->advance(2.0);
    Alert::showIndicators(30.f, engine::Color4B{0, 0, 0, 200}); // dropped: one is shown
    EXPECT_EQ(Alert::indicator(), first);
    auto layer = std::dynamic_pointer_cast<engine::LayerColor>(first);
    ASSERT_NE(layer, nullptr);
    // These are the colour and opacity of the first show; the second call's black at 200 must
    // leave no trace.
    EXPECT_EQ(layer->getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_EQ(layer->getOpacity(), 50);
    EXPECT_EQ(layer->getContentSize(), director->getWinSize());

    director->advance(2.9);
    EXPECT_EQ(Alert::indicator(), first);
    director->advance(0.2);
    EXPECT_EQ(Alert::indicator(), nullptr);
    // The test's own pointer keeps the node alive, so its removal from the scene can be checked
    // after the slot is empty.
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(AlertTest, IndicatorWithoutDelayStaysUntilHiddenSwallowsTouchesAndSpins) {
    // A delay of 0 means no auto-hide at all, not an immediate one; the 100 seconds advanced
    // further down rely on this.
    Alert::showIndicators(0);
    auto ind = Alert::indicator();
    ASSERT_NE(ind, nullptr);
    EXPECT_EQ(ind->getParent(), scene.get());
    tap(centre());
    tap({3, 3});
    EXPECT_EQ(beneathTouches, 0);

    // The spinner plays "effect/ui/loding" for ever.
    ASSERT_EQ(ind->getChildrenCount(), 1u);
    auto spinner = std::dynamic_pointer_cast<engine::Sprite>(ind->getChildren()[0]);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), centre());
    auto animation = engine::AnimationCache::getInstance()->getAnimation("effect/ui/loding");
    ASSERT_NE(animation, nullptr);
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        director->advance(0.05);
        auto frame = spinner->getSpriteFrame();
        // A name is recorded only when it differs from the last one, so a frame that stays up for
        // several steps counts once.
        if (frame && (seen.empty() || seen.back() != frame->name)) seen.push_back(frame->name);
    }
    // One pass can add at most as many names as the animation has frames. One name more can only
    // come from a second pass, within the 40 x 0.05 = 2 seconds driven here.
    EXPECT_GE(seen.size(), animation->getFrameCount() + 1) << "it went round more than once";

    director->advance(100);
    EXPECT_EQ(Alert::indicator(), ind);
    Alert::hideIndicators();
    EXPECT_EQ(Alert::indicator(), nullptr);
    Alert::hideIndicators(); // an empty slot: nothing to do
    tap(centre());
    EXPECT_EQ(beneathTouches, 1);
}

TEST_F(AlertTest, IndicatorWhoseSceneWentAwayWithoutAHideCountsAsNone) {
    Alert::showIndicators(0);
    // A weak pointer is needed: a shared one would itself keep the indicator alive and hide
    // whether the slot does.
    std::weak_ptr<engine::Node> old = Alert::indicator();
    auto next = makeScene();
    director->replaceScene(next);
    // The fixture's reference to the old scene must go too, or the scene and its children would
    // outlive the replacement.
    scene.reset();
    director->stepFrame();
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(Alert::indicator(), nullptr);

    // A leftover of the old scene must not count as the one shown, or this call would be dropped
    // and the new scene would get no indicator.
    Alert::showIndicators(0);
    auto fresh = Alert::indicator();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getParent(), next.get());
    Alert::hideIndicators();
    EXPECT_EQ(fresh->getParent(), nullptr);
}

TEST_F(AlertTest, ToastFadesInHoldsAndFadesOut) {
    struct Case {
        float hold; // < 0: the default
        // The two totals show that the fades take 3.2 - 2 = 1.2 seconds together, which leaves 1.8
        // for the default hold.
        double total;
    } cases[] = {{-1, 3.0}, {2.f, 3.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // The negative hold is only a mark in this table; it selects the call without the argument
        // and is never passed on.
        if (c.hold < 0) Alert::message("Attempt purchased!");
        else Alert::message("Attempt purchased!", c.hold);
        auto toast = Alert::toast();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->getPosition(), centre());
        EXPECT_EQ(toast->getOpacity(), 0);
        ASSERT_EQ(toast->getChildrenCount(), 2u);
        auto text = std::dynamic_pointer_cast<engine::ui::Text>(toast->getChildren()[1]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "Attempt purchased!");
        EXPECT_EQ(text->getFontSize(), 30.f);
        EXPECT_EQ(text->getTextColor(), (engine::Color4B{255, 221, 0, 255}));

        director->advance(0.3);
        // 0.3 seconds in, the opacity is half of 255, so the fade-in lasts about 0.6 seconds.
        EXPECT_NEAR(toast->getOpacity(), 128, 8);
        EXPECT_NEAR(text->getVirtualRenderer()->getDisplayedOpacity(), 128, 8) << "the fade reaches the text";
        director->advance(0.4);
        EXPECT_EQ(toast->getOpacity(), 255);
        // 0.7 seconds have already run, so this stops 0.1 before the end; the next 0.15 passes it
        // by 0.05.
        director->advance(c.total - 0.7 - 0.1);
        EXPECT_EQ(Alert::toast(), toast);
        director->advance(0.15);
        EXPECT_EQ(Alert::toast(), nullptr);
        EXPECT_EQ(toast->getParent(), nullptr);
    }
}

TEST_F(AlertTest, NewToastReplacesTheShownOneAtOnceAndRunsItsFullTime) {
    Alert::message("first");
    auto first = Alert::toast();
    director->advance(1.0);
    Alert::message("second");
    auto second = Alert::toast();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    director->advance(2.9);
    // 3.9 seconds after the first message its own time is long over, yet the second toast is still
    // up: the end of a replaced toast must not clear its successor.
    EXPECT_EQ(Alert::toast(), second);
    director->advance(0.2);
    EXPECT_EQ(Alert::toast(), nullptr);

    Alert::message();
    auto empty = std::dynamic_pointer_cast<engine::ui::Text>(Alert::toast()->getChildren()[1]);
    EXPECT_EQ(empty->getString(), "");
}

TEST_F(AlertTest, ToastWhoseSceneIsReplacedEmptiesTheSlot) {
    Alert::message("leaving");
    auto next = makeScene();
    director->replaceScene(next);
    director->stepFrame();
    // Unlike in the indicator test, the old scene is not released here, so the slot has to empty
    // without that scene being destroyed.
    EXPECT_EQ(Alert::toast(), nullptr);
    Alert::message("arrived");
    auto toast = Alert::toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getParent(), next.get());
    director->advance(3.1);
    EXPECT_EQ(Alert::toast(), nullptr);
}

} // namespace

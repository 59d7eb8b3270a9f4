// Tip box: frame sized to its message, the places of the message, close button and the two buttons, which
// button calls the callback, and the touch rule (everything claimed; outside the frame it pulses twice).
//
//   running scene
//   ├── beneath      full-window control that counts touches
//   └── tip box      layer at the screen centre
//        └── frame   9-slice, 500 wide, centred; coordinates below are the frame's (origin bottom left)
//             ├── close button   (482, h - 18)
//             ├── message        centre (250, h - 50), wrapped at 400
//             └── grid at (250, 50): confirm (160, 50), cancel (340, 50)
//
// Probe points: "outside" (screen corner), "on_frame_blank" (frame, left of the message), buttons' centres.
#include "ui/TipBox.h"

#include "UiFixture.h"

#include "engine/Scale9Sprite.h"

namespace {

using uitest::UiFixture;
using TipBoxTest = UiFixture;

engine::Vec2 onFrame(const TipBoxPtr& box, float x, float y) { return box->getFrame()->convertToWorldSpace({x, y}); }

TEST_F(TipBoxTest, OneLineMessageGivesTheSmallestFrameAndSymmetricButtons) {
    auto box = TipBox::showByMessage("Only the Guild Master is able to set the targets.");
    ASSERT_EQ(box->getParent(), scene.get());
    EXPECT_EQ(box->getPosition(), centre());
    EXPECT_EQ(box->getFrame()->getContentSize(), engine::Size(500, 200));
    EXPECT_EQ(box->getMessageLabel()->getPosition(), engine::Vec2(250, 150));
    EXPECT_EQ(box->getMessageLabel()->getSystemFontSize(), 18.f);
    EXPECT_EQ(box->getCloseButton()->getPosition(), engine::Vec2(482, 182));
    EXPECT_EQ(box->confirmBtn->getTitleText(), "Confirm");
    EXPECT_EQ(box->cancleBtn->getTitleText(), "Cancel");
    // The cells took the confirm button's image size (130) before its title fit.
    const auto grid = box->confirmBtn->getParent();
    EXPECT_EQ(grid->getPosition(), engine::Vec2(250, 50));
    EXPECT_EQ(box->confirmBtn->getPosition(), engine::Vec2(-90, 0));
    EXPECT_EQ(box->cancleBtn->getPosition(), engine::Vec2(90, 0));
    EXPECT_EQ(box->confirmBtn->getParent()->convertToWorldSpace(box->confirmBtn->getPosition()), onFrame(box, 160, 50));
}

TEST_F(TipBoxTest, LongMessageGrowsTheFrameToTheLabelPlus120) {
    std::string msg;
    for (int i = 0; i < 12; ++i) msg += "You can win Guild Honor after you attack. ";
    auto box = TipBox::showByMessage(msg);
    const float label = box->getMessageLabel()->getContentSize().height;
    EXPECT_GT(label, 80.f);
    EXPECT_EQ(box->getFrame()->getContentSize(), engine::Size(500, label + 120));
    EXPECT_EQ(box->getMessageLabel()->getPosition(), engine::Vec2(250, label + 120 - 50));
}

TEST_F(TipBoxTest, EachButtonClosesTheBoxAndOnlyConfirmCallsTheCallback) {
    enum class Press { CONFIRM, CANCEL, CLOSE };
    struct Case {
        Press press;
        bool withCallback;
        int calls;
    } cases[] = {
        {Press::CONFIRM, true, 1}, {Press::CANCEL, true, 0}, {Press::CLOSE, true, 0}, {Press::CONFIRM, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.press));
        int calls = 0;
        TipBoxPtr box =
            c.withCallback ? TipBox::showByMessage("Buy?", [&] { ++calls; }) : TipBox::showByMessage("Buy?");
        director->advance(0.5); // the buttons' title fit and the pop are over
        engine::ui::ButtonPtr button = c.press == Press::CONFIRM  ? box->confirmBtn
                                       : c.press == Press::CANCEL ? box->cancleBtn
                                                                  : box->getCloseButton();
        tap(worldCentre(button));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(box->getParent(), nullptr);
    }
    EXPECT_EQ(beneathTouches, 0);
}

TEST_F(TipBoxTest, TouchOutsideTheFramePulsesItTwiceAndNothingBeneathGetsAny) {
    auto box = TipBox::showByMessage("Clear the last raid first.");
    auto frame = box->getFrame();
    director->advance(0.12);
    EXPECT_LT(frame->getScale(), 1.f) << "the opening pop";
    director->advance(0.2);
    EXPECT_FLOAT_EQ(frame->getScale(), 1.f);

    // Inside the frame but on no button: claimed, no pulse.
    tap(onFrame(box, 20, 100));
    EXPECT_EQ(frame->getNumberOfRunningActions(), 0u);
    // Outside: two pops in a row, 0.48 s in all.
    tap({5, 5});
    EXPECT_EQ(frame->getNumberOfRunningActions(), 1u);
    director->advance(0.12);
    EXPECT_LT(frame->getScale(), 0.96f);
    director->advance(0.24);
    EXPECT_LT(frame->getScale(), 0.96f) << "the second pop";
    director->advance(0.2);
    EXPECT_EQ(frame->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(frame->getScale(), 1.f, 1e-4);
    EXPECT_EQ(beneathTouches, 0);
    EXPECT_EQ(box->getParent(), scene.get()) << "only its buttons remove it";
}

} // namespace

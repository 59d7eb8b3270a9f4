// Check box: a tap flips it with an event, setting it from code fires none, a touch that leaves it or a
// disabled box changes nothing.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// Builds a 30 x 30 box centred on (100, 100) from two registered frames, and its listener writes
// each event to the fixture's log. The tests drive it by taps, raw touches or setSelected, then
// compare state, mark image and log.
class CheckBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addFrame("checkbox_unselected_n.png", 30, 30);
        addFrame("checkbox_selected_n.png", 30, 30);
        box = CheckBox::create("checkbox_unselected_n.png", "checkbox_selected_n.png", TextureResType::PLIST);
        box->setPosition(100, 100);
        scene->addChild(box);
        box->addEventListener([this](Widget* sender, CheckBox::EventType t) {
            EXPECT_EQ(sender, box.get());
            log.push_back(t == CheckBox::EventType::SELECTED ? "selected" : "unselected");
        });
    }
    CheckBoxPtr box;
};

TEST_F(CheckBoxTest, TapFlipsWithAnEvent) {
    EXPECT_EQ(box->getContentSize(), Size(30, 30));
    EXPECT_FALSE(box->getMarkImage().isShown());
    director()->tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getMarkImage().isShown());
    // The centred box spans 85 to 115 on both axes, so (115, 85) is its bottom-right corner.
    director()->tap({115, 85}); // corner: edges count
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "unselected"}));
}

TEST_F(CheckBoxTest, CodeDragsAndDisabledBoxesFireNothing) {
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getMarkImage().isShown());
    box->setSelected(false);

    // The touch starts on the box but is released 100 to its right, so it must not flip.
    began({100, 100});
    moved({200, 100});
    ended({200, 100});
    EXPECT_FALSE(box->isSelected());

    box->setEnabled(false);
    director()->tap({100, 100});
    EXPECT_FALSE(box->isSelected());
    // Never cleared in this test, so it covers the setSelected calls, the drag and the disabled
    // tap together.
    EXPECT_TRUE(log.empty());
}

} // namespace

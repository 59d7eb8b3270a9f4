// Slider: a touch sets the percentage from the finger and follows it; setting it from code fires nothing.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

class SliderTest : public UiTest {};

//  scene
//  └── slider: bar 200 x 20 centred at (200, 100) -> spans x 100..300; thumb 20 x 20
TEST_F(SliderTest, TouchSetsAndFollows) {
    auto s = Slider::create(writePng("bar.png", 200, 20), writePng("thumb.png", 20, 20));
    s->loadProgressBarTexture(writePng("progress.png", 200, 20, {0, 255, 0, 255}));
    s->setPosition(200, 100);
    scene->addChild(s);
    std::vector<std::string> events;
    s->addEventListener([&](Widget*, Slider::EventType t) {
        static const char* names[] = {"percent", "down", "up", "cancel"};
        events.push_back(names[int(t)] +
                         (t == Slider::EventType::ON_PERCENTAGE_CHANGED ? std::to_string(s->getPercent()) : ""));
    });
    s->setPercent(10);
    EXPECT_EQ(s->getThumbPosition(), Vec2(20, 10));
    EXPECT_TRUE(events.empty());

    began({200, 100});
    moved({350, 100}); // past the end: 100
    ended({350, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "percent50", "percent100", "up"}));
    EXPECT_EQ(s->getPercent(), 100);
    EXPECT_FLOAT_EQ(s->getProgressRenderer()->getPercentage(), 100.f);
}

} // namespace

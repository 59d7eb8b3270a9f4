// What the tutorial's pictures show, through the simulated game: the revive of the wounded dialogue (tapping
// its second line plays the six-frame revive on the hero and the wounded captain while the dialogue waits, then
// the dialogue goes on at its third line), and the upgrade window's step, whose arrow stands alone inside the
// window between its title band and the upgrade button.
#include "ForcedFixture.h"

#include "driver/TutorialRoad.h"

#include "ui/drama/DramaLayer.h"
#include "ui/novice/MapNovice.h"
#include "ui/novice/NoviceArrow.h"

#include "engine/Animation.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <set>

namespace {

using namespace forcedtest;

class RoadPictures : public ForcedFixture {
protected:
    void tapDialogueLine() {
        d->waitUntil("a dialogue line", [] {
            auto drama = first<DramaLayer>();
            return !drama || drama->takesTouches();
        });
        d->tapHighlightedTarget();
        d->step();
    }
    bool marked(const std::string& mark) const { return std::find(marks.begin(), marks.end(), mark) != marks.end(); }
    static std::shared_ptr<engine::Sprite> reviveOn(const engine::NodePtr& figure) {
        return figure ? std::dynamic_pointer_cast<engine::Sprite>(figure->getChildByName(MapNovice::REVIVE_NODE))
                      : nullptr;
    }
};

TEST_F(RoadPictures, PlaysEveryFrameOnTheHeroAndTheCaptainWhileTheDialogueWaits) {
    holdStep(Step::WOUNDED_DRAMA);
    game.enterMap();
    d->advance(0.2);
    auto drama = first<DramaLayer>();
    ASSERT_TRUE(drama);
    tapDialogueLine(); // line 1 -> 2
    tapDialogueLine(); // leaves line 2: the revive
    EXPECT_TRUE(drama->isPaused());
    EXPECT_TRUE(marked("MapNovice addEffect: the revive on hero"));
    EXPECT_TRUE(marked("MapNovice addEffect: the revive on monster_1008"));

    auto animation = engine::AnimationCache::getInstance()->getAnimation(MapNovice::REVIVE);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->getFrameCount(), 6u);
    const engine::NodePtr figures[] = {game.hero(), game.monster(1008)};
    std::set<size_t> seen[2];
    for (int frame = 0; frame < 300 && (reviveOn(figures[0]) || reviveOn(figures[1])); ++frame) {
        for (int f = 0; f < 2; ++f)
            if (auto sprite = reviveOn(figures[f]))
                for (size_t i = 0; i < animation->getFrameCount(); ++i)
                    if (sprite->isFrameDisplayed(animation->getFrames()[i])) seen[f].insert(i);
        d->step();
    }
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(figures[f]->getName());
        EXPECT_EQ(seen[f].size(), 6u) << "every frame of the revive shows";
        EXPECT_FALSE(reviveOn(figures[f])) << "the effect goes when it has played";
    }
    d->step();
    EXPECT_FALSE(drama->isPaused());
    EXPECT_EQ(drama->currIndex(), 3);
}

TEST_F(RoadPictures, TheUpgradeWindowsArrowStandsAloneBetweenItsTitleAndTheButton) {
    constexpr float kTitleBand = 60; // the window frame's title band, from its top edge
    holdStep(Step::UPGRADE_EXCHEQUER);
    game.enterMainCity();
    try {
        driver::playTutorial(
            *d, game, [&] { return marked("BuildingOpenCouncil 3: WINDOWS_UPGRADE_upgrade"); }, {}, {}, 60);
    } catch (const driver::DriverError& e) {
        FAIL() << e.what();
    }
    const auto arrows = running<NoviceArrow>();
    ASSERT_EQ(arrows.size(), 1u) << "the earlier steps' arrows are gone";
    const auto& arrow = arrows.front();
    const engine::Vec2 at = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
    const float half = std::max(arrow->getContentSize().width, arrow->getContentSize().height) / 2;

    engine::NodePtr window = game.window(WindowsType::WINDOWS_UPGRADE);
    engine::NodePtr button = game.windowControl(WindowsType::WINDOWS_UPGRADE, "upgrade");
    ASSERT_TRUE(window && button);
    const engine::Vec2 windowLow = window->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 windowHigh =
        window->convertToWorldSpace(engine::Vec2(window->getContentSize().width, window->getContentSize().height));
    const engine::Vec2 buttonTop = button->convertToWorldSpace(engine::Vec2(0, button->getContentSize().height));
    EXPECT_GT(at.x, windowLow.x);
    EXPECT_LT(at.x, windowHigh.x);
    EXPECT_LE(at.y + half, windowHigh.y - kTitleBand) << "below the title band";
    EXPECT_GE(at.y - half, buttonTop.y) << "above the button it points at";
}

} // namespace

// The hook module's wiring: bringUp fills both slots, so the native game's guide requests reach the
// guide-request dispatcher and its scene words the scene dispatcher, whose melt word fires
// evtMazingerTowerMelt whatever the forced step; other words attach nothing.
#include "Main.h"
#include "ui/novice/NoviceManager.h"
#include "ui/weaknovice/WeakNoviceMessage.h"

#include "dal/Novice.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(NoviceManager, BringUpWiresBothDispatchersAndTheMeltWordFiresWhateverTheStep) {
    engine::Director::getInstance()->setRenderEnabled(false);
    sim::NativeGame game;
    ASSERT_TRUE(game.launch(&Main::startup));
    int melts = 0;
    Novice::evtMazingerTowerMelt.attachRaw([&] { ++melts; });
    const std::optional<protocol::ForceNoviceType> steps[] = {std::nullopt, protocol::ForceNoviceType::FIRST_CAMPAIGN,
                                                              protocol::ForceNoviceType::END};
    for (const auto& step : steps) {
        Novice::currStep = step;
        game.confirmMelt();
    }
    EXPECT_EQ(melts, 3);
    // Other words and nodes attach nothing.
    game.enterMainCity();
    const size_t children = game.scene()->getChildrenCount();
    NoviceManager::checkAndPlay("unknownscene", game.scene());
    NoviceManager::checkAndPlay(NoviceManager::MELT_WORD, game.scene());
    EXPECT_EQ(melts, 4);
    EXPECT_EQ(game.scene()->getChildrenCount(), children);
    // Guide requests reach the dispatcher, which keeps the message.
    game.requestGuide(21, native::BridgeValue("kept"));
    ASSERT_TRUE(WeakNoviceMessage::msg);
    EXPECT_EQ(*WeakNoviceMessage::msg, native::BridgeValue("kept"));
    engine::Director::reset();
}

} // namespace

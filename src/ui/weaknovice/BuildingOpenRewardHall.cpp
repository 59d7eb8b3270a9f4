// Reward hall feature guide: its step table.

#include "ui/weaknovice/BuildingOpenRewardHall.h"

using namespace steps;

// Builds the reward hall guide: after the building, it explains the reward-quest window in two
// areas and closes with a bubble that marks nothing. From step 2 on the taps are consumed, so a
// tap that turns the page does not also press something in the window beneath.
std::shared_ptr<BuildingOpenRewardHall> BuildingOpenRewardHall::create() {
    return make<BuildingOpenRewardHall>(Novice::WeakNoviceType::REWARD_HALL_OPEN, protocol::BuildingType::REWARD_HALL);
}

// Steps 2 and 3 each look the reward-quest window up anew and place their areas from its origin.
const Table& BuildingOpenRewardHall::table() {
    // Both areas are 897 wide, from 448 left of the window's point, and are stacked with a gap of
    // 10. With that point at (480, 320), step 2 covers x 32 to 929 and y 129 to 494, and step 3
    // covers y 22 to 119. The offsets are plain numbers, so they must change together with the
    // window's layout. Step 4 looks nothing up and therefore cannot fail on a closed window.
    static const Table t =
        buildingTable("BuildingOpenRewardHall",
                      {pointBuildingStep({1.f,
                                          {0.8f, -80},
                                          {0.8f, -30},
                                          {0.8f, -30},
                                          aboveButton(),
                                          {Bubble::LEFT_DOWN, "weaknovice_reward_hall1"}}),
                       {.number = 2,
                        .method = "showDescription01",
                        .delay = 0.5f,
                        .target = window(WindowsType::WINDOWS_REWARD_QUEST),
                        .place = custom([](const Geo& g) { return engine::Rect(g.x - 448, g.y - 191, 897, 365); }),
                        .bubble = {Bubble::RIGHT_DOWN, "weaknovice_reward_hall2"},
                        .z = Z::MOVE_TO_TOP,
                        .tap = Tap::CONSUMED},
                       {.number = 3,
                        .method = "showDescription02",
                        .delay = 0.5f,
                        .target = window(WindowsType::WINDOWS_REWARD_QUEST),
                        .place = custom([](const Geo& g) { return engine::Rect(g.x - 448, g.y - 298, 897, 97); }),
                        .bubble = {Bubble::LEFT_UP, "weaknovice_reward_hall3"},
                        .z = Z::MOVE_TO_TOP,
                        .tap = Tap::CONSUMED},
                       {.number = 4,
                        .method = "showDescription03",
                        .delay = 0.5f,
                        .missing = Missing::CANNOT,
                        .place = noMask(),
                        .bubble = {Bubble::LEFT_DOWN, "weaknovice_reward_hall4"},
                        .z = Z::MOVE_TO_TOP,
                        .tap = Tap::CONSUMED}});
    return t;
}

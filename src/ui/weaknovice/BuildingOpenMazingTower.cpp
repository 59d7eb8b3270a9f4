// Demon tower feature guide: its step table, with the wait for the confirmed melt.

#include "ui/weaknovice/BuildingOpenMazingTower.h"

using namespace steps;

// Builds the demon tower guide, which leads the player through a real melt instead of only
// pointing at things. Steps 1 to 4 point at the building and then at the controls that lead to the
// item, step 5 waits without drawing, and step 6 points at the ball once the melt event has come.
// Each target is a native node that exists only if the earlier taps had their effect, so the order
// of the steps follows the order of the windows.
std::shared_ptr<BuildingOpenMazingTower> BuildingOpenMazingTower::create() {
    return make<BuildingOpenMazingTower>(Novice::WeakNoviceType::MAZING_TOWER, protocol::BuildingType::MAZINGER_TOWER);
}

namespace {
// For targets whose point is their centre: the arrow stands half a width plus 20 clear of the left
// edge. A target 80 wide at x 400 has its left edge at 360 and its arrow at 300.
Arrow leftOfCentred() {
    return arrowAt(ArrowDir::RIGHT, [](const Geo& g) { return engine::Vec2(g.x - g.w - 20, g.y); });
}
} // namespace

// Step 5 starts at once and shows nothing: every touch goes on to the native windows, where the player
// melts the item; the confirmed melt (the melt word's event) moves the guide on.
const Table& BuildingOpenMazingTower::table() {
    // Step 1 on a building 200 by 100 takes P at local (180, 90) and marks 128 by 64 down and left
    // of it. Steps 3 and 4 have no bubble, only ring and arrow. Step 5 is bound to
    // evtMazingerTowerMelt through Tap::EVENT; with an ordinary tap there, the first touch in the
    // native windows would move the guide on to the ball before anything had melted.
    static const Table t =
        buildingTable("BuildingOpenMazingTower",
                      {pointBuildingStep({0.9f,
                                          {0.64f, 0},
                                          {0.64f, 0},
                                          {0.64f, 0},
                                          arrowAt(ArrowDir::RIGHT,
                                                  [](const Geo& g) { return engine::Vec2(g.x - 80, g.y + g.h / 2); }),
                                          {Bubble::RIGHT_DOWN, "weaknovice_mazing_tower1"}}),
                       {.number = 2,
                        .method = "pointBagBtn",
                        .delay = 0.5f,
                        .target = node("NOVICE_MAZINGERTOWER_MELT_BTN"),
                        .missing = Missing::ENDS_WHEN_HIDDEN,
                        .ring = Ring::AROUND0,
                        .arrow = leftOfMenuButton(),
                        .bubble = {Bubble::LEFT_UP, "weaknovice_mazing_tower2"},
                        .z = Z::RAISE_999},
                       {.number = 3,
                        .method = "pointItemsPanelBtn",
                        .delay = 0.5f,
                        .target = node("NOVICE_ITEMS_PANEL_MELT_BTN"),
                        .missing = Missing::ENDS_WHEN_HIDDEN,
                        .place = centred(),
                        .ring = Ring::AROUND1,
                        .arrow = leftOfCentred(),
                        .z = Z::RAISE_999},
                       {.number = 4,
                        .method = "pointItem",
                        .delay = 0.5f,
                        .target = query(ScriptFunType::MAZINGERTOWER_ITEMSPANLE_GET_MELT_ITEM),
                        .missing = Missing::ENDS_WHEN_HIDDEN,
                        .place = centred(),
                        .ring = Ring::AROUND3,
                        .arrow = leftOfCentred(),
                        .z = Z::RAISE_999},
                       {.number = 5,
                        .method = "onMelt",
                        .missing = Missing::CANNOT,
                        .place = noMask(),
                        .tap = Tap::EVENT,
                        .event = &Novice::evtMazingerTowerMelt},
                       {.number = 6,
                        .method = "pointBallBtn",
                        .delay = 0.5f,
                        .target = query(ScriptFunType::MAZING_TWOR_GET_MELT_UNACTIVE_BALL),
                        .missing = Missing::ENDS_WHEN_HIDDEN,
                        .ring = Ring::AROUND0,
                        .arrow = leftOfMenuButton(),
                        .bubble = {Bubble::LEFT_UP, "weaknovice_mazing_tower3"},
                        .z = Z::RAISE_999}});
    return t;
}

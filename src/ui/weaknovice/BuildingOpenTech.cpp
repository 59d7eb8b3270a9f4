// Institute feature guide: its step table.

#include "ui/weaknovice/BuildingOpenTech.h"

using namespace steps;

// Builds the institute guide, which walks the player through one upgrade: the building, the enter
// button of its menu, an item in the tech window, the upgrade button and a closing bubble. Steps 2
// to 4 find their nodes by name and end the guide when one is hidden, while step 5 has no target
// and consumes its tap.
std::shared_ptr<BuildingOpenTech> BuildingOpenTech::create() {
    return make<BuildingOpenTech>(Novice::WeakNoviceType::INSTITUTE_UPGRADE, protocol::BuildingType::INSTITUTE);
}

// On a building 300 by 200, step 1 takes P at local (270, 180) and marks 0.64 * 300 - 80 = 112 by
// 0.64 * 200 - 40 = 88, its top right corner at P. In step 3 an item 100 wide centred at x 300 is
// marked from 230 to 370 and its arrow stands at 500, well clear of the right edge. The first
// bubble's text key has a different stem from those of steps 2 to 5, so the keys cannot be built
// from the step number.
const Table& BuildingOpenTech::table() {
    static const Table t = buildingTable(
        "BuildingOpenTech",
        {pointBuildingStep({0.9f,
                            {0.64f, -80},
                            {0.64f, -40},
                            {0.64f, -40},
                            aboveButton(),
                            {Bubble::RIGHT_DOWN, "weaknovice_tech_open1"}}),
         {.number = 2,
          .method = "pointEnterBtn",
          .delay = 0.5f,
          .target = node("NOVICE_CITYBUILD_MENU_ENTER_BTN"),
          .missing = Missing::ENDS_WHEN_HIDDEN,
          .ring = Ring::AROUND0,
          .arrow = leftOfMenuButton(),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_tech_upgrade2"},
          .z = Z::RAISE_999},
         // Centred, 20 wider on each side; the move to top keeps the 999 of step 2.
         {.number = 3,
          .method = "pointGlodItem",
          .delay = 0.5f,
          .target = node("NOVICE_TECHWINDOW_GOLD_ITEM"),
          .missing = Missing::ENDS_WHEN_HIDDEN,
          .place = custom([](const Geo& g) { return engine::Rect(g.x - g.w / 2 - 20, g.y - g.h / 2, g.w + 40, g.h); }),
          .arrow = arrowAt(ArrowDir::LEFT, [](const Geo& g) { return engine::Vec2(g.x + 2 * g.w, g.y); }),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_tech_upgrade3"},
          .z = Z::MOVE_TO_TOP},
         {.number = 4,
          .method = "pointUpgradeBtn",
          .delay = 0.5f,
          .target = node("NOVICE_TECH_UPGRADEBOX_UPGRADE_BTN"),
          .missing = Missing::ENDS_WHEN_HIDDEN,
          .ring = Ring::AROUND0,
          .arrow = leftOfMenuButton(),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_tech_upgrade4"},
          .z = Z::RAISE_999},
         {.number = 5,
          .method = "pointTechUpdate",
          .delay = 0.5f,
          .missing = Missing::CANNOT,
          .place = noMask(),
          .bubble = {Bubble::LEFT_DOWN, "weaknovice_tech_upgrade5"},
          .z = Z::RAISE_999,
          .tap = Tap::CONSUMED}});
    return t;
}

// Maze feature guide: its step table.

#include "ui/weaknovice/BuildingOpenMaze.h"

using namespace steps;

// Builds the maze guide, whose four steps mix two kinds of place. The first and last follow a real
// node, the building and the start button, while the two between are measured from the window size
// alone and so have no target that could be missing.
std::shared_ptr<BuildingOpenMaze> BuildingOpenMaze::create() {
    return make<BuildingOpenMaze>(Novice::WeakNoviceType::MAZE, protocol::BuildingType::MAZE);
}

// Steps 2 and 3 explain two fixed areas, one above the other from the window's middle; their taps are
// consumed. (Step 3's method keeps the tech guide's name.)
const Table& BuildingOpenMaze::table() {
    // The two fixed areas share an edge at H/2 + 20: with H = 640, step 2 covers y 340 to 480 and
    // step 3 covers 200 to 340, so moving one means moving the other. Step 4 sets no tap kind,
    // unlike steps 2 and 3, because its tap has to reach the start button.
    static const Table t = buildingTable(
        "BuildingOpenMaze",
        {pointBuildingStep(
             {1.f,
              {0.8f, 0},
              {0.8f, 0},
              {0.8f, 0},
              arrowAt(ArrowDir::TOP, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2 - 10, g.y - g.h / 2 + 20); }),
              {Bubble::LEFT_DOWN, "weaknovice_maze1"}}),
         {.number = 2,
          .method = "pointMarket",
          .delay = 0.5f,
          .missing = Missing::CANNOT,
          .place = custom([](const Geo& g) { return engine::Rect(g.W / 2, g.H / 2 + 20, 446, 140); }),
          .bubble = {Bubble::LEFT_DOWN, "weaknovice_maze2"},
          .z = Z::RAISE_999,
          .tap = Tap::CONSUMED},
         {.number = 3,
          .method = "pointGlodItem",
          .delay = 0.5f,
          .missing = Missing::CANNOT,
          .place = custom([](const Geo& g) { return engine::Rect(g.W / 2, g.H / 2 - 120, 446, 140); }),
          .bubble = {Bubble::RIGHT_DOWN, "weaknovice_maze3"},
          .z = Z::MOVE_TO_TOP,
          .tap = Tap::CONSUMED},
         {.number = 4,
          .method = "pointStartBtn",
          .delay = 0.5f,
          .target = node("NOVICE_MAZE_WINDOW_STRAT_BTN"),
          .ring = Ring::AROUND2,
          .arrow = leftOfMenuButton(),
          .bubble = {Bubble::LEFT_UP, "weaknovice_maze4"},
          .z = Z::RAISE_999}});
    return t;
}

// Campaign-activity feature guide: its step table.

#include "ui/weaknovice/NoviceActiveStory.h"

using namespace steps;

std::shared_ptr<NoviceActiveStory> NoviceActiveStory::create() {
    return makeStepGuide<NoviceActiveStory>(Novice::WeakNoviceType::ACTIVITY);
}

// The campaign button opens the native campaign window, its activity tab shows the activity item; the item's
// tap ends the guide at once. The last step has no ring.
const Table& NoviceActiveStory::table() {
    static const Table t = {
        .guide = "NoviceActiveStory",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_FALSE,
        .steps = {{.number = 1,
                   .method = "pointStoryMenu",
                   .target = menuButton(FunctionOpenType::FUNCTION_TYPE_STORY),
                   .ring = Ring::AROUND0,
                   .arrow = leftOfMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_activity1"},
                   .z = Z::RAISE_99999},
                  {.number = 2,
                   .method = "pointActiveTabItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_STORYNEW_WINDOW_TABITEM_ACTIVITY"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_activity2"},
                   .z = Z::RAISE_99999},
                  {.number = 3,
                   .method = "pointActiveItem",
                   .delay = 0.2f,
                   .target = node("NOVICE_STORYNEW_WINDOW_ACTIVE_ITEM"),
                   .place = centred(),
                   .arrow = arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x, g.y + g.h + 80); }),
                   .bubble = {Bubble::RIGHT_DOWN, "weaknovice_activity3"},
                   .z = Z::RAISE_99999}},
    };
    return t;
}

// Quest-button feature guide: its step table.

#include "ui/weaknovice/QuestIcon.h"

using namespace steps;

std::shared_ptr<QuestIcon> QuestIcon::create() { return makeStepGuide<QuestIcon>(Novice::WeakNoviceType::TASK_ICON); }

// The quest-button tap opens the native quest window; the wait step and the go button's delay leave 0.3 s
// without marks. The go-button tap ends the guide at once.
const Table& QuestIcon::table() {
    static const Table t = {
        .guide = "QuestIcon",
        .form = Form::RUNNING_SCENE,
        .check = Check::FLAG_TRUE,
        .steps = {{.number = 1,
                   .method = "pointQuestionMenu",
                   .target = menuButton(FunctionOpenType::FUNCTION_TYPE_QUESTION),
                   .ring = Ring::AROUND0,
                   .arrow = leftOfMenuButton(),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_quest_icon1"},
                   .z = Z::RAISE_999},
                  waitStep(2, 0.1f),
                  {.number = 3,
                   .method = "pointQuestTarget",
                   .delay = 0.2f,
                   .target = node("NOVICE_QUEST_GO_BUTTON"),
                   .place = centred(),
                   .ring = Ring::AROUND1,
                   .arrow = arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x, g.y + g.h + 80); }),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_quest_icon2"},
                   .z = Z::RAISE_999}},
    };
    return t;
}

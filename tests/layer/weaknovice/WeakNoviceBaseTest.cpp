// Feature-guide base: show attaches and records, finish records, fires the end event while the guide still
// exists, then detaches; an absent or NONE type records nothing; finish acts once.
#include "GuideFixture.h"

#include "ui/weaknovice/WeakNoviceBase.h"

#include "engine/Scene.h"

namespace {

using F = ScriptFunType;
using W = Novice::WeakNoviceType;

class WeakNoviceBaseTest : public guidetest::GuideFixture {};

TEST_F(WeakNoviceBaseTest, ShowAndFinishInOrder) {
    struct Row {
        const char* name;
        std::optional<W> type;
        bool withParent;
        bool shown; // show() before finish()
        std::vector<std::string> trace;
    };
    const std::vector<Row> rows = {
        {"shown on the running scene, then finished",
         W::ARENA,
         false,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "send CS_GUIDE_SET_FLAG(4)",
          "attached", "send CS_GUIDE_SET_FLAG(4)", "evtFinish attached", "detached"}},
        {"shown on a parent, then finished",
         W::MAZE,
         true,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "send CS_GUIDE_SET_FLAG(16)",
          "attached", "send CS_GUIDE_SET_FLAG(16)", "evtFinish attached", "detached"}},
        {"no type",
         std::nullopt,
         false,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "attached", "evtFinish attached",
          "detached"}},
        {"NONE",
         W::NONE,
         false,
         true,
         {"bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()", "attached", "evtFinish attached",
          "detached"}},
        {"finished without being shown", W::ARENA, false, false, {"send CS_GUIDE_SET_FLAG(4)", "evtFinish alone"}},
    };
    game.enterMainCity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearTrace();
        auto guide = WeakNoviceBase::create();
        guide->noviceType = row.type;
        std::vector<std::string> marks;
        guide->evtFinish.attach(guide, [&, raw = guide.get()] {
            marks.push_back(raw->getParent() ? "evtFinish attached" : "evtFinish alone");
        });
        engine::NodePtr parent = row.withParent ? game.mainSceneLayer() : engine::NodePtr(game.scene());
        if (row.shown) {
            guide->show(row.withParent ? parent : nullptr);
            EXPECT_EQ(guide->getParent(), parent.get());
            EXPECT_EQ(parent->getChildren().back(), guide) << "the last child";
            marks.push_back("attached");
        }
        std::vector<std::string> got;
        auto before = traced({F::MAIN_CLOSE_ALL_BASE_WINDOW, F::MAIN_CLOSE_ALL_TIP_INFO});
        got.insert(got.end(), before.begin(), before.end());
        got.insert(got.end(), marks.begin(), marks.end());
        marks.clear();
        clearTrace();
        guide->finish();
        auto after = traced({F::MAIN_CLOSE_ALL_BASE_WINDOW, F::MAIN_CLOSE_ALL_TIP_INFO});
        got.insert(got.end(), after.begin(), after.end());
        got.insert(got.end(), marks.begin(), marks.end());
        if (row.shown && !guide->getParent()) got.push_back("detached");
        EXPECT_EQ(got, row.trace);

        // A second finish does nothing: no flag, no second end event.
        clearTrace();
        marks.clear();
        guide->finish();
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(marks.empty());
    }
}

TEST_F(WeakNoviceBaseTest, AGuideDestroyedByItsOwnDetachStillReportsItsEnd) {
    game.enterMainCity();
    int ends = 0;
    {
        auto guide = WeakNoviceBase::create();
        guide->noviceType = W::SLAVE;
        guide->evtFinish.attach(guide, [&] { ++ends; });
        guide->show();
    } // only the scene holds it now
    auto guide = std::dynamic_pointer_cast<WeakNoviceBase>(game.scene()->getChildren().back());
    ASSERT_TRUE(guide);
    std::weak_ptr<WeakNoviceBase> weak = guide;
    WeakNoviceBase* raw = guide.get();
    guide.reset();
    raw->finish();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(weak.expired()) << "detached and destroyed once finish returned";
}

} // namespace

// What the feature guides do when the native game does not give them a target, or answers wrongly: a table of
// guide requests played through the simulated game with one bridge answer changed per row. Test mode is on,
// so every row runs its guide afresh. Asserted per row: the step where the guide stood last and what that
// step did (drawn, ended, waiting for a tap anywhere), the errors that reached the handler, the finish report.
#include "GuideFixture.h"

#include "ui/weaknovice/StepMachine.h"

#include "driver/GuideWalk.h"

#include <functional>

namespace {

using F = ScriptFunType;
using W = WindowsType;
using native::BridgeArgs;
using native::BridgeValue;

// Fixture for the changed-answer tests. The step observer and the test-mode flag are global, so
// SetUp switches them on only around one test and TearDown puts both back.
class GuideMissingTargetTest : public guidetest::GuideFixture {
protected:
    // Step records in the order the observer got them; the table test empties the list before each
    // request and reads the last step from its end.
    std::vector<steps::StepRecord> records;
    void SetUp() override {
        GuideFixture::SetUp();
        g_isTestMode = true;
        StepMachine::setStepObserver([this](const steps::StepRecord& r) { records.push_back(r); });
        game.enterMainCity();
    }
    void TearDown() override {
        // The observer captures this fixture, so it is taken off before the base class resets the
        // director; nothing recorded while the scene goes away can land in records.
        StepMachine::setStepObserver({});
        g_isTestMode = false;
        GuideFixture::TearDown();
    }
    // The native answer for names, with one name answered by `change` instead.
    void changeNode(const std::string& name, std::function<BridgeValue(const BridgeValue&)> change) {
        // The override sees the lookups of every name, so it first gets the native answer and
        // passes it on untouched unless the name matches. The name and the change are captured by
        // value because the lambda runs long after this call has returned.
        game.overrideAnswer(F::FIND_NODE_BY_NAME, [this, name, change](const BridgeArgs& a) {
            BridgeValue v = game.nativeAnswer(F::FIND_NODE_BY_NAME, a);
            return a[0].asText() == name ? change(v) : v;
        });
    }
};

// Still answers with the node, only invisible, which tests a different case from a missing one.
// The node itself is changed, not a copy of it; an answer that holds no node passes through as it
// came.
BridgeValue hidden(const BridgeValue& v) {
    if (auto n = v.asNode()) n->setVisible(false);
    return v;
}
// An empty value, the same answer the rows give with BridgeValue() for the ids that are not looked
// up by name.
BridgeValue absent(const BridgeValue&) { return {}; }
// A value of the wrong kind: present, but not a node.
BridgeValue aText(const BridgeValue&) { return BridgeValue(std::string("a text")); }

// Plays each row in the same game, so every pass has to start from a fresh main city and leave no
// override or window behind for the next one.
TEST_F(GuideMissingTargetTest, MissingTargetsByRow) {
    struct Row {
        const char* name;
        int type;
        // Run once the main city is up and just before the request, so it affects the guide's
        // questions but not the entry into the city.
        std::function<void()> change;
        int lastStep;          // the step the guide stood in last (0: none drawn)
        const char* lastWhat;  // a piece of that step's record ("" for a drawn step)
        const char* errorText; // a piece of the one error, or "" for none
    };
    // The same change can end differently by guide: a hidden gold item ends the tech guide at step
    // 3, while the hidden arena info is still drawn. With the text answer, arena step 2 asks for
    // the info, gets "a text", raises one error and is then handled as a missing target, so its
    // record reads "missing: ends" at step 2.
    const std::vector<Row> rows = {
        {"building absent: ends at the pan", 10,
         [this] { game.overrideAnswer(F::MAIN_GET_BUILDING_BY_TYPE, BridgeValue()); }, 0, "", ""},
        {"gold item hidden: ends at step 3", 10, [this] { changeNode("NOVICE_TECHWINDOW_GOLD_ITEM", hidden); }, 3,
         "missing: ends", ""},
        {"arena info hidden: drawn all the same", 4, [this] { changeNode("NOVICE_ARENA_INFOBG", hidden); }, 3, "", ""},
        {"pick missing: waits for a tap anywhere", 18, [this] { changeNode("NOVICE_HOROSCOPE_PICK", absent); }, 5, "",
         ""},
        {"a star missing: ends", 18, [this] { changeNode("NOVICE_HOROSCOPE_STAR_ITEM_10_10", absent); }, 5,
         "a star missing: ends", ""},
        {"no menu layer: alchemy ends in show", 6,
         [this] { game.overrideAnswer(F::MAIN_GET_MENU_LAYER, BridgeValue()); }, 1, "main menu layer missing: ends",
         ""},
        {"making entry missing: ends at step 3", 15,
         [this] { game.overrideAnswer(F::WORKSHOP_MAKESTONE_MENUBTN, BridgeValue()); }, 3, "missing: ends", ""},
        {"wrong-kind answer: one error, then the row's policy", 4, [this] { changeNode("NOVICE_ARENA_INFOBG", aText); },
         2, "missing: ends",
         "BuildingOpenArena step 2: FIND_NODE_BY_NAME(\"NOVICE_ARENA_INFOBG\") answered \"a text\", not a node"},
        {"inlay item missing: ends at step 3", 7, [this] { game.overrideAnswer(F::INLAY_WEAPON_ITEM, BridgeValue()); },
         3, "missing: ends", ""},
        {"strengthen item missing: ends at step 3", 3,
         [this] { game.overrideAnswer(F::STRENGTH_WEAPON_ITEM, BridgeValue()); }, 3, "missing: ends", ""},
        {"wash tab missing: ends at step 2", 12, [this] { changeNode("NOVICE_WORKSHOP_TABS_ITEM_WASH", absent); }, 2,
         "missing: ends", ""},
        {"army close button missing: ends at step 5", 0, [this] { changeNode("NOVICE_ARMY_WINDOW_CLOSE_BTN", absent); },
         5, "missing: ends", ""},
        {"no army button at step 8: ends", 39,
         [this] { game.overrideAnswer(F::MAIN_GET_MENU_BTN_BY_TYPE, BridgeValue()); }, 8, "missing: ends", ""},
        {"no VIP window: ends at step 2", 39, [this] { changeNode("NOVICE_WINDOW_VIP", absent); }, 2,
         "NOVICE_WINDOW_VIP missing: ends", ""},
        {"no formation slot: the swordsman ends without a drag", 27,
         [this] { changeNode("NOVICE_ARMY_WINDOW_FORMATION_ITEM_1", absent); }, 5, "missing: ends", ""},
        {"mercenary tab missing: ends at step 2", 23,
         [this] { changeNode("NOVICE_ARMY_WINDOW_TABS_ITEM_MERCENARY", absent); }, 2, "missing: ends", ""},
        {"mercenary tab missing: the extension ends at step 2", 36,
         [this] { changeNode("NOVICE_ARMY_WINDOW_TABS_ITEM_MERCENARY", absent); }, 2, "missing: ends", ""},
        {"quest go button missing: ends at step 3", 1, [this] { changeNode("NOVICE_QUEST_GO_BUTTON", absent); }, 3,
         "missing: ends", ""},
        // The tap anywhere opens nothing, so the drop window's sweep button is not there half a second later.
        {"quest entry missing: the sweep takes a tap anywhere, then ends at step 2", 14,
         [this] { changeNode("NOVICE_STORY_SWEEP_QUEST", absent); }, 2, "NOVICE_STORY_DROP_SWEEP_BUTTON missing: ends",
         ""},
        {"star sweep missing: the sweep ends at step 3", 14,
         [this] { changeNode("NOVICE_STORY_SWEEP_STAR_SWEEP", absent); }, 3, "missing: ends", ""},
        {"activity item missing: ends at step 3", 25,
         [this] { changeNode("NOVICE_STORYNEW_WINDOW_ACTIVE_ITEM", absent); }, 3, "missing: ends", ""},
        {"error raised in a step: the guide ends", 4,
         [this] {
             // Thrown from inside the native answer while a step is asking. The text must reach
             // the error handler, and the guide must still report and free the queue like any
             // other row.
             game.overrideAnswer(F::ARENA_GET_CHALLENGE, [](const BridgeArgs&) -> BridgeValue {
                 throw engine::TracedError("native: challenge button broke");
             });
         },
         2, "", "native: challenge button broke"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        game.enterMainCity();
        d->step(2);
        // Cleared after the city is entered, so whatever is recorded or raised on the way in does
        // not count for this row.
        records.clear();
        errors.clear();
        row.change();
        std::string message = std::string("missing:") + row.name;
        // Reports pile up over all rows, so the check below is on the growth by one and not on a
        // fixed number.
        size_t reportsBefore = game.messageQueue().finishReports().size();
        game.requestGuide(row.type, message);
        driver::walkGuideRequest(*d);
        // Each id that a row overrides needs its line here; one left out would keep its changed
        // answer in the rows that follow.
        game.clearOverride(F::FIND_NODE_BY_NAME);
        game.clearOverride(F::MAIN_GET_BUILDING_BY_TYPE);
        game.clearOverride(F::MAIN_GET_MENU_LAYER);
        game.clearOverride(F::WORKSHOP_MAKESTONE_MENUBTN);
        game.clearOverride(F::ARENA_GET_CHALLENGE);
        game.clearOverride(F::INLAY_WEAPON_ITEM);
        game.clearOverride(F::STRENGTH_WEAPON_ITEM);
        game.clearOverride(F::MAIN_GET_MENU_BTN_BY_TYPE);

        // Stays 0 when no record names a guide, which is what the row with the absent building
        // expects.
        int last = 0;
        std::string what;
        for (const auto& r : records)
            if (r.guide != std::string("")) last = r.step, what = r.target;
        EXPECT_EQ(last, row.lastStep);
        // Tests the first character, so "" counts as nothing to look for. A drawn step must then
        // not speak of a missing target, and with no step at all there is no text to check.
        if (*row.lastWhat) {
            EXPECT_NE(what.find(row.lastWhat), std::string::npos) << what;
        } else if (last) {
            EXPECT_EQ(what.find("missing"), std::string::npos) << what;
        }
        if (*row.errorText) {
            // Has to stop the test on a mismatch, because the next line reads the first error.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(row.errorText), std::string::npos) << errors[0];
        } else {
            // The message is only built when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        ASSERT_EQ(game.messageQueue().finishReports().size(), reportsBefore + 1);
        EXPECT_EQ(game.messageQueue().finishReports().back(), BridgeValue(message));
        expectQueueFree();
        game.closeAllWindows();
    }
}

// Once the making entry turns out to be missing, the guide must not go on to look up nodes by name
// for what would have followed.
TEST_F(GuideMissingTargetTest, AMissingMakingEntryAsksNothingMore) {
    game.overrideAnswer(F::WORKSHOP_MAKESTONE_MENUBTN, BridgeValue());
    game.requestGuide(15, "entry");
    driver::walkGuideRequest(*d);
    const auto& calls = game.calls();
    // The first request for the entry marks the start of the counted stretch; lookups made by the
    // earlier steps lie before it and are left out.
    auto menu =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.id == F::WORKSHOP_MAKESTONE_MENUBTN; });
    // Without this stop, an entry that was never asked for would leave an empty range, and the
    // count of 0 below would pass for nothing.
    ASSERT_NE(menu, calls.end());
    EXPECT_EQ(std::count_if(menu, calls.end(), [](const auto& c) { return c.id == F::FIND_NODE_BY_NAME; }), 0);
}

} // namespace

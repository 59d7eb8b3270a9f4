// The forced-step guides played through the simulated game by the driver, as a player would: each guide's walk
// and, per step, what it does when that step's control is absent. Per row, in order: the marks each step drew,
// the queue's pause and release, the step packets and the native step calls; then the step held at the end and
// the queue left free. The twins' step-back retries are timed in their own table.
#include "ForcedFixture.h"

#include "driver/TutorialRoad.h"

#include "engine/Error.h"

#include <utility>

#include "ui/novice/NoviceArmy.h"
#include "ui/novice/NoviceSpellUpgrade.h"
#include "ui/novice/NoviceStoryFight.h"
#include "ui/weaknovice/BuildingUpgradeGuides.h"
#include "ui/weaknovice/FunctionOpen.h"

namespace {

using namespace forcedtest;

// One case of the walk: the step held at the start, what is changed in the game, and what must be
// seen afterwards. Rows are filled by position, so a row that sets raises has to write cardAgain
// too, as in "false, true".
struct WalkRow {
    const char* name;
    Step step;
    std::function<void(ForcedFixture&)> change; // the control made absent (none: the whole walk)
    // The whole trace in order, compared line by line: an extra, missing or moved line fails the
    // row.
    std::vector<std::string> trace;
    // The step held once the guide is gone. It equals the starting step when the guide ended
    // before its step packet was sent.
    Step after;
    bool cardAgain = false; // ended early, the formation guide's resume shows its card again (the queue held)
    bool raises = false;    // the change raises an error: reported once, the guide ended as for an absent control
};
// GoogleTest finds this overload by argument type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const WalkRow& r, std::ostream* os) { *os << r.name; }

// The row's change is a free function over ForcedFixture, so it reaches the game only through the
// fixture's public nativeGame() and withoutNode().
class GuideWalk : public ForcedFixture, public ::testing::WithParamInterface<WalkRow> {};

// The native game gives none for this id, or for this guide node name.
std::function<void(ForcedFixture&)> absent(ScriptFunType id) {
    // The empty BridgeValue stands for "none" and is given at each call, so a guide that looks
    // again after a retry misses the control again.
    return [id](ForcedFixture& t) { t.nativeGame().overrideAnswer(id, BridgeValue()); };
}
// Node names share one bridge id, so only the look-up of this name is emptied and other names
// still get the game's own answer. The pointer is kept without a copy of the text, so pass a
// string literal.
std::function<void(ForcedFixture&)> absent(const char* name) {
    return [name](ForcedFixture& t) { t.withoutNode(name); };
}

// The native game raises an error at its next answer for this id, or at the next look-up of this guide node
// name; later ones are answered as usual.
std::function<void(ForcedFixture&)> raising(ScriptFunType id) {
    return [id](ForcedFixture& t) {
        sim::NativeGame& game = t.nativeGame();
        // The armed flag lives in the closure and outlasts the call, which is why the lambda is
        // mutable. exchange clears it before the throw: the first call raises, the second and
        // later ones go to nativeAnswer.
        game.overrideAnswer(id, [&game, id, armed = true](const BridgeArgs& a) mutable -> BridgeValue {
            if (std::exchange(armed, false)) throw engine::TracedError("the control broke");
            return game.nativeAnswer(id, a);
        });
    };
}
std::function<void(ForcedFixture&)> raising(const char* name) {
    return [name](ForcedFixture& t) {
        sim::NativeGame& game = t.nativeGame();
        game.overrideAnswer(F::FIND_NODE_BY_NAME, [&game, name, armed = true](const BridgeArgs& a) mutable {
            // The name is compared first, so look-ups of other nodes leave the flag armed. With
            // the two conditions swapped, the first look-up of another name would use it up and
            // the error would never be raised.
            if (a[0].asText() == name && std::exchange(armed, false)) throw engine::TracedError("the control broke");
            return game.nativeAnswer(F::FIND_NODE_BY_NAME, a);
        });
    };
}

// The guide of a step on screen.
bool guideUp(Step step) {
    // Looks at the nodes running on the scene, not at the guide state, so a guide counts as gone
    // as soon as its node has left the screen. The two building steps share one guide class and
    // cannot be told apart here.
    switch (step) {
    case Step::UPGRADE_EXCHEQUER:
    case Step::UPGRADE_BARRACK: return !running<BuildingUpgradeGuide>().empty();
    // The card that hands over to the guide counts as its opening.
    case Step::FORMATION: return !running<NoviceArmy>().empty() || !running<FunctionOpen>().empty();
    case Step::CAMPAIGN_SELECT: return !running<NoviceStoryFight>().empty();
    // The skills card hands over to its guide in the same way, so it counts too; otherwise the
    // walk could be judged before the guide itself opens.
    case Step::UPGRADE_SKILL: return !running<NoviceSpellUpgrade>().empty() || !running<FunctionOpen>().empty();
    // A step without a case is never seen as up, so a row for it would stop after the first looks
    // with whatever trace there is. Add a case here along with a new step.
    default: return false;
    }
}

// Sets up the held step and the row's change, lets the driver play until the guide has gone, then
// compares the trace, the step, the queue and the reported errors.
TEST_P(GuideWalk, MarksQueueAndSteps) {
    const WalkRow& row = GetParam();
    holdStep(row.step);
    // The "Walk" rows give an empty function, which must not be called. The change comes before
    // the city is entered, so that the guide's very first look-up already meets it.
    if (row.change) row.change(*this);
    // Packets, bridge calls and notes go into one trace, which is what lets a row check their
    // order against each other. Of the bridge calls, the four ids below are asked for.
    d->traceOnly({driver::TraceKind::BRIDGE, driver::TraceKind::SEND, driver::TraceKind::NOTE});
    for (ScriptFunType id : {F::MAIN_MESSAGE_QUEUE_PAUSE, F::MAIN_MESSAGE_QUEUE_RESUME, F::NOVICE_SET_C_NVOICE_STEP,
                             F::COMPLETE_LAST_FORCE_NOVICE})
        d->traceBridge(id);
    // Takes the place of the fixture's observer, so marks stays empty in this test and each mark
    // becomes a note between the packets and calls. TearDown removes this observer as well.
    forced::setMarkObserver([this](const std::string& who, const std::string& step, const std::string& what) {
        d->note(who + " " + step + ": " + what);
    });
    int resumes = 0;
    // Counts the resumes for the stop condition below and notes each one, so that the rows can
    // show what was drawn before and after it.
    Novice::evtResume.attachRaw([&] {
        ++resumes;
        d->note("the guide state resumed");
    });
    // Entering the city is what brings the guide up, so the step, the change, the trace filter and
    // the observers all have to be in place by now.
    game.enterMainCity();
    // Played until the guide has come and gone (a guide that the next check starts again is not followed).
    bool seen = false;
    // Counts only the looks made while no guide is up and none has been seen, because of the
    // short-circuit below. Eight such looks are let pass and the ninth ends the play.
    int looks = 0;
    // A driver error becomes a test failure instead of leaving the test, so the comparisons below
    // still run and show how far the guide got.
    try {
        driver::playTutorial(
            *d, game,
            [&] {
                // Once true, seen stays true; from then on the first look without a guide ends the
                // play.
                const bool up = guideUp(row.step);
                seen = seen || up;
                // Gone, or never seen in the first seconds (a guide that ended inside its opening); the
                // formation guide's end resumes the guide state, whose check shows its card again.
                return (!up && (seen || ++looks > 8)) || resumes > 0;
            },
            {}, {}, 30);
    } catch (const driver::DriverError& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(trace(), row.trace);
    EXPECT_EQ(held(), wire(row.after));
    // The card shown again has paused the queue anew, so the queue is still held in just those
    // rows; in the others the guide must have left it free.
    EXPECT_EQ(game.messageQueue().isHeld(), row.cardAgain);
    // Exactly one report is wanted for a raised error: none would mean it was swallowed, two that
    // it was reported again on the way out.
    EXPECT_EQ(errors.size(), row.raises ? 1u : 0u) << ::testing::PrintToString(errors);
}

// The name ends the test's full name, for example
// Council/GuideWalk.MarksQueueAndSteps/NoMenuButton. GoogleTest wants it unique within a suite and
// made of letters, digits and underscores only.
auto rowName = [](const ::testing::TestParamInfo<WalkRow>& i) { return std::string(i.param.name); };

// The queue is paused only between marks 2 and 3, yet it is released at the end of each row, also
// where no pause came before. The step packet goes out between marks 3 and 4, so the step has
// moved on before the window is closed. In NoMenuButton the missing step 2 draws step 1 again, and
// the second miss ends the guide, hence the doubled first mark.
INSTANTIATE_TEST_SUITE_P(
    Council, GuideWalk,
    ::testing::Values(
        WalkRow{"Walk",
                Step::UPGRADE_EXCHEQUER,
                {},
                {"BuildingOpenCouncil 1 pointBuilding: the building", "BuildingOpenCouncil 2: building_menu_upgrade",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "BuildingOpenCouncil 3: WINDOWS_UPGRADE_upgrade",
                 "send CS_GUIDE_SET_STEP(16)", "bridge NOVICE_SET_C_NVOICE_STEP(16)",
                 "BuildingOpenCouncil 4: WINDOWS_UPGRADE_close", "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::UPGRADE_EXCHEQUER_COMMIT_TASK},
        WalkRow{"NoBuilding",
                Step::UPGRADE_EXCHEQUER,
                absent(F::MAIN_GET_BUILDING_BY_TYPE),
                {"bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::UPGRADE_EXCHEQUER},
        WalkRow{"NoMenuButton",
                Step::UPGRADE_EXCHEQUER,
                absent(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN),
                {"BuildingOpenCouncil 1 pointBuilding: the building",
                 "BuildingOpenCouncil 1 pointBuilding: the building", "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::UPGRADE_EXCHEQUER},
        WalkRow{"NoUpgradeButton",
                Step::UPGRADE_EXCHEQUER,
                absent(F::MAIN_GET_BUILDING_UPGRADE_BTN),
                {"BuildingOpenCouncil 1 pointBuilding: the building", "BuildingOpenCouncil 2: building_menu_upgrade",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::UPGRADE_EXCHEQUER}),
    rowName);

// The same course as the council's, with 18 in the step packet. The upgrade button is found by its
// guide node name here and by a bridge id there, so the two NoUpgradeButton rows remove it in
// different ways. The missing menu button of the barracks is covered by the retry table further
// down.
INSTANTIATE_TEST_SUITE_P(
    Barracks, GuideWalk,
    ::testing::Values(WalkRow{"Walk",
                              Step::UPGRADE_BARRACK,
                              {},
                              {"BuildingOpenArmy 1 pointBuilding: the building",
                               "BuildingOpenArmy 2: building_menu_upgrade", "bridge MAIN_MESSAGE_QUEUE_PAUSE()",
                               "BuildingOpenArmy 3: WINDOWS_UPGRADE_upgrade", "send CS_GUIDE_SET_STEP(18)",
                               "bridge NOVICE_SET_C_NVOICE_STEP(18)", "BuildingOpenArmy 4: WINDOWS_UPGRADE_close",
                               "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                              Step::UPGRADE_BARRACK_COMMIT_TASK},
                      WalkRow{"NoBuilding",
                              Step::UPGRADE_BARRACK,
                              absent(F::MAIN_GET_BUILDING_BY_TYPE),
                              {"bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                              Step::UPGRADE_BARRACK},
                      WalkRow{"NoUpgradeButton",
                              Step::UPGRADE_BARRACK,
                              absent("NOVICE_UPGRADE_WINDOW_UPGRADE_BTN"),
                              {"BuildingOpenArmy 1 pointBuilding: the building",
                               "BuildingOpenArmy 2: building_menu_upgrade", "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                              Step::UPGRADE_BARRACK}),
    rowName);

// The formation guide ended at its drag demonstration (no source, no drag node): the step stays, the card again.
const std::vector<std::string> kEndedAtTheDrag = {"bridge MAIN_MESSAGE_QUEUE_PAUSE()",
                                                  "MainNovice card: the troops card",
                                                  "NoviceArmy 1: the army button",
                                                  "NoviceArmy 2: the army window's description",
                                                  "NoviceArmy 3: NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY",
                                                  "NoviceArmy 4: the formation area",
                                                  "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                                                  "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                                                  "the guide state resumed",
                                                  "bridge MAIN_MESSAGE_QUEUE_PAUSE()",
                                                  "MainNovice card: the troops card"};

// The drag decides the outcome. A guide that ends at step 4 or earlier sends no packet, so the
// resumed guide state still holds FORMATION, shows the troops card again and pauses the queue.
// After the drag demonstration packet 20 is out, and even without a close button the resume goes
// on to the campaign guide's first mark. The two releases in a row are expected in each case.
// RaisesAtTheArmyTab has the trace of NoArmyTab and differs only in the one reported error.
INSTANTIATE_TEST_SUITE_P(
    Formation, GuideWalk,
    ::testing::Values(
        WalkRow{
            "Walk",
            Step::FORMATION,
            {},
            {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card", "NoviceArmy 1: the army button",
             "NoviceArmy 2: the army window's description", "NoviceArmy 3: NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY",
             "NoviceArmy 4: the formation area", "NoviceArmy 5: the drag demonstration",
             "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "send CS_GUIDE_SET_STEP(20)", "bridge NOVICE_SET_C_NVOICE_STEP(20)",
             "NoviceArmy 6: the formation window's close button", "bridge MAIN_MESSAGE_QUEUE_RESUME()",
             "bridge MAIN_MESSAGE_QUEUE_RESUME()", "the guide state resumed", "NoviceStoryFight 1: the campaign entry"},
            Step::CAMPAIGN_SELECT},
        WalkRow{"NoArmyButton",
                Step::FORMATION,
                absent(F::MAIN_GET_MENU_BTN_BY_TYPE),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()", "the guide state resumed",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card"},
                Step::FORMATION,
                true},
        WalkRow{"NoArmyTab",
                Step::FORMATION,
                absent("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card",
                 "NoviceArmy 1: the army button", "NoviceArmy 2: the army window's description",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()", "the guide state resumed",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card"},
                Step::FORMATION,
                true},
        // An error at a look-up ends the guide as an absent control does: nothing is left up claiming touches.
        WalkRow{"RaisesAtTheArmyTab",
                Step::FORMATION,
                raising("NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY"),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card",
                 "NoviceArmy 1: the army button", "NoviceArmy 2: the army window's description",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()", "the guide state resumed",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card"},
                Step::FORMATION,
                true,
                true},
        WalkRow{"NoDragSource", Step::FORMATION, absent("NOVICE_ARMY_FORMATION_0"), kEndedAtTheDrag, Step::FORMATION,
                true},
        WalkRow{"NoDragNode", Step::FORMATION, absent(F::ARMY_CREATE_NOVICE_DRAG), kEndedAtTheDrag, Step::FORMATION,
                true},
        WalkRow{"NoCloseButton",
                Step::FORMATION,
                absent(F::MAIN_FORMATION_GET_CLOSE_BTN),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the troops card",
                 "NoviceArmy 1: the army button", "NoviceArmy 2: the army window's description",
                 "NoviceArmy 3: NOVICE_ARMY_WINDOW_TABS_ITEM_ARMY", "NoviceArmy 4: the formation area",
                 "NoviceArmy 5: the drag demonstration", "bridge MAIN_MESSAGE_QUEUE_PAUSE()",
                 "send CS_GUIDE_SET_STEP(20)", "bridge NOVICE_SET_C_NVOICE_STEP(20)",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()", "the guide state resumed",
                 "NoviceStoryFight 1: the campaign entry"},
                Step::CAMPAIGN_SELECT}),
    rowName);

// This guide moves the step on however it ends: without the entry, the stage or the attack button
// it still sends 21, just as the full walk does. It neither pauses nor releases the queue, so no
// queue lines appear. In the two rows that miss the entry no mark is drawn at all. Each raising
// row repeats the trace of its absent twin and adds one reported error.
INSTANTIATE_TEST_SUITE_P(
    CampaignSelect, GuideWalk,
    ::testing::Values(WalkRow{"Walk",
                              Step::CAMPAIGN_SELECT,
                              {},
                              {"NoviceStoryFight 1: the campaign entry", "NoviceStoryFight 2: the first normal stage",
                               "NoviceStoryFight 3: NOVICE_STORY_DROP_ATTACK_BUTTON", "send CS_GUIDE_SET_STEP(21)",
                               "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK},
                      WalkRow{"NoCampaignEntry",
                              Step::CAMPAIGN_SELECT,
                              absent(F::MAIN_MENU_GETITEM),
                              {"send CS_GUIDE_SET_STEP(21)", "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK},
                      WalkRow{"RaisesAtTheCampaignEntry",
                              Step::CAMPAIGN_SELECT,
                              raising(F::MAIN_MENU_GETITEM),
                              {"send CS_GUIDE_SET_STEP(21)", "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK,
                              false,
                              true},
                      WalkRow{"NoFirstStage",
                              Step::CAMPAIGN_SELECT,
                              absent(F::MAIN_GETFIRSTNORMALSTORY),
                              {"NoviceStoryFight 1: the campaign entry", "send CS_GUIDE_SET_STEP(21)",
                               "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK},
                      WalkRow{"NoAttackButton",
                              Step::CAMPAIGN_SELECT,
                              absent("NOVICE_STORY_DROP_ATTACK_BUTTON"),
                              {"NoviceStoryFight 1: the campaign entry", "NoviceStoryFight 2: the first normal stage",
                               "send CS_GUIDE_SET_STEP(21)", "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK},
                      WalkRow{"RaisesAtTheAttackButton",
                              Step::CAMPAIGN_SELECT,
                              raising("NOVICE_STORY_DROP_ATTACK_BUTTON"),
                              {"NoviceStoryFight 1: the campaign entry", "NoviceStoryFight 2: the first normal stage",
                               "send CS_GUIDE_SET_STEP(21)", "bridge NOVICE_SET_C_NVOICE_STEP(21)"},
                              Step::CAMPAIGN_SELECT_COMMIT_TASK,
                              false,
                              true}),
    rowName);

// Each row ends at END with packet 23, whichever control is absent, so a missing button cannot
// leave this step held. COMPLETE_LAST_FORCE_NOVICE comes before the packet and the two releases
// after it. The second pause stands between marks 2 and 3, so it appears only where step 3 is
// reached, in Walk and NoCloseButton. Unlike the formation guide, the end is not followed by a
// resume of the guide state, and no card returns.
INSTANTIATE_TEST_SUITE_P(
    SkillUpgrade, GuideWalk,
    ::testing::Values(
        WalkRow{"Walk",
                Step::UPGRADE_SKILL,
                {},
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "NoviceSpellUpgrade 1: the spell button", "NoviceSpellUpgrade 2: the first spell tab item",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "NoviceSpellUpgrade 3: NOVICE_SPELLTIP_UPGRADEITEM_BUTTON",
                 "NoviceSpellUpgrade 4: the spell window's close button", "bridge COMPLETE_LAST_FORCE_NOVICE()",
                 "send CS_GUIDE_SET_STEP(23)", "bridge NOVICE_SET_C_NVOICE_STEP(23)",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END},
        WalkRow{"NoSpellButton",
                Step::UPGRADE_SKILL,
                absent(F::MAIN_GET_MENU_BTN_BY_TYPE),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "bridge COMPLETE_LAST_FORCE_NOVICE()", "send CS_GUIDE_SET_STEP(23)",
                 "bridge NOVICE_SET_C_NVOICE_STEP(23)", "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END},
        WalkRow{"NoTabItem",
                Step::UPGRADE_SKILL,
                absent(F::MAIN_GET_SPELL_TABS_ITEM_POS),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "NoviceSpellUpgrade 1: the spell button", "bridge COMPLETE_LAST_FORCE_NOVICE()",
                 "send CS_GUIDE_SET_STEP(23)", "bridge NOVICE_SET_C_NVOICE_STEP(23)",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()", "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END},
        WalkRow{"NoUpgradeButton",
                Step::UPGRADE_SKILL,
                absent("NOVICE_SPELLTIP_UPGRADEITEM_BUTTON"),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "NoviceSpellUpgrade 1: the spell button", "NoviceSpellUpgrade 2: the first spell tab item",
                 "bridge COMPLETE_LAST_FORCE_NOVICE()", "send CS_GUIDE_SET_STEP(23)",
                 "bridge NOVICE_SET_C_NVOICE_STEP(23)", "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END},
        WalkRow{"RaisesAtTheUpgradeButton",
                Step::UPGRADE_SKILL,
                raising("NOVICE_SPELLTIP_UPGRADEITEM_BUTTON"),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "NoviceSpellUpgrade 1: the spell button", "NoviceSpellUpgrade 2: the first spell tab item",
                 "bridge COMPLETE_LAST_FORCE_NOVICE()", "send CS_GUIDE_SET_STEP(23)",
                 "bridge NOVICE_SET_C_NVOICE_STEP(23)", "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END,
                false,
                true},
        WalkRow{"NoCloseButton",
                Step::UPGRADE_SKILL,
                absent(F::MAIN_GET_SPELLTABS_CLOSE_BTN),
                {"bridge MAIN_MESSAGE_QUEUE_PAUSE()", "MainNovice card: the skills card",
                 "NoviceSpellUpgrade 1: the spell button", "NoviceSpellUpgrade 2: the first spell tab item",
                 "bridge MAIN_MESSAGE_QUEUE_PAUSE()", "NoviceSpellUpgrade 3: NOVICE_SPELLTIP_UPGRADEITEM_BUTTON",
                 "bridge COMPLETE_LAST_FORCE_NOVICE()", "send CS_GUIDE_SET_STEP(23)",
                 "bridge NOVICE_SET_C_NVOICE_STEP(23)", "bridge MAIN_MESSAGE_QUEUE_RESUME()",
                 "bridge MAIN_MESSAGE_QUEUE_RESUME()"},
                Step::END}),
    rowName);

// The twins' step-back retry, timed from each advancing tap: the step delay of the step that misses its
// control, then the retry delay of the step drawn again, or the end at the second miss in a row. With step 4
// missing, step 3 is drawn again and finds its button: the count starts again, so the guide goes back and forth
// on each tap while the forced step moves on once.
struct RetryRound {
    // Never null: its first character is read to tell a mark from the end.
    const char* awaited; // the mark drawn again, or "" for the guide's end
    // Measured from the tap to the redraw or the end, so it is the sum of all delays between them.
    double seconds;
};
// One case of the retry timing. The change is called without a check, so unlike a WalkRow each row
// here must give one.
struct RetryRow {
    const char* name;
    Step step;
    std::function<void(ForcedFixture&)> change;
    const char* tapAt; // the mark of the step whose tap starts the rounds
    // Played in order, each round starting with a tap on what the round before left highlighted.
    std::vector<RetryRound> rounds;
    // Step packets over the whole test, including those sent on the way to tapAt.
    size_t sent;
};
void PrintTo(const RetryRow& r, std::ostream* os) { *os << r.name; }
// Keeps the observer set by the fixture, so the marks are gathered in marks and can be counted.
class TwinRetry : public ForcedFixture, public ::testing::WithParamInterface<RetryRow> {};

// Plays up to the first drawing of tapAt, then taps by itself and measures each round in frames.
TEST_P(TwinRetry, StepsBackAfterItsRetryDelay) {
    const RetryRow& row = GetParam();
    holdStep(row.step);
    row.change(*this);
    game.enterMainCity();
    // Marks are only added, so a step drawn again shows as a higher count of the same text.
    auto count = [&](const char* mark) { return std::count(marks.begin(), marks.end(), std::string(mark)); };
    // Stops when the mark is drawn and before its control is tapped, so that the first timed tap
    // is the one in the loop.
    driver::playTutorial(
        *d, game, [&] { return count(row.tapAt) > 0; }, {}, {}, 30);
    for (const RetryRound& round : row.rounds) {
        SCOPED_TRACE(round.awaited);
        // Taken before the tap, so that a redraw in the very same frame is counted as new.
        const auto before = count(round.awaited);
        // The frame counter is read right before the tap; any step put between the two would be
        // added to the measured time.
        const uint64_t tapped = director->getFrameCount();
        d->tapHighlightedTarget();
        d->waitUntil("the step drawn again or the end", [&] {
            // For the end the marks say nothing, so the guide's node leaving the screen is
            // awaited.
            return *round.awaited ? count(round.awaited) > before : running<BuildingUpgradeGuide>().empty();
        });
        // Frames are turned into seconds at 60 a second. A round of 0.8 s is 48 frames, and the
        // tolerance of 0.05 s allows about three frames either way.
        EXPECT_NEAR(double(director->getFrameCount() - tapped) / 60.0, round.seconds, 0.05);
    }
    // In the rows with the close button missing, step 3 is drawn three times and tapped twice, but
    // its packet is sent once.
    EXPECT_EQ(stepsSent().size(), row.sent);
}

// These serve both as tapAt and as the awaited mark, and are compared as whole texts. They have to
// follow the wording of the marks exactly, or the play would wait for a mark that never comes.
const char* kCouncil1 = "BuildingOpenCouncil 1 pointBuilding: the building";
const char* kArmy1 = "BuildingOpenArmy 1 pointBuilding: the building";
const char* kCouncil3 = "BuildingOpenCouncil 3: WINDOWS_UPGRADE_upgrade";
const char* kArmy3 = "BuildingOpenArmy 3: WINDOWS_UPGRADE_upgrade";

// The sums are written as step delay plus retry delay. For the barracks menu, step 2 is missed
// after 0.5 s and step 1 drawn 0.5 s later, 1.0 s in all; the second miss ends the guide at once,
// after 0.5 s. The council has no retry delay there, so both of its rounds take 0.8 s. For the
// barracks upgrade button, 0.5 and 0.8 make 1.3 s until the end. With the close button missing,
// two equal rounds show that the count of misses starts again.
INSTANTIATE_TEST_SUITE_P(
    ForcedGuides, TwinRetry,
    ::testing::Values(
        // Step 2 missing: step 1 again (council at once, barracks after 0.5 s); missing again: the end.
        RetryRow{"CouncilMenuMissing",
                 Step::UPGRADE_EXCHEQUER,
                 absent(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN),
                 kCouncil1,
                 {{kCouncil1, 0.8}, {"", 0.8}},
                 0},
        RetryRow{"BarracksMenuMissing",
                 Step::UPGRADE_BARRACK,
                 absent(F::MAIN_GET_BUILDING_MENU_UPGRADE_BTN),
                 kArmy1,
                 {{kArmy1, 0.5 + 0.5}, {"", 0.5}},
                 0},
        // Step 3 missing: step 2 again after its retry delay, whose pop-up went with the tap: the end.
        RetryRow{"CouncilUpgradeButtonMissing",
                 Step::UPGRADE_EXCHEQUER,
                 absent(F::MAIN_GET_BUILDING_UPGRADE_BTN),
                 "BuildingOpenCouncil 2: building_menu_upgrade",
                 {{"", 0.5 + 0.5}},
                 0},
        RetryRow{"BarracksUpgradeButtonMissing",
                 Step::UPGRADE_BARRACK,
                 absent("NOVICE_UPGRADE_WINDOW_UPGRADE_BTN"),
                 "BuildingOpenArmy 2: building_menu_upgrade",
                 {{"", 0.5 + 0.8}},
                 0},
        RetryRow{"CouncilCloseButtonMissing",
                 Step::UPGRADE_EXCHEQUER,
                 absent(F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN),
                 kCouncil3,
                 {{kCouncil3, 0.5 + 0.5}, {kCouncil3, 0.5 + 0.5}},
                 1},
        RetryRow{"BarracksCloseButtonMissing",
                 Step::UPGRADE_BARRACK,
                 absent(F::MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN),
                 kArmy3,
                 {{kArmy3, 0.5 + 0.5}, {kArmy3, 0.5 + 0.5}},
                 1}),
    [](const ::testing::TestParamInfo<RetryRow>& i) { return std::string(i.param.name); });
} // namespace

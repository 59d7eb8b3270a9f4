// The forced tutorial's runners through the simulated game, one row per forced step per runner: the world at
// the held step, the runner's scene entered, its first check run; then the ordered bridge calls of the ids the
// runner uses, the packets, and the marks it drew. Rows with a target gone (a beaten monster, no prop, a quest
// handed in, no skill button) show what the step does then. The scene dispatcher's rows follow.
#include "ForcedFixture.h"

#include "ui/novice/BagNovice.h"
#include "ui/novice/GameNovice.h"
#include "ui/novice/MainNovice.h"
#include "ui/novice/MapNovice.h"
#include "ui/novice/NoviceManager.h"

namespace {

using namespace forcedtest;

// Chooses the scene entry that the parameterized test makes for a row. BATTLE and STORY_BATTLE
// both go through enterBattle and differ only in the arguments passed. A value added here needs
// its own case in the test's switch, which has no default: without one no scene would be entered
// and the row would only let time pass.
enum class Place { MAP, BATTLE, STORY_BATTLE, CITY };

// One case of the table. The rows are filled by position, so the order of the fields is part of
// every row below and a new field in the middle shifts them all. The fields up to seconds set the
// case up; trace, marks and after are what the test compares once the time has run.
struct RunnerRow {
    // Also becomes the last part of the test's name, through the lambda that closes each suite, so
    // it has to be letters and digits and unique within its suite. FirstBattle stands in both Map
    // and Battle, which works because the suite prefix keeps the two apart.
    const char* name;
    Place place;
    Step step;
    // Runs after the step is held and before the trace is cleared, so whatever it records itself
    // is not part of the expected trace. An empty function, written {} in the rows, is skipped.
    std::function<void(sim::NativeGame&)> change; // the world changed from the held step's (none: as held)
    // Has to reach the last expected line and still stop before anything later would add to it.
    // The battle rows use 0.9 because their check comes at 0.8 s; PickupWeapon uses 5.3 because
    // two waits of 2.5 s follow one another.
    double seconds;                               // driven time after the entry
    // Compared as a whole, with packets standing among the bridge calls where they were sent. One
    // extra call, one missing call or two swapped calls make the row fail.
    std::vector<std::string> trace;               // bridge calls of the runner's ids, packets, in order
    // Compared as a whole as well, so an empty list is a claim of its own: the step drew nothing.
    std::vector<std::string> marks;
    // The same as step in the rows where the step waits for the player or for a quest. It differs
    // in the rows that send CS_GUIDE_SET_STEP: FirstBattleMonsterBeaten starts at FIRST_BATTLE,
    // sends 3 and ends at FIRST_FIGHT_TASK_COMMIT.
    Step after;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RunnerRow. Without it a failing case would print the row as raw bytes instead of its name.
void PrintTo(const RunnerRow& r, std::ostream* os) { *os << r.name; }

// The ids the runners call (the battle's pause and resume, the map's switches, the look-ups).
constexpr ScriptFunType kRunnerIds[] = {
    F::MAP_SET_ALL_MONSTER_ACTIVE_STATE,
    F::MAP_SET_CLICK_ENABLED,
    F::MAP_SET_FOLLOW,
    F::MAP_MENU_ENABLE,
    F::MAP_FIND_MONSTER,
    F::QUEST_CHECK_EXIST,
    F::MAP_SET_VIEW_POINT,
    F::MAP_HERO_MOVE_TO,
    F::NICK_NAME,
    F::MAP_CHECK_HAS_PROP,
    F::MAP_MENU_CHANGE_STATE,
    F::FIND_NODE_BY_NAME,
    F::MAP_PICK_WEAPON_EFFECT,
    F::GAME_PAUSE,
    F::GAME_RESUME,
    F::GAME_SKILL_MENU_FIND_BY_INDEX,
    F::GAME_CHECK_AUTO_FIGHT,
    F::GAME_GET_AUTO_FIGHT_BTN,
    F::MAIN_GET_MENU_LAYER,
    F::MAIN_MENU_ENABLE,
    F::MAIN_GET_BUILDING_BY_TYPE,
    F::MAIN_MENU_GETITEM,
    F::MAIN_CLOSE_ALL_BASE_WINDOW,
    F::MAIN_CLOSE_ALL_TIP_INFO,
    F::MAIN_SET_VIEW_POINT,
};

// Adds the row parameter to the shared fixture, which supplies the driver, the game, the marks and
// the errors used below. The three suites Map, Battle and City instantiate this one class; the
// tests without a table use ForcedFixture directly.
class RunnerSteps : public ForcedFixture, public ::testing::WithParamInterface<RunnerRow> {};

// The order matters: the step is held and the world changed first, then tracing is switched on and
// the trace emptied, and only then is the scene entered. Runners already make calls while they are
// being created, such as the battle's first GAME_PAUSE, so tracing that started after the entry
// would miss them.
TEST_P(RunnerSteps, DrawsCallsAndSends) {
    const RunnerRow& row = GetParam();
    holdStep(row.step);
    if (row.change) row.change(game);
    // Only the ids listed in kRunnerIds are asked for here. When a runner starts to use another
    // bridge call, add its id to that list, or the rows cannot show the call.
    for (ScriptFunType id : kRunnerIds) d->traceBridge(id);
    // Drops what holding the step and changing the world may have recorded, so that the expected
    // lists can begin with the scene entry.
    clearTrace();
    // Entering the scene is what brings the runner in; the test never creates one itself.
    switch (row.place) {
    case Place::MAP: game.enterMap(); break;
    case Place::BATTLE: game.enterBattle(); break;
    // The story battle is the kind in which the auto-fight card appears at END, after the forced
    // steps are over.
    case Place::STORY_BATTLE: game.enterBattle(protocol::GameType::STORY, true); break;
    case Place::CITY: game.enterMainCity(); break;
    }
    // Driven time, not a real wait: the runner's delayed checks fall due inside this call.
    d->advance(row.seconds);
    // These are expectations and not assertions, so a failing row reports its trace, marks, step
    // and errors together. A wrong trace is often explained by the step or by an error printed
    // further down.
    EXPECT_EQ(trace(), row.trace);
    EXPECT_EQ(marks, row.marks);
    // The fixture reports the held step in its wire form, so the expected enum value is converted
    // before the two are compared.
    EXPECT_EQ(held(), wire(row.after));
    // A row can match in its calls and marks and still have logged an error; the list is printed
    // so that the failure names it.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The map runner's entry: monsters still, map taps off, camera following off, map menu off.
std::vector<std::string> mapEntry(std::vector<std::string> then) {
    // The four calls that open each map row, in the order the runner makes them. The argument
    // holds only what the step's own check adds. With an empty argument the check made no traced
    // call: FirstCampaign then still draws its dialogue, while ThirdBattleCommitOnTheMap does
    // nothing more.
    std::vector<std::string> lines = {
        "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(false)",
        "bridge MAP_SET_CLICK_ENABLED(false)",
        "bridge MAP_SET_FOLLOW(false)",
        "bridge MAP_MENU_ENABLE(false)",
    };
    // Appended after the entry without merging equal lines. WoundedDrama therefore expects
    // MAP_SET_CLICK_ENABLED(false) twice, once from the entry and once from the step, five lines
    // in all.
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
}

// The rows follow the order of the steps, and several steps have a second row with their target
// gone. A look-up that finds nothing prints no arrow: MAP_FIND_MONSTER(4000) ends in "->
// node<monster_4000>" while the monster lives and stops at the bracket once it is beaten. The
// closing lambda yields names such as Map/RunnerSteps.DrawsCallsAndSends/Rescue.
INSTANTIATE_TEST_SUITE_P(
    Map, RunnerSteps,
    ::testing::Values(
        RunnerRow{"FirstCampaign",
                  Place::MAP,
                  Step::FIRST_CAMPAIGN,
                  {},
                  0.2,
                  mapEntry({}),
                  {"MapNovice playDrama: dialogue 1"},
                  Step::FIRST_CAMPAIGN},
        RunnerRow{"FirstBattle",
                  Place::MAP,
                  Step::FIRST_BATTLE,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_FIND_MONSTER(4000) -> node<monster_4000>", "bridge MAP_SET_CLICK_ENABLED(true)",
                            "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)"}),
                  {"MapNovice noviceFun2: monster 4000 (ring, arrow, label)"},
                  Step::FIRST_BATTLE},
        RunnerRow{"FirstBattleMonsterBeaten",
                  Place::MAP,
                  Step::FIRST_BATTLE,
                  [](sim::NativeGame& g) { g.killMonster(4000); },
                  0.2,
                  mapEntry({"bridge MAP_FIND_MONSTER(4000)", "send CS_GUIDE_SET_STEP(3)"}),
                  {},
                  Step::FIRST_FIGHT_TASK_COMMIT},
        RunnerRow{"FirstFightQuestHeld",
                  Place::MAP,
                  Step::FIRST_FIGHT_TASK_COMMIT,
                  {},
                  0.2,
                  mapEntry({"bridge QUEST_CHECK_EXIST(1001) -> true"}),
                  {},
                  Step::FIRST_FIGHT_TASK_COMMIT},
        // Completed with the event: the rescue follows in the same check.
        RunnerRow{"FirstFightQuestGone",
                  Place::MAP,
                  Step::FIRST_FIGHT_TASK_COMMIT,
                  [](sim::NativeGame& g) { g.setQuestHeld(1001, false); },
                  0.2,
                  mapEntry({"bridge QUEST_CHECK_EXIST(1001) -> false", "send CS_GUIDE_SET_STEP(4)",
                            "bridge MAP_SET_FOLLOW(false)", "bridge MAP_SET_VIEW_POINT(723, 785, 1)"}),
                  {"MapNovice playDrama: dialogue 2"},
                  Step::RESCUE},
        RunnerRow{"Rescue",
                  Place::MAP,
                  Step::RESCUE,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_SET_FOLLOW(false)", "bridge MAP_SET_VIEW_POINT(723, 785, 1)"}),
                  {"MapNovice playDrama: dialogue 2"},
                  Step::RESCUE},
        RunnerRow{"RescueBattle",
                  Place::MAP,
                  Step::RESCUE_BATTLE,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_FIND_MONSTER(4001) -> node<monster_4001>",
                            "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)", "bridge MAP_SET_CLICK_ENABLED(false)",
                            "bridge MAP_HERO_MOVE_TO(900, 880)"}),
                  {},
                  Step::RESCUE_BATTLE},
        RunnerRow{"RescueBattleMonsterBeaten",
                  Place::MAP,
                  Step::RESCUE_BATTLE,
                  [](sim::NativeGame& g) { g.killMonster(4001); },
                  0.2,
                  mapEntry({"bridge MAP_FIND_MONSTER(4001)", "send CS_GUIDE_SET_STEP(6)"}),
                  {},
                  Step::RESCUE_BATTLE_TASK_COMMIT},
        RunnerRow{"RescueQuestHeld",
                  Place::MAP,
                  Step::RESCUE_BATTLE_TASK_COMMIT,
                  {},
                  0.2,
                  mapEntry({"bridge QUEST_CHECK_EXIST(1002) -> true"}),
                  {},
                  Step::RESCUE_BATTLE_TASK_COMMIT},
        RunnerRow{"WoundedDrama",
                  Place::MAP,
                  Step::WOUNDED_DRAMA,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_SET_CLICK_ENABLED(false)"}),
                  {"MapNovice playDrama: dialogue 4"},
                  Step::WOUNDED_DRAMA},
        RunnerRow{"SetNickname",
                  Place::MAP,
                  Step::SET_NICKNAME,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)", "bridge MAP_SET_CLICK_ENABLED(false)",
                            "bridge NICK_NAME()"}),
                  {"MapNovice noviceFun6: the native nickname dialog"},
                  Step::SET_NICKNAME},
        RunnerRow{"PickupWeaponDrama",
                  Place::MAP,
                  Step::PICKUP_WEAPON_DRAMA,
                  {},
                  0.2,
                  mapEntry({"bridge MAP_SET_FOLLOW(false)"}),
                  {"MapNovice playDrama: dialogue 5"},
                  Step::PICKUP_WEAPON_DRAMA},
        // The walk, the pick-up 2.5 s later (sent, no event, the guide state paused), the resume 2.5 s after.
        RunnerRow{
            "PickupWeapon",
            Place::MAP,
            Step::PICKUP_WEAPON,
            {},
            5.3,
            mapEntry({"bridge MAP_CHECK_HAS_PROP() -> true", "bridge MAP_SET_FOLLOW(false)",
                      "bridge MAP_HERO_MOVE_TO(942, 462)", "bridge MAP_SET_VIEW_POINT(942, 462, 0.8)",
                      "bridge MAP_SET_CLICK_ENABLED(false)", "bridge MAP_MENU_CHANGE_STATE(0)",
                      "bridge MAP_PICK_WEAPON_EFFECT(12401)", "send CS_GUIDE_SET_STEP(11)",
                      "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)", "bridge MAP_MENU_CHANGE_STATE(0)",
                      "bridge FIND_NODE_BY_NAME(\"NOVICE_MENU_BAG\") -> node<map_menu_bag>",
                      "bridge MAP_MENU_ENABLE(true)"}),
            {"MapNovice noviceFun8: the hero walks to the weapon (942, 462)", "MapNovice noviceFun9: NOVICE_MENU_BAG"},
            Step::EQUIP_WEAPON},
        // No prop: completed with the event, the bag button drawn in the same check.
        RunnerRow{"PickupWeaponNoProp",
                  Place::MAP,
                  Step::PICKUP_WEAPON,
                  [](sim::NativeGame& g) { g.pickUpWeapon(); },
                  0.2,
                  mapEntry({"bridge MAP_CHECK_HAS_PROP() -> false", "send CS_GUIDE_SET_STEP(11)",
                            "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)", "bridge MAP_MENU_CHANGE_STATE(0)",
                            "bridge FIND_NODE_BY_NAME(\"NOVICE_MENU_BAG\") -> node<map_menu_bag>",
                            "bridge MAP_MENU_ENABLE(true)"}),
                  {"MapNovice noviceFun9: NOVICE_MENU_BAG"},
                  Step::EQUIP_WEAPON},
        RunnerRow{
            "ThirdBattle",
            Place::MAP,
            Step::THIRD_BATTLE,
            {},
            0.2,
            mapEntry({"bridge MAP_FIND_MONSTER(4002) -> node<monster_4002>", "bridge MAP_SET_CLICK_ENABLED(false)",
                      "bridge MAP_SET_ALL_MONSTER_ACTIVE_STATE(true)", "bridge MAP_SET_FOLLOW(true)",
                      "bridge MAP_SET_VIEW_POINT(1365, 1004, 1)", "bridge MAP_HERO_MOVE_TO(1300, 980)"}),
            {},
            Step::THIRD_BATTLE},
        // Beaten: map taps on, so the player can walk while the city step waits.
        RunnerRow{"ThirdBattleMonsterBeaten",
                  Place::MAP,
                  Step::THIRD_BATTLE,
                  [](sim::NativeGame& g) { g.killMonster(4002); },
                  0.2,
                  mapEntry({"bridge MAP_FIND_MONSTER(4002)", "bridge MAP_SET_CLICK_ENABLED(true)",
                            "send CS_GUIDE_SET_STEP(13)"}),
                  {},
                  Step::THIRD_BATTLE_COMMIT_TASK},
        RunnerRow{"ThirdBattleCommitOnTheMap",
                  Place::MAP,
                  Step::THIRD_BATTLE_COMMIT_TASK,
                  {},
                  0.2,
                  mapEntry({}),
                  {},
                  Step::THIRD_BATTLE_COMMIT_TASK}),
    [](const ::testing::TestParamInfo<RunnerRow>& i) { return std::string(i.param.name); });

// The battle runner pauses the battle when it is created and checks 0.8 s after the entry.
INSTANTIATE_TEST_SUITE_P(
    Battle, RunnerSteps,
    ::testing::Values(
        RunnerRow{"FirstBattle",
                  Place::BATTLE,
                  Step::FIRST_BATTLE,
                  {},
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_SKILL_MENU_FIND_BY_INDEX(node<GameScene>, 0) -> node<skill_0>",
                   "bridge GAME_PAUSE()"},
                  {"GameNovice checkNovice: skill button 0"},
                  Step::FIRST_BATTLE},
        // No skill button: the auto-fight test, which resumes the battle when no card is due.
        RunnerRow{"FirstBattleNoSkillButton",
                  Place::BATTLE,
                  Step::FIRST_BATTLE,
                  [](sim::NativeGame& g) { g.overrideAnswer(F::GAME_SKILL_MENU_FIND_BY_INDEX, BridgeValue()); },
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_SKILL_MENU_FIND_BY_INDEX(node<GameScene>, 0)",
                   "bridge GAME_PAUSE()", "bridge GAME_CHECK_AUTO_FIGHT() -> false", "bridge GAME_RESUME()"},
                  {},
                  Step::FIRST_BATTLE},
        RunnerRow{"RescueBattle",
                  Place::BATTLE,
                  Step::RESCUE_BATTLE,
                  {},
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_SKILL_MENU_FIND_BY_INDEX(node<GameScene>, 1) -> node<skill_1>",
                   "bridge GAME_PAUSE()"},
                  {"GameNovice checkNovice: dialogue 3"},
                  Step::RESCUE_BATTLE},
        RunnerRow{"ThirdBattle",
                  Place::BATTLE,
                  Step::THIRD_BATTLE,
                  {},
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_SKILL_MENU_FIND_BY_INDEX(node<GameScene>, 1) -> node<skill_1>",
                   "bridge GAME_PAUSE()"},
                  {"GameNovice checkNovice: skill button 1"},
                  Step::THIRD_BATTLE},
        RunnerRow{"BecomeThane",
                  Place::BATTLE,
                  Step::BECOME_THANE,
                  {},
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_CHECK_AUTO_FIGHT() -> false", "bridge GAME_RESUME()"},
                  {},
                  Step::BECOME_THANE},
        // The card records the flag itself; the battle stays paused under it.
        RunnerRow{"StoryBattleAutoFightCard",
                  Place::STORY_BATTLE,
                  Step::END,
                  {},
                  0.9,
                  {"bridge GAME_PAUSE()", "bridge GAME_CHECK_AUTO_FIGHT() -> true",
                   "bridge GAME_GET_AUTO_FIGHT_BTN(node<GameScene>) -> node<auto_fight>", "send CS_GUIDE_SET_FLAG(26)"},
                  {"GameNovice noviceAutoFight: the auto-fight card"},
                  Step::END}),
    [](const ::testing::TestParamInfo<RunnerRow>& i) { return std::string(i.param.name); });

// The text the trace prints for the city scene when it is passed as an argument. It is kept in one
// place because several city rows contain it, and they compare whole strings.
const char* kMain = "node<MainSceneLayer#2005>";
// Puts the scene's text between the start of a call and its end. The tail brings the remaining
// arguments, the closing bracket and the answer: "bridge MAIN_MENU_ENABLE(" and ", true)" give
// "bridge MAIN_MENU_ENABLE(node<MainSceneLayer#2005>, true)".
std::string onMain(const std::string& head, const std::string& tail) { return head + kMain + tail; }

// The city runner has no fixed opening calls, so these lists are complete as written and
// BecomeThane expects an empty one. A quest that is still held leaves its step waiting. Once quest
// 1003 is gone, the same check sends 14 and goes straight on to dialogue 7, the mark that the
// BecomeThane row starts with. The two building upgrades run for 2.0 s because their mark comes
// only at 1.6 s.
INSTANTIATE_TEST_SUITE_P(
    City, RunnerSteps,
    ::testing::Values(
        RunnerRow{"ThirdBattleCommitQuestHeld",
                  Place::CITY,
                  Step::THIRD_BATTLE_COMMIT_TASK,
                  {},
                  0.2,
                  {"bridge QUEST_CHECK_EXIST(1003) -> true"},
                  {},
                  Step::THIRD_BATTLE_COMMIT_TASK},
        RunnerRow{"ThirdBattleCommitQuestGone",
                  Place::CITY,
                  Step::THIRD_BATTLE_COMMIT_TASK,
                  [](sim::NativeGame& g) { g.setQuestHeld(1003, false); },
                  0.2,
                  {"bridge QUEST_CHECK_EXIST(1003) -> false", "send CS_GUIDE_SET_STEP(14)"},
                  {"MainNovice playDrama: dialogue 7"},
                  Step::BECOME_THANE},
        RunnerRow{"BecomeThane",
                  Place::CITY,
                  Step::BECOME_THANE,
                  {},
                  0.2,
                  {},
                  {"MainNovice playDrama: dialogue 7"},
                  Step::BECOME_THANE},
        // The building looked up at construction, windows and tips closed, the pan at 0.1 s, step 1 at 1.6 s.
        RunnerRow{"UpgradeExchequer",
                  Place::CITY,
                  Step::UPGRADE_EXCHEQUER,
                  {},
                  2.0,
                  {"bridge MAIN_GET_BUILDING_BY_TYPE(1) -> node<building_council>",
                   "bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()",
                   "bridge MAIN_SET_VIEW_POINT(1050, 530, 0.3)"},
                  {"BuildingOpenCouncil 1 pointBuilding: the building"},
                  Step::UPGRADE_EXCHEQUER},
        RunnerRow{"UpgradeExchequerCommitQuestHeld",
                  Place::CITY,
                  Step::UPGRADE_EXCHEQUER_COMMIT_TASK,
                  {},
                  0.2,
                  {"bridge QUEST_CHECK_EXIST(1004) -> true"},
                  {},
                  Step::UPGRADE_EXCHEQUER_COMMIT_TASK},
        RunnerRow{"UpgradeBarrack",
                  Place::CITY,
                  Step::UPGRADE_BARRACK,
                  {},
                  2.0,
                  {"bridge MAIN_GET_BUILDING_BY_TYPE(2) -> node<building_barrack>",
                   "bridge MAIN_CLOSE_ALL_BASE_WINDOW()", "bridge MAIN_CLOSE_ALL_TIP_INFO()",
                   "bridge MAIN_SET_VIEW_POINT(650, 530, 0.3)"},
                  {"BuildingOpenArmy 1 pointBuilding: the building"},
                  Step::UPGRADE_BARRACK},
        RunnerRow{"UpgradeBarrackCommitQuestHeld",
                  Place::CITY,
                  Step::UPGRADE_BARRACK_COMMIT_TASK,
                  {},
                  0.2,
                  {"bridge QUEST_CHECK_EXIST(1005) -> true"},
                  {},
                  Step::UPGRADE_BARRACK_COMMIT_TASK},
        RunnerRow{"Formation",
                  Place::CITY,
                  Step::FORMATION,
                  {},
                  0.2,
                  {onMain("bridge MAIN_GET_MENU_LAYER(", ") -> node<MainMenuLayer>")},
                  {"MainNovice card: the troops card"},
                  Step::FORMATION},
        RunnerRow{"CampaignSelect",
                  Place::CITY,
                  Step::CAMPAIGN_SELECT,
                  {},
                  0.2,
                  {onMain("bridge MAIN_MENU_ENABLE(", ", true)"), "bridge MAIN_CLOSE_ALL_BASE_WINDOW()",
                   "bridge MAIN_CLOSE_ALL_TIP_INFO()",
                   onMain("bridge MAIN_MENU_GETITEM(", ", 1) -> node<menu_campaign_entry>")},
                  {"NoviceStoryFight 1: the campaign entry"},
                  Step::CAMPAIGN_SELECT},
        RunnerRow{"CampaignSelectCommitQuestHeld",
                  Place::CITY,
                  Step::CAMPAIGN_SELECT_COMMIT_TASK,
                  {},
                  0.2,
                  {"bridge QUEST_CHECK_EXIST(1006) -> true"},
                  {},
                  Step::CAMPAIGN_SELECT_COMMIT_TASK},
        RunnerRow{"UpgradeSkill",
                  Place::CITY,
                  Step::UPGRADE_SKILL,
                  {},
                  0.2,
                  {onMain("bridge MAIN_GET_MENU_LAYER(", ") -> node<MainMenuLayer>")},
                  {"MainNovice card: the skills card"},
                  Step::UPGRADE_SKILL},
        RunnerRow{"EndNoRunner", Place::CITY, Step::END, {}, 0.2, {}, {}, Step::END}),
    [](const ::testing::TestParamInfo<RunnerRow>& i) { return std::string(i.param.name); });

// The bag runner's walk, as the driver plays it: slot 0, 0.3 s, the put-on button, the bag event (sent, no
// event), the close button, whose tap resumes the guide state; the map runner then draws the third battle.
TEST_F(ForcedFixture, TheBagRunnerWalksSlotPutOnAndClose) {
    // Starts where the PickupWeapon rows end, with the weapon picked up and the bag button as the
    // next target.
    holdStep(Step::EQUIP_WEAPON);
    game.enterMap();
    // Gives the map runner time for its first check, which highlights the bag button that the
    // first tap needs.
    d->advance(0.2);
    // Keeps the taps in the trace beside the calls and packets, so the expected list also proves
    // which tap led to which call.
    d->traceOnly({driver::TraceKind::ACTION, driver::TraceKind::BRIDGE, driver::TraceKind::SEND});
    // The bag runner's look-ups, and MAP_FIND_MONSTER as the sign that the map runner has taken
    // over again after the bag is closed.
    for (ScriptFunType id : {F::BAG_CHECK_EQUIP_AT_EQUIP_POSITION, F::BAG_CHECK_ITEM_BY_GRID, F::BAG_FIND_SLOT,
                             F::FIND_NODE_BY_NAME, F::BAG_GET_CLOSE_BTN, F::MAP_FIND_MONSTER})
        d->traceBridge(id);
    // The map's entry lies before this point, so the list begins with the tap on the bag button.
    clearTrace();
    // Four taps: the bag button on the map, slot 0, the put-on button and the close button.
    for (int tap = 0; tap < 4; ++tap) {
        // Waiting before the tap lets the next target appear. 0.4 s is enough for the longest gap
        // of the walk, the 0.3 s between the slot and the put-on button.
        d->advance(0.4);
        // Taps whatever is highlighted at that moment, so the rectangles in the trace are what
        // shows that the right control was the target.
        d->tapHighlightedTarget();
    }
    // After the closing tap the map runner needs time for its next check, which gives the last
    // expected line.
    d->advance(0.2);
    // The equipment question is asked twice. It answers false when the bag opens, which starts the
    // walk at the slot, and true after the put-on tap, and only then is step 12 sent. The close
    // button is looked up after that packet, so the step is already recorded when the player
    // leaves the bag.
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "tap highlight rectangle (1180, 20, 80, 60)",
                           "bridge BAG_CHECK_EQUIP_AT_EQUIP_POSITION(1) -> false",
                           "bridge BAG_CHECK_ITEM_BY_GRID(20) -> true",
                           "bridge BAG_FIND_SLOT(node<BagWindow>, 0) -> node<bag_slot_0>",
                           "tap highlight rectangle (370, 500, 70, 70)",
                           "bridge FIND_NODE_BY_NAME(\"NOVICE_BAG_ITEM_TIP_PUT_ON_BTN\") -> node<item_tip_put_on>",
                           "tap highlight rectangle (498, 482, 120, 44)",
                           "bridge BAG_CHECK_EQUIP_AT_EQUIP_POSITION(1) -> true",
                           "send CS_GUIDE_SET_STEP(12)",
                           "bridge BAG_GET_CLOSE_BTN(node<BagWindow>) -> node<bag_close>",
                           "tap highlight rectangle (886, 576, 44, 44)",
                           "bridge MAP_FIND_MONSTER(4002) -> node<monster_4002>",
                       }));
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE));
    // The runner must not outlive the bag window, or it would go on beside the map runner.
    EXPECT_FALSE(first<BagNovice>());
    // The map's third battle draws no mark of its own, as its row above shows, so a mask found
    // here would be left over from the bag walk.
    EXPECT_TRUE(running<HighLightMask>().empty());
}

// The scene dispatcher's rows: which runner each scene word attaches at which step, battle kind and flag.
TEST_F(ForcedFixture, TheDispatcherAttachesEachRunnerOnlyWhereItsStepBelongs) {
    // A case of the dispatcher: the step to set, the scene to enter, the runner to look for, and
    // whether it should be there. The two functions are separate, so one scene can be paired with
    // any runner check.
    struct Row {
        const char* name;
        std::optional<Step> step;
        std::function<void()> enter;
        std::function<bool()> attached;
        bool expected;
    };
    // These helpers capture the fixture by reference and are stored in the rows, which is fine
    // because the rows live no longer than the test body.
    auto map = [&] { game.enterMap(); };
    auto city = [&] { game.enterMainCity(); };
    auto bag = [&] { game.openBagWindow(); };
    auto tutorialBattle = [&] { game.enterBattle(); };
    auto storyBattle = [&] { game.enterBattle(protocol::GameType::STORY, true); };
    // The double negation turns the look-up's result into a plain bool, which the row's function
    // type returns.
    auto mapRunner = [] { return !!first<MapNovice>(); };
    auto cityRunner = [] { return !!first<MainNovice>(); };
    auto bagRunner = [] { return !!first<BagNovice>(); };
    auto battleRunner = [] { return !!first<GameNovice>(); };
    // Most rows come in pairs on the two sides of a limit. The map runner is still attached at
    // THIRD_BATTLE_COMMIT_TASK and no longer at BECOME_THANE; the city runner is attached at
    // UPGRADE_SKILL and not at END. The story battle row must stay ahead of the checks after the
    // loop, since those mark auto-fight as done.
    const Row rows[] = {
        {"map at the city's first step", Step::THIRD_BATTLE_COMMIT_TASK, map, mapRunner, true},
        {"map after it", Step::BECOME_THANE, map, mapRunner, false},
        {"city at the last step", Step::UPGRADE_SKILL, city, cityRunner, true},
        {"city at END", Step::END, city, cityRunner, false},
        {"bag at EQUIP_WEAPON", Step::EQUIP_WEAPON, bag, bagRunner, true},
        {"bag at THIRD_BATTLE", Step::THIRD_BATTLE, bag, bagRunner, false},
        {"tutorial battle at BECOME_THANE", Step::BECOME_THANE, tutorialBattle, battleRunner, true},
        {"tutorial battle at UPGRADE_EXCHEQUER", Step::UPGRADE_EXCHEQUER, tutorialBattle, battleRunner, false},
        {"story battle at END, auto-fight not done", Step::END, storyBattle, battleRunner, true},
    };
    for (const Row& row : rows) {
        // The rows share one test, so the name is needed to tell which of them failed.
        SCOPED_TRACE(row.name);
        // Set before the scene is entered, because the step at the entry decides whether a runner
        // is attached.
        Novice::currStep = row.step;
        row.enter();
        // One step is enough to see whether a runner is there, and it ends well before the delayed
        // checks of a battle runner.
        d->step();
        EXPECT_EQ(row.attached(), row.expected);
        // The rows run in the same game. A bag left open would still be there when the next row
        // enters its scene, and the second bag row has to open a new one.
        if (game.bagWindow()) game.closeBagWindow();
    }
    // Auto-fight done, or the test switch on: no story battle gets a runner.
    Novice::completeWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT);
    // The step is still END from the last row, so the completed auto-fight flag is the only
    // difference from the case that expected a runner.
    storyBattle();
    d->step();
    EXPECT_FALSE(battleRunner());
    // No battle kind from the native game: no runner.
    game.overrideAnswer(F::GAME_GET_GAME_TYPE, BridgeValue());
    // FIRST_BATTLE is a step at which the tutorial battle does get its runner, as the Battle rows
    // show. The absence checked below can therefore come only from the empty answer about the
    // battle kind.
    Novice::currStep = Step::FIRST_BATTLE;
    tutorialBattle();
    d->step();
    EXPECT_FALSE(battleRunner());
}

// Entering the city before the quest of the third battle: the step is raised in the guide state only.
TEST_F(ForcedFixture, TheCityRaisesAnEarlierStepInTheGuideStateOnly) {
    // A step that belongs to the map and comes before the first one the city handles.
    holdStep(Step::FIRST_CAMPAIGN);
    // Counts the step update events, to show that raising the step tells no listener.
    int events = 0;
    Novice::evtStepUpdate.attachRaw([&] { ++events; });
    // Traced so that a hand-over of the raised step to the native side would appear; the empty
    // trace expected below shows there is none.
    d->traceBridge(F::NOVICE_SET_C_NVOICE_STEP);
    d->traceBridge(F::QUEST_CHECK_EXIST);
    clearTrace();
    // The step is raised during the entry itself: no time is driven before the next three checks.
    game.enterMainCity();
    EXPECT_EQ(held(), wire(Step::THIRD_BATTLE_COMMIT_TASK));
    EXPECT_EQ(events, 0);
    // Packets would stand in this trace too, so an empty list also means that nothing was sent.
    EXPECT_EQ(trace(), std::vector<std::string>{});
    // The runner's first check takes it up; the quest is still held.
    d->advance(0.2);
    // The trace was empty until now, so this single line is all the first check did. It equals the
    // row ThirdBattleCommitQuestHeld: the raised step behaves like one that was held from the
    // start.
    EXPECT_EQ(trace(), (std::vector<std::string>{"bridge QUEST_CHECK_EXIST(1003) -> true"}));
}

} // namespace

// Level scripts inside the simulated game: each trigger kind's native calls in order, the health trigger's
// bounds and fire-once flag, callbacks, what a load clears, hostile names, and the strict data reader.
#include "Main.h"
#include "script/LevelScripts.h"

#include "sim/NativeGame.h"

#include "native/Hooks.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "engine/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Calls = std::vector<std::string>;

// Shared start and end for the tests below: a freshly launched simulated game per test, and an
// error count that must not have moved when the test ends. Scripts are driven through short text
// steps or directly through hooks(), and the result is read back from the game's record of native
// calls. Since the game lives as long as the test, script and dialogue state carries over from one
// step or table row to the next within a test.
struct LevelScriptsTest : ::testing::Test {
    sim::NativeGame game;
    // Baseline for TearDown. A test that provokes an error on purpose has to set it again
    // afterwards, as the bad-data test does in its last line.
    unsigned errorsAtStart = 0;

    void SetUp() override {
        engine::Director::getInstance()->setRenderEnabled(false);
        ASSERT_TRUE(game.launch(&Main::startup));
        // Taken after the launch, so errors counted during start-up do not matter here; from this
        // point on a single new one fails the test.
        errorsAtStart = engine::errorCount();
    }
    void TearDown() override { EXPECT_EQ(engine::errorCount(), errorsAtStart) << "no layer error"; }

    native::LayerHooks& hooks() { return native::layerHooks(); }
    // Runs one step of a case and returns the native calls it made (an attack adds its answer).
    Calls step(const std::string& what) {
        // Clearing first limits the returned list to this step's calls, which lets run() join the
        // lists without repeats.
        game.clearLevelScriptCalls();
        // Splits at the first space: "talk 1002" gives "talk" and "1002". For a bare "enter", find
        // returns npos, substr then takes the whole text as the verb, and the argument stays
        // empty.
        std::string verb = what.substr(0, what.find(' '));
        std::string arg = what.find(' ') == std::string::npos ? "" : what.substr(what.find(' ') + 1);
        Calls out;
        if (verb == "load") hooks().loadLevelScript(arg);
        else if (verb == "enter") hooks().map_onEnter();
        else if (verb == "attack")
            out.push_back(hooks().map_onBeforeAttack(std::stoi(arg), 0) ? "=> true" : "=> false");
        else if (verb == "talk") hooks().map_onTalkWithNpc(std::stoi(arg), 0);
        else if (verb == "end") game.endDrama();
        else ADD_FAILURE() << "unknown step " << what;
        // The answer of an attack is appended after the recorded calls, so a firing attack reads
        // pause, playDrama, "=> true", and one that does not fire reads just "=> false".
        Calls made = game.levelScriptCalls();
        made.insert(made.end(), out.begin(), out.end());
        return made;
    }
    // Joins the calls of the steps into one list, which pins the order across steps as well as
    // within one. A call that arrives one step late still shows up in the list, but in the wrong
    // place.
    Calls run(const std::vector<std::string>& steps) {
        Calls all;
        for (const auto& s : steps) {
            Calls c = step(s);
            all.insert(all.end(), c.begin(), c.end());
        }
        return all;
    }
};

// Each row opens with a load and must end the dialogues it starts, because the rows share one
// game. In the row that loads map_114 during dialogue 132, the first "end" still removes 1002 and
// plays 133, as map_113 defines it, and the second "end" resumes the monsters.
TEST_F(LevelScriptsTest, TriggersMakeTheirNativeCallsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        Calls calls;
    } cases[] = {
        {"enter plays on every call",
         {"load map_96", "enter", "end", "enter", "end"},
         {"map_pauseAllMonster", "playDrama(11)", "map_resumeAllMonster", "map_pauseAllMonster", "playDrama(11)",
          "map_resumeAllMonster"}},
        {"attack: false for other monsters, true on each call for its own",
         {"load map_103", "attack 7103", "attack 4997", "end", "attack 4997", "end", "attack 4996"},
         {"=> false", "map_pauseAllMonster", "playDrama(42)", "=> true", "map_resumeAllMonster", "map_pauseAllMonster",
          "playDrama(42)", "=> true", "map_resumeAllMonster", "=> false"}},
        {"map_108 removes 1012 before resuming",
         {"load map_108", "attack 5020", "end"},
         {"map_pauseAllMonster", "playDrama(82)", "=> true", "map_removeNpc(1012)", "map_resumeAllMonster"}},
        {"map_123 removes 1002 before resuming",
         {"load map_123", "attack 5110", "end"},
         {"map_pauseAllMonster", "playDrama(232)", "=> true", "map_removeNpc(1002)", "map_resumeAllMonster"}},
        {"talk remove: remove, then resume; other NPCs nothing",
         {"load map_107", "talk 3107", "talk 1002", "end"},
         {"map_pauseAllMonster", "playDrama(72)", "map_removeNpc(1002)", "map_resumeAllMonster"}},
        {"talk follow: resume, then follow",
         {"load map_111", "talk 1004", "end"},
         {"map_pauseAllMonster", "playDrama(112)", "map_resumeAllMonster", "map_setNpcFollow(1004)"}},
        {"map_113: remove, second dialogue, resume at its end",
         {"load map_113", "talk 1002", "end", "end"},
         {"map_pauseAllMonster", "playDrama(132)", "map_removeNpc(1002)", "playDrama(133)", "map_resumeAllMonster"}},
        {"map_117: the same with 172 and 173",
         {"load map_117", "talk 1002", "end", "end"},
         {"map_pauseAllMonster", "playDrama(172)", "map_removeNpc(1002)", "playDrama(173)", "map_resumeAllMonster"}},
        {"novice: 1001 follows at once, no pause, no dialogue; 4002 plays 6",
         {"load novice", "enter", "talk 1001", "attack 4002", "end"},
         {"map_setNpcFollow(1001)", "map_pauseAllMonster", "playDrama(6)", "=> true", "map_resumeAllMonster"}},
        {"a load during a dialogue leaves its end to the first script",
         {"load map_113", "talk 1002", "load map_114", "end", "end"},
         {"map_pauseAllMonster", "playDrama(132)", "map_removeNpc(1002)", "playDrama(133)", "map_resumeAllMonster"}},
        {"map_103 then map_104: 4997 is no trigger any more",
         {"load map_103", "load map_104", "attack 4997", "enter", "end"},
         {"=> false", "map_pauseAllMonster", "playDrama(41)", "map_resumeAllMonster"}},
        {"an unknown map name clears the map hooks",
         {"load map_103", "load map_3", "enter", "attack 4997"},
         {"=> false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.steps), c.calls);
        // Guards the next row as well: a dialogue left running here would receive that row's first
        // "end" and shift its calls.
        EXPECT_FALSE(game.playingDrama()) << "every dialogue ended";
    }
    // Through both dialogues of map_113 the monsters stay paused.
    run({"load map_113", "talk 1002", "end"});
    // One "end" has closed dialogue 132 and started 133. The resume belongs to the end of 133, so
    // the monsters must still stand here and move after the next "end".
    EXPECT_FALSE(game.monstersActive());
    run({"end"});
    EXPECT_TRUE(game.monstersActive());
}

// The rows with game_103_4997 show both bounds to be exclusive: 29.9 fires, while 30 and 0 do not.
// map_98_5004 has no bounds, so 100, 0 and even NaN fire, provided the creature type and id match;
// its creature is 4100, not the 5004 of its name.
TEST_F(LevelScriptsTest, HealthTriggerFiresInsideItsBoundsOncePerLoad) {
    // Comparisons such as less-than and greater-than are false for NaN, so a bounded trigger must
    // stay silent on it, while one without bounds has nothing to compare and fires.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* script;
        int ct, id;
        double percent;
        int drama; // 0: does not fire
    } cases[] = {
        {"game_103_4997", 1, 4997, 30, 0}, {"game_103_4997", 1, 4997, 29, 43}, {"game_103_4997", 1, 4997, 29.9, 43},
        {"game_103_4997", 1, 4997, 0, 0},  {"game_103_4997", 1, 4997, -5, 0},  {"game_103_4997", 2, 4997, 20, 0},
        {"game_103_4997", 1, 5011, 20, 0}, {"game_103_4997", 1, 4997, nan, 0}, {"game_901_4002", 1, 4002, 50, 0},
        {"game_901_4002", 1, 4002, 49, 8}, {"map_98_5004", 1, 4100, 100, 23},  {"map_98_5004", 1, 4100, 0, 23},
        {"map_98_5004", 1, 4100, nan, 23}, {"map_98_5004", 2, 4100, 50, 0},    {"map_98_5004", 1, 5004, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.ct) + "/" + std::to_string(c.id) + "/" +
                     std::to_string(c.percent));
        // Loading again for each row resets the fire-once flag. Without it the row at 29 would use
        // up the trigger and the row at 29.9 would stay silent.
        hooks().loadLevelScript(c.script);
        game.clearLevelScriptCalls();
        hooks().game_onCreatureHpChange(c.ct, c.id, c.percent, 2);
        Calls fired{"game_pause", "playDrama(" + std::to_string(c.drama) + ")"};
        EXPECT_EQ(game.levelScriptCalls(), c.drama ? fired : Calls{});
        EXPECT_EQ(game.battlePaused(), c.drama != 0);
        game.clearLevelScriptCalls();
        // Also run for rows that did not fire: ending when no dialogue was started must make no
        // call. For the others it brings the game_resume that lets the next row start unpaused.
        game.endDrama();
        EXPECT_EQ(game.levelScriptCalls(), c.drama ? Calls{"game_resume"} : Calls{});
    }
    // Once fired, nothing more until the script is loaded again; a map load leaves the battle hook.
    hooks().loadLevelScript("game_104_5011");
    hooks().game_onCreatureHpChange(1, 5011, 20, 2);
    game.endDrama();
    hooks().loadLevelScript("map_104");
    game.clearLevelScriptCalls();
    hooks().game_onCreatureHpChange(1, 5011, 10, 2);
    EXPECT_EQ(game.levelScriptCalls(), Calls{});
    hooks().loadLevelScript("game_104_5011");
    // The same 10 percent that was silent a moment ago now fires, so the silence came from the
    // flag and not from the bounds.
    hooks().game_onCreatureHpChange(1, 5011, 10, 2);
    // The extra parentheses keep the comma inside the braces from being read by the macro as a
    // separator between its arguments.
    EXPECT_EQ(game.levelScriptCalls(), (Calls{"game_pause", "playDrama(43)"}));
    game.endDrama();
    // An unknown battle name clears the battle hook and leaves the map hooks.
    hooks().loadLevelScript("game_999_1");
    // map_onEnter is left from the load of map_104 above, while game_onCreatureHpChange is gone:
    // map and battle hooks are replaced separately.
    EXPECT_EQ(LevelScripts::definedHooks(), Calls{"map_onEnter"});
}

TEST_F(LevelScriptsTest, CallbacksActOnMinusOneOnlyAndStayTheOnesHandedOver) {
    hooks().loadLevelScript("map_107");
    game.clearLevelScriptCalls();
    // Fetched and called by hand, with no dialogue running, so the effect of each argument can be
    // seen alone: 0 and 1 do nothing, -1 resumes the monsters.
    std::function<void(int)> inert = LevelScripts::dramaCallback(73);
    // Must stop the test on failure, since calling an empty std::function throws.
    ASSERT_TRUE(inert) << "map_107 defines the callback of dialogue 73";
    inert(0);
    inert(1);
    EXPECT_EQ(game.levelScriptCalls(), Calls{});
    inert(-1);
    EXPECT_EQ(game.levelScriptCalls(), Calls{"map_resumeAllMonster"});
    EXPECT_FALSE(LevelScripts::dramaCallback(999)) << "no load defined it";

    // Two scripts define the callback of dialogue 5 differently: the dialogue keeps the one it started with.
    LevelScripts::setTable(LevelScripts::parse(R"(<levelScripts>
        <script name="map_1"><enter drama="5"/></script>
        <script name="map_2"><attack monster="9" drama="5" removeNpc="77"/></script>
    </levelScripts>)"));
    // Dialogue 5 starts under map_1, whose callback just resumes. map_2 is loaded before it ends,
    // and its callback for 5 would remove 77 first. The end must therefore show the resume alone;
    // once map_2's own attack on 9 starts dialogue 5 again, the removal appears too.
    hooks().loadLevelScript("map_1");
    hooks().map_onEnter();
    hooks().loadLevelScript("map_2");
    game.clearLevelScriptCalls();
    game.endDrama();
    EXPECT_EQ(game.levelScriptCalls(), Calls{"map_resumeAllMonster"});
    EXPECT_TRUE(hooks().map_onBeforeAttack(9, 0));
    game.clearLevelScriptCalls();
    game.endDrama();
    EXPECT_EQ(game.levelScriptCalls(), (Calls{"map_removeNpc(77)", "map_resumeAllMonster"}));
}

TEST_F(LevelScriptsTest, UnknownAndHostileNamesDefineNothingAndReadNoFile) {
    // Loading reads no file: with the resource root emptied, a known script still loads.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(testutil::scratchDir().string());
    engine::Log::startCapture();
    // Names must match exactly: a different case, a trailing space or newline, or a path in front
    // makes the name unknown.
    for (std::string name : {"map_3", "../map_103", "map_103\n", "", "MAP_103", "map_103 ", "res/script/map_103"}) {
        SCOPED_TRACE(name);
        engine::Log::clearCaptured();
        hooks().loadLevelScript(name);
        EXPECT_EQ(LevelScripts::definedHooks(), Calls{});
        // Stops the test if nothing was logged, because the next check reads entry 0.
        ASSERT_EQ(engine::Log::captured().size(), 1u);
        EXPECT_EQ(engine::Log::captured()[0].find('\n'), std::string::npos) << "one line";
    }
    // Relies on the last name in the loop, whose message is still in the capture. A name added at
    // the end of that list changes the text expected here.
    EXPECT_EQ(engine::Log::captured()[0], "LevelScripts: no level script named \"res/script/map_103\"");
    hooks().loadLevelScript("map_103\n");
    // The newline is written out as \x0a, so a name cannot break the message into two log lines.
    EXPECT_EQ(engine::Log::captured().back(), "LevelScripts: no level script named \"map_103\\x0a\"");
    // 4997 is the attack trigger of map_103, so a name with a newline wrongly accepted as map_103
    // would answer true.
    EXPECT_FALSE(hooks().map_onBeforeAttack(4997, 0)) << "an undefined attack hook answers false";
    hooks().loadLevelScript("map_103");
    EXPECT_EQ(LevelScripts::definedHooks(), (Calls{"map_onEnter", "map_onBeforeAttack"}));
    engine::Log::stopCapture();
}

TEST_F(LevelScriptsTest, DataHoldsTheSixtyScriptsWithTheirHooks) {
    std::set<std::string> names;
    // Gives 45 names, 96 to 140 inclusive; with the two added next and the 13 battle scripts that
    // makes 60.
    for (int m = 96; m <= 140; ++m) names.insert("map_" + std::to_string(m));
    for (const char* n : {"map_98_1", "novice"}) names.insert(n);
    std::set<std::string> battles{"game_103_4997", "game_104_5011", "game_105_5012", "game_110_5026", "game_113_5059",
                                  "game_115_5060", "game_119_5049", "game_120_5052", "game_124_5113", "game_131_5303",
                                  "game_135_5318", "game_901_4002", "map_98_5004"};
    names.insert(battles.begin(), battles.end());
    // Checks the test's own lists: a name entered twice would vanish in the set and leave fewer
    // than 60.
    ASSERT_EQ(names.size(), 60u);
    const LevelScripts::Table& t = LevelScripts::table();
    std::set<std::string> held;
    for (const LevelScripts::Script& s : t.scripts) {
        held.insert(s.name);
        // The kind cannot be told from the prefix, as map_98_5004 is a battle script.
        EXPECT_EQ(s.kind == LevelScripts::ScriptKind::BATTLE, battles.count(s.name) > 0) << s.name;
    }
    EXPECT_EQ(held, names);
    // The set comparison above would hide a script held twice; the raw count does not.
    EXPECT_EQ(t.scripts.size(), 60u);

    // The hooks each script defines: enter only, enter and attack, all three map hooks, or the health hook.
    std::set<std::string> enterOnly{"map_96",  "map_97",  "map_98",  "map_98_1", "map_100", "map_101",
                                    "map_102", "map_104", "map_112", "map_126",  "map_133", "map_134",
                                    "map_136", "map_137", "map_138", "map_139",  "map_140"};
    // A name in none of these sets, such as map_103, falls through to the last branch below and is
    // expected to define enter and attack.
    std::set<std::string> withTalk{"map_107", "map_111", "map_113", "map_115",
                                   "map_117", "map_120", "map_124", "map_131"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        hooks().loadLevelScript("map_0");  // unknown: clears the map hooks
        hooks().loadLevelScript("game_0"); // unknown: clears the battle hook
        // Comes after both clearing loads because a load replaces hooks of one kind. Otherwise a
        // battle script would be listed together with the map hooks of the script before it.
        hooks().loadLevelScript(name);
        Calls want;
        if (battles.count(name)) want = {"game_onCreatureHpChange"};
        else if (name == "novice") want = {"map_onBeforeAttack", "map_onTalkWithNpc"};
        else if (enterOnly.count(name)) want = {"map_onEnter"};
        else if (withTalk.count(name)) want = {"map_onEnter", "map_onBeforeAttack", "map_onTalkWithNpc"};
        else want = {"map_onEnter", "map_onBeforeAttack"};
        EXPECT_EQ(LevelScripts::definedHooks(), want);
    }
}

TEST_F(LevelScriptsTest, BadDataIsOneClearErrorAndDefinesNoScript) {
    // Wraps the scripts in a valid root element, so a row's error comes from its content. The
    // first two rows skip it because they test the document itself.
    auto doc = [](const std::string& scripts) { return "<levelScripts>" + scripts + "</levelScripts>"; };
    struct Case {
        std::string xml, error;
    } cases[] = {
        {"<levelScripts><script name='map_1'><enter drama='1'/></script>", "not well-formed"},
        {"<scripts/>", "root element"},
        {doc("<script name='map_1'><enter drama='1'/><exit drama='2'/></script>"),
         "<exit> of script \"map_1\": unknown element"},
        {doc("<map name='map_1'/>"), "<map>: unknown element"},
        {doc("<script name='map_1'><enter drama='1' music='2'/></script>"), "unknown attribute \"music\""},
        {doc("<script name='map_1' kind='map'><enter drama='1'/></script>"), "unknown attribute \"kind\""},
        {doc("<script name='map_1'><enter drama='2x'/></script>"), "\"drama\" must be a whole number"},
        {doc("<script name='map_1'><enter drama='-1'/></script>"), "\"drama\" must be a whole number"},
        {doc("<script name='map_1'><enter drama='0'/></script>"), "\"drama\" must be a whole number"},
        {doc("<script name='map_1'><enter drama=' 5'/></script>"), "\"drama\" must be a whole number"},
        {doc("<script name='map_1'><enter drama='9999999999'/></script>"), "\"drama\" must be a whole number"},
        {doc("<script name='game_1_2'><health creature='2' below='101' drama='3'/></script>"), "\"below\" must be"},
        {doc("<script name='map_1'><attack monster='5'/></script>"), "missing attribute \"drama\""},
        {doc("<script><enter drama='1'/></script>"), "missing attribute \"name\""},
        {doc("<script name='map_1'><talk npc='5' drama='1'/></script>"), "missing attribute \"end\""},
        {doc("<script name='map_1'><talk npc='5' drama='1' end='vanish'/></script>"), "\"end\" must be"},
        {doc("<script name='map_1'><talk npc='5' drama='1' end='removeThenPlay'/></script>"),
         "missing attribute \"then\""},
        {doc("<script name='map_1'><talk npc='5' drama='1' end='remove' then='2'/></script>"), "\"then\" belongs"},
        {doc("<script name='map_1'><talk npc='5' drama='1' end='followAtOnce'/></script>"), "plays no dialogue"},
        {doc("<script name='map_1'>13</script>"), "text where none belongs"},
        {doc("<script name='map_1'><enter drama='1'>x</enter></script>"), "text where none belongs"},
        {doc("<script name='map_1'><enter drama='1'/><enter drama='2'/></script>"), "at most one enter"},
        {doc("<script name='map_1'><enter drama='1'/><attack monster='2' drama='1'/></script>"), "played twice"},
        {doc("<script name='map_1'><enter drama='1'/></script><script name='map_1'><enter drama='2'/></script>"),
         "defined twice"},
        {doc("<script name='game_1_2'><health creature='2' drama='3'/><enter drama='4'/></script>"),
         "one health trigger and nothing else"},
        {doc("<script name='map_1'/>"), "holds no trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            LevelScripts::parse(c.xml);
            // Reached when parse accepts the bad text. It records a failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "read without error";
        } catch (const engine::TracedError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            // rfind with position 0 tests for a prefix. The message must open with the data file's
            // path even though parse was handed a plain string.
            EXPECT_EQ(std::string(e.what()).rfind("script/level_scripts.xml", 0), 0u) << "names the file";
        }
    }

    // At start-up: one error through the handler, no script defined, the start-up goes on.
    std::filesystem::path root = testutil::scratchDir() / "res";
    testutil::writeFile(root / LevelScripts::kDataPath, doc("<script name='map_99'><enter drama='x'/></script>"));
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root.string());
    // Read just before init, so the check after it counts exactly the error that init reports.
    unsigned before = engine::errorCount();
    LevelScripts::init();
    EXPECT_EQ(engine::errorCount(), before + 1);
    // The table filled at launch must be gone too: bad data leaves no scripts rather than the
    // earlier ones.
    EXPECT_TRUE(LevelScripts::table().scripts.empty());
    hooks().loadLevelScript("map_99");
    hooks().map_onEnter();
    EXPECT_EQ(LevelScripts::definedHooks(), Calls{});
    // Accepts the error provoked above; without this line TearDown would report it as a failure.
    errorsAtStart = engine::errorCount();
}

} // namespace

// The campaign played through on the simulated game and a driven clock, with the level scripts loaded by
// the game's own rules: the ordered level-script boundary of every script load is compared with a golden
// log written from the scripts' tables, and the four story moments are saved as PNG snapshots.
#include "Main.h"
#include "dal/Novice.h"

#include "driver/CampaignPlayer.h"
#include "driver/Driver.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Lines = std::vector<std::string>;

Lines readGolden() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden" / "campaign_playthrough.log");
    Lines out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// The log cut at each script load: one section per load, named by the script.
std::vector<std::pair<std::string, Lines>> sections(const Lines& log) {
    std::vector<std::pair<std::string, Lines>> out;
    for (const std::string& line : log) {
        if (line.rfind("loadLevelScript(", 0) == 0 || out.empty()) out.push_back({line, {}});
        else out.back().second.push_back(line);
    }
    return out;
}

TEST(CampaignPlayThrough, EveryScriptMakesTheCallsOfItsTablesAndLeavesTheGameRunning) {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderEnabled(false);
    sim::NativeGame game;
    ASSERT_TRUE(game.launch(&Main::startup));
    // A player past the forced tutorial who has seen the auto-fight guide: no tutorial runner attaches.
    Novice::currStep = protocol::ForceNoviceType::END;
    Novice::flags[static_cast<int>(Novice::WeakNoviceType::AUTO_FIGHT)] = true;
    game.setBattleStepSeconds(0.1f);
    const unsigned errorsBefore = engine::errorCount();

    const char* buildDir = std::getenv("GL_BUILD_DIR");
    const std::filesystem::path out = buildDir ? buildDir : ".";
    std::vector<std::string> shots;
    auto snapshot = [&](const std::string& name) {
        if (std::find(shots.begin(), shots.end(), name) != shots.end()) return; // the first time only
        director->renderFrame();
        director->saveFrame((out / name).string());
        shots.push_back(name);
    };

    driver::Driver driver(game);
    driver::CampaignPlayer player(driver);
    player.onDialogue = [&](sim::Screen where, int mapId, int drama) {
        if (where == sim::Screen::MAP && mapId == 99 && drama == 14 && !game.monstersActive()) {
            EXPECT_TRUE(game.dramaBox()->isRunning());
            snapshot("story_map_dialogue_up.png");
        }
        if (where == sim::Screen::MAP && mapId == 113 && drama == 133) {
            EXPECT_FALSE(game.npc(1002)) << "1002 leaves before the second dialogue";
            EXPECT_FALSE(game.monstersActive());
            snapshot("story_map_113_between_dialogues.png");
        }
        if (where == sim::Screen::BATTLE && drama == 43 && mapId == 103) {
            EXPECT_TRUE(game.battlePaused());
            snapshot("story_battle_paused_dialogue_43.png");
        }
    };
    player.onFollowing = [&](int mapId, int npcId) {
        if (mapId == 111 && npcId == 1004) snapshot("story_map_111_follower.png");
    };
    game.clearLevelScriptCalls();
    ASSERT_NO_THROW(player.playCampaign());
    EXPECT_EQ(engine::errorCount(), errorsBefore) << "no layer error";
    EXPECT_EQ(shots.size(), 4u) << ::testing::PrintToString(shots);

    auto got = sections(game.levelScriptCalls());
    auto want = sections(readGolden());
    ASSERT_GT(want.size(), 100u) << "golden log read";
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        SCOPED_TRACE("load " + std::to_string(i + 1));
        ASSERT_LT(i, got.size()) << "missing from the play-through: " << want[i].first;
        ASSERT_LT(i, want.size()) << "not in the golden log: " << got[i].first;
        ASSERT_EQ(got[i].first, want[i].first);
        EXPECT_EQ(got[i].second, want[i].second) << got[i].first;
    }
}

} // namespace

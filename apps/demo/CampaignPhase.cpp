// Phase: the campaign after the forced tutorial. The player, at step END with the auto-fight guide seen (so
// no tutorial runner attaches), plays the tutorial map and maps 96-140 with every battle and story dialogue;
// the level-script boundary goes to "campaign.log" and the four story moments to snapshots.
#include "Demo.h"

#include "dal/FrontServer.h"
#include "dal/Novice.h"

#include "driver/CampaignPlayer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace demo {

void playCampaign(Demo& demo) {
    using protocol::ForceNoviceType;
    if (Novice::currStep != ForceNoviceType::END) {
        Novice::currStep = ForceNoviceType::END;
        FrontServer::send(protocol::CS_GUIDE_SET_STEP,
                          {{protocol::WireType::USHORT, protocol::toWire(ForceNoviceType::END)}});
    }
    if (!Novice::checkWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT))
        Novice::completeWeakNovice(Novice::WeakNoviceType::AUTO_FIGHT);

    sim::NativeGame& game = demo.game;
    game.setBattleStepSeconds(0.2f);
    game.clearLevelScriptCalls();
    std::vector<std::string> shots;
    auto once = [&](const std::string& name) {
        if (std::find(shots.begin(), shots.end(), name) != shots.end()) return;
        shots.push_back(name);
        demo.snapshot(name);
    };
    driver::CampaignPlayer player(demo.driver);
    player.onDialogue = [&](sim::Screen where, int mapId, int drama) {
        if (where == sim::Screen::MAP && mapId == 99 && drama == 14) once("20_story_map_99_dialogue_14.png");
        if (where == sim::Screen::MAP && mapId == 113 && drama == 133) once("22_story_map_113_between_dialogues.png");
        if (where == sim::Screen::BATTLE && mapId == 103 && drama == 43) once("21_story_battle_paused_dialogue_43.png");
    };
    player.onFollowing = [&](int mapId, int npcId) {
        if (mapId == 111 && npcId == 1004) once("23_story_map_111_npc_1004_following.png");
    };
    // Nothing of this phase waits for the network: its frames run without the idle wait.
    demo.driver.setIdleWait({});
    player.playCampaign();
    demo.driver.waitForNetworkWhenIdle();

    const std::vector<std::string> calls = game.levelScriptCalls();
    size_t loads = 0;
    std::ofstream log(std::filesystem::path(demo.options.out) / "campaign.log");
    for (const std::string& line : calls) {
        log << line << "\n";
        if (line.rfind("loadLevelScript(", 0) == 0) ++loads;
    }
    std::string line = "campaign: the tutorial map and " + std::to_string(sim::NativeGame::campaignMapIds().size()) +
                       " maps played, " + std::to_string(loads) + " script loads, " +
                       std::to_string(calls.size() - loads) + " native calls (campaign.log)\n";
    demo.out << line;
    demo.summary += line;
}

} // namespace demo

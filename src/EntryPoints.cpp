// Registers the entry points the native game calls directly: one row per entry of the native hook table.
#include "EntryPoints.h"

#include "dal/FrontServer.h"
#include "dal/Novice.h"
#include "script/LevelScripts.h"
#include "ui/chargeRank/ChargeRankWindow.h"
#include "ui/gve/GVEPanel.h"

#include "native/Hooks.h"

namespace EntryPoints {

// Fills the native hook table with small forwarding lambdas, so that a call from the native game
// ends in a window, the server link, a guide event or a level script. ScriptBridge::bringUp fills
// other entries of the same table just before this runs; an entry assigned in both places would
// keep the value written here.
void registerAll() {
    native::LayerHooks& hooks = native::layerHooks();
    hooks.GVEPanel_create = [](const engine::NodePtr& parent) { GVEPanel::create(parent); };
    hooks.ChargeRankWindow_open = [] { ChargeRankWindow::open(); };
    hooks.FrontServer_bindToExist = [] { FrontServer::bindToExist(); };
    // The four event rows trigger without arguments: a listener learns that something happened and
    // has to fetch any details itself.
    hooks.evtBagUpdate = [] { Novice::evtBagUpdate.trigger(); };
    hooks.evtNickName = [] { Novice::evtNickName.trigger(); };
    hooks.evtClickBuildingBarrack = [] { Novice::evtClickBuildingBarrack.trigger(); };
    hooks.evtHoroscopeBagUpdate = [] { Novice::evtHoroscopeBagUpdate.trigger(); };
    hooks.loadLevelScript = [](const std::string& name) { LevelScripts::loadLevelScript(name); };
    hooks.map_onEnter = [] { LevelScripts::map_onEnter(); };
    // The one row that hands a result back to the native caller, so the return must stay.
    hooks.map_onBeforeAttack = [](int monsterId, int id) { return LevelScripts::map_onBeforeAttack(monsterId, id); };
    hooks.map_onTalkWithNpc = [](int npcId, int id) { LevelScripts::map_onTalkWithNpc(npcId, id); };
    hooks.game_onCreatureHpChange = [](int ct, int id, double percent, int team) {
        LevelScripts::game_onCreatureHpChange(ct, id, percent, team);
    };
}

} // namespace EntryPoints

// Calls from the native game into the layer. The layer's start-up fills this table with its entry points
// (the ScriptBridge hooks, the direct entry points, the native-fired guide-state events, the level-script
// hooks); the native side calls them through native::callLayer, which runs each one under engine::guard, so
// an error in the layer reaches the layer's error handler once and never unwinds into native code.
#pragma once

#include "native/BridgeValue.h"

#include "engine/Node.h"

#include <functional>
#include <string>

namespace native {

struct LayerHooks {
    // ScriptBridge hooks.
    std::function<void(const engine::NodePtr& mapScene)> onMapSceneEnter;
    std::function<void(const engine::NodePtr& gameScene)> onGameSceneEnter;
    std::function<void(const engine::NodePtr& mainScene)> onMainSceneEnter;
    std::function<void(const engine::NodePtr& bagWindow)> onBagWindowEnter;
    // A guide request: guide type and an opaque message that comes back unchanged in the finish report.
    std::function<void(int type, const BridgeValue& msg)> onCreateWeakNovice;
    std::function<void()> onMazingerComfirmMelt;
    std::function<void(const std::string& menu)> onMainMenuItemClick;

    // Entry points the native game calls directly.
    std::function<void(const engine::NodePtr& parent)> GVEPanel_create;
    std::function<void()> ChargeRankWindow_open;
    std::function<void()> FrontServer_bindToExist;

    // Native-fired events of the guide state (no arguments).
    std::function<void()> evtBagUpdate;
    std::function<void()> evtNickName;
    std::function<void()> evtClickBuildingBarrack;
    std::function<void()> evtHoroscopeBagUpdate;

    // Level-script hooks of the loaded trigger set.
    std::function<void(const std::string& scriptName)> loadLevelScript;
    std::function<void()> map_onEnter;
    std::function<bool(int monsterId, int id)> map_onBeforeAttack;
    std::function<void(int npcId, int id)> map_onTalkWithNpc;
    std::function<void(int ct, int id, double percent, int team)> game_onCreatureHpChange;
};

// The process-wide table; the layer writes it at start-up, the native side reads it.
LayerHooks& layerHooks();
// Empties the table (a fresh launch, tests).
void resetLayerHooks();

// The native side's calls. Each runs the registered entry under engine::guard; an entry the layer did not
// register does nothing. Results read false when the entry is missing or raised.
namespace callLayer {
void onMapSceneEnter(const engine::NodePtr& mapScene);
void onGameSceneEnter(const engine::NodePtr& gameScene);
void onMainSceneEnter(const engine::NodePtr& mainScene);
void onBagWindowEnter(const engine::NodePtr& bagWindow);
void onCreateWeakNovice(int type, const BridgeValue& msg);
void onMazingerComfirmMelt();
void onMainMenuItemClick(const std::string& menu);

void GVEPanel_create(const engine::NodePtr& parent);
void ChargeRankWindow_open();
void FrontServer_bindToExist();

void evtBagUpdate();
void evtNickName();
void evtClickBuildingBarrack();
void evtHoroscopeBagUpdate();

void loadLevelScript(const std::string& scriptName);
void map_onEnter();
bool map_onBeforeAttack(int monsterId, int id);
void map_onTalkWithNpc(int npcId, int id);
void game_onCreatureHpChange(int ct, int id, double percent, int team);
} // namespace callLayer

} // namespace native

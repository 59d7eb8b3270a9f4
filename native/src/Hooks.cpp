// The layer's entry table and the guarded calls the native side makes through it.
#include "native/Hooks.h"

#include "engine/Error.h"

namespace native {

LayerHooks& layerHooks() {
    static LayerHooks hooks;
    return hooks;
}

void resetLayerHooks() { layerHooks() = LayerHooks{}; }

namespace {
// Copies the entry first: a layer call may replace the table's entry while it runs.
template <class Fn, class... A> void run(const Fn& entry, A&&... args) {
    if (!entry) return;
    Fn copy = entry;
    engine::guard([&] { copy(std::forward<A>(args)...); });
}
} // namespace

namespace callLayer {
void onMapSceneEnter(const engine::NodePtr& n) { run(layerHooks().onMapSceneEnter, n); }
void onGameSceneEnter(const engine::NodePtr& n) { run(layerHooks().onGameSceneEnter, n); }
void onMainSceneEnter(const engine::NodePtr& n) { run(layerHooks().onMainSceneEnter, n); }
void onBagWindowEnter(const engine::NodePtr& n) { run(layerHooks().onBagWindowEnter, n); }
void onCreateWeakNovice(int type, const BridgeValue& msg) { run(layerHooks().onCreateWeakNovice, type, msg); }
void onMazingerComfirmMelt() { run(layerHooks().onMazingerComfirmMelt); }
void onMainMenuItemClick(const std::string& menu) { run(layerHooks().onMainMenuItemClick, menu); }

void GVEPanel_create(const engine::NodePtr& parent) { run(layerHooks().GVEPanel_create, parent); }
void ChargeRankWindow_open() { run(layerHooks().ChargeRankWindow_open); }
void FrontServer_bindToExist() { run(layerHooks().FrontServer_bindToExist); }

void evtBagUpdate() { run(layerHooks().evtBagUpdate); }
void evtNickName() { run(layerHooks().evtNickName); }
void evtClickBuildingBarrack() { run(layerHooks().evtClickBuildingBarrack); }
void evtHoroscopeBagUpdate() { run(layerHooks().evtHoroscopeBagUpdate); }

void loadLevelScript(const std::string& name) { run(layerHooks().loadLevelScript, name); }
void map_onEnter() { run(layerHooks().map_onEnter); }
bool map_onBeforeAttack(int monsterId, int id) {
    auto entry = layerHooks().map_onBeforeAttack;
    bool taken = false;
    if (entry) engine::guard([&] { taken = entry(monsterId, id); });
    return taken;
}
void map_onTalkWithNpc(int npcId, int id) { run(layerHooks().map_onTalkWithNpc, npcId, id); }
void game_onCreatureHpChange(int ct, int id, double percent, int team) {
    run(layerHooks().game_onCreatureHpChange, ct, id, percent, team);
}
} // namespace callLayer

} // namespace native

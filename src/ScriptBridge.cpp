// Hook module: console line, then the dispatcher.
#include "ScriptBridge.h"

#include "ui/novice/ForcedTutorial.h"
#include "ui/novice/NoviceManager.h"
#include "ui/weaknovice/GuideSeams.h"
#include "ui/weaknovice/WeakNoviceMessage.h"

#include "native/Bridge.h"
#include "native/Hooks.h"

#include "engine/Log.h"

namespace ScriptBridge {
namespace {
// Turns native hook calls into console lines and dispatcher calls. Two function-local statics hold
// the dispatchers: the scene hooks reach theirs through toScene with a fixed word, and the guide
// request goes straight to the other. bringUp connects both ends, the native table to these hooks
// and the slots to the guide modules. Being built on first use, the slots can be set or read at
// any point of start-up.
SceneDispatcher& sceneDispatcher() {
    static SceneDispatcher d;
    return d;
}
GuideRequestDispatcher& guideRequestDispatcher() {
    static GuideRequestDispatcher d;
    return d;
}
void toScene(const char* word, const engine::NodePtr& node) {
    // Calls a copy of the slot, so a dispatcher may replace itself while it runs without
    // destroying the function being executed.
    if (auto d = sceneDispatcher()) d(word, node);
}
} // namespace

void onMapSceneEnter(const engine::NodePtr& mapScene) {
    engine::Log::info("onMapSceneEnter");
    toScene("mapscene", mapScene);
}
void onGameSceneEnter(const engine::NodePtr& gameScene) {
    engine::Log::info("onGameSceneEnter");
    toScene("gamescene", gameScene);
}
void onMainSceneEnter(const engine::NodePtr& mainScene) {
    engine::Log::info("onMainSceneEnter");
    toScene("mainscene", mainScene);
}
void onBagWindowEnter(const engine::NodePtr& bagWindow) {
    engine::Log::info("onBagWindowEnter");
    toScene("bagwindow", bagWindow);
}
void onCreateWeakNovice(int type, const native::BridgeValue& msg) {
    engine::Log::info("onCreateWeakNovice");
    if (auto d = guideRequestDispatcher()) d(type, msg);
}
void onMazingerComfirmMelt() {
    engine::Log::info("onMazingerComfirmMelt");
    // Here the word is the hook's own name and the node is null, so a dispatcher has to check the
    // word before it uses the node.
    toScene("onMazingerComfirmMelt", nullptr);
}
void onMainMenuItemClick(const std::string&) {}

// Passing an empty function is allowed: the scene hooks then go back to writing their line only.
void setSceneDispatcher(SceneDispatcher dispatcher) { sceneDispatcher() = std::move(dispatcher); }
void setGuideRequestDispatcher(GuideRequestDispatcher dispatcher) { guideRequestDispatcher() = std::move(dispatcher); }

void bringUp() {
    native::LayerHooks& hooks = native::layerHooks();
    hooks.onMapSceneEnter = &onMapSceneEnter;
    hooks.onGameSceneEnter = &onGameSceneEnter;
    hooks.onMainSceneEnter = &onMainSceneEnter;
    hooks.onBagWindowEnter = &onBagWindowEnter;
    hooks.onCreateWeakNovice = &onCreateWeakNovice;
    hooks.onMazingerComfirmMelt = &onMazingerComfirmMelt;
    hooks.onMainMenuItemClick = &onMainMenuItemClick;
    // Replaces whatever the slots held, so a dispatcher of one's own has to be set after bringUp,
    // not before.
    setSceneDispatcher(&NoviceManager::checkAndPlay);
    setGuideRequestDispatcher(&WeakNoviceMessage::onCreateWeakNovice);
    GuideSeams::registerAll();
    ForcedTutorial::registerRows();
    // A test switch set before start-up is lost here; set it after bringUp.
    g_isTestMode = false;
}

} // namespace ScriptBridge

// The hooks the native game calls at fixed moments. Each writes a console line with its name and hands the
// call on to a dispatcher: the scene dispatcher (with a scene word and the node) or the guide-request
// dispatcher. bringUp() registers them in the native hook table and clears the test switch.
#pragma once

#include "native/BridgeValue.h"

#include "engine/Node.h"

#include <functional>
#include <string>

namespace ScriptBridge {

void onMapSceneEnter(const engine::NodePtr& mapScene);
void onGameSceneEnter(const engine::NodePtr& gameScene);
void onMainSceneEnter(const engine::NodePtr& mainScene);
void onBagWindowEnter(const engine::NodePtr& bagWindow);
void onCreateWeakNovice(int type, const native::BridgeValue& msg);
void onMazingerComfirmMelt();
void onMainMenuItemClick(const std::string& menu);

// Where the hooks hand their calls. The scene dispatcher gets "mapscene", "gamescene", "mainscene",
// "bagwindow" with the node, or "onMazingerComfirmMelt" with no node; the guide-request dispatcher gets the
// guide type and the opaque message. Until a dispatcher is set, its hooks only write their line.
using SceneDispatcher = std::function<void(const std::string& word, const engine::NodePtr& node)>;
using GuideRequestDispatcher = std::function<void(int type, const native::BridgeValue& msg)>;
void setSceneDispatcher(SceneDispatcher dispatcher);
void setGuideRequestDispatcher(GuideRequestDispatcher dispatcher);

// Brings the module up: writes the hook entries into the native hook table, fills both slots (scene words to
// NoviceManager::checkAndPlay, guide requests to WeakNoviceMessage), registers the guide classes of both
// seams and sets g_isTestMode to false.
void bringUp();

} // namespace ScriptBridge

// What the native game implements for the layer. The native side installs one host with setHost(); the
// layer reaches it only through the free functions of native/ (g_CppFun, checkWithDownloadWindow,
// playDrama, the map and battle functions), never through a type of the host itself.
#pragma once

#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include <functional>
#include <string>
#include <vector>

namespace native {

class NativeHost {
public:
    virtual ~NativeHost() = default;

    // Answers one bridge call (see ScriptFunType). A node getter answers none when the thing is absent.
    virtual BridgeValue callBridge(ScriptFunType id, const BridgeArgs& args) = 0;

    // Makes the asset packages ready (fetching missing ones) and calls done exactly once, possibly later,
    // with true when every package can be used. Duplicates in the list are allowed.
    virtual void checkWithDownloadWindow(const std::vector<std::string>& packages, std::function<void(bool)> done) = 0;

    // Plays a native dialogue; calls callback(-1) at its end.
    virtual void playDrama(int dramaId, std::function<void(int)> callback) = 0;

    // Map and battle functions of the level scripts.
    virtual void map_pauseAllMonster() = 0;
    virtual void map_resumeAllMonster() = 0;
    virtual void map_removeNpc(int npcId) = 0;
    virtual void map_setNpcFollow(int npcId) = 0;
    virtual void game_pause() = 0;
    virtual void game_resume() = 0;
};

// Installs the host (nullptr uninstalls). The host is not owned.
void setHost(NativeHost* host);
NativeHost* getHost();

} // namespace native

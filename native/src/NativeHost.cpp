// The installed host and the free functions that forward to it.
#include "native/NativeHost.h"

#include "native/AssetsLoader.h"
#include "native/Bridge.h"
#include "native/Configure.h"
#include "native/Drama.h"

#include "engine/Error.h"

#include <utility>

// Routes free functions to the single host held in `g_host`. Each forwarder goes through
// requireHost, so a call made before setHost throws an error that names the function instead of
// dereferencing null. Callbacks are checked and wrapped before they are handed to the host.
bool g_isTestMode = false;

namespace native {
namespace {
NativeHost* g_host = nullptr;

NativeHost& requireHost(const char* what) {
    if (!g_host) throw engine::TracedError(std::string(what) + ": no native host is installed");
    return *g_host;
}
} // namespace

// Only the pointer is kept: the caller still owns the host and must keep it alive until it is
// replaced or cleared with null.
void setHost(NativeHost* host) { g_host = host; }
NativeHost* getHost() { return g_host; }

BridgeValue callBridge(ScriptFunType id, const BridgeArgs& args) {
    return requireHost("g_CppFun").callBridge(id, args);
}

BuildConfigure& Configure() {
    // Built on the first call and returned by reference, so a change made by one caller is seen by
    // the others.
    static BuildConfigure config;
    return config;
}

void assetsLoader::checkWithDownloadWindow(const std::vector<std::string>& packages, std::function<void(bool)> done) {
    if (!done) throw engine::TracedError("checkWithDownloadWindow: missing callback");
    // The guard sits inside the wrapper because the host may run it after this function has
    // returned, when a guard around the call below would no longer cover it. The wrapper owns
    // `done` by move.
    auto guarded = [done = std::move(done)](bool ok) { engine::guard([&] { done(ok); }); };
    requireHost("checkWithDownloadWindow").checkWithDownloadWindow(packages, std::move(guarded));
}

void playDrama(int dramaId, std::function<void(int)> callback) {
    if (!callback) throw engine::TracedError("playDrama: missing callback");
    auto guarded = [cb = std::move(callback)](int no) { engine::guard([&] { cb(no); }); };
    requireHost("playDrama").playDrama(dramaId, std::move(guarded));
}

void map_pauseAllMonster() { requireHost("map_pauseAllMonster").map_pauseAllMonster(); }
void map_resumeAllMonster() { requireHost("map_resumeAllMonster").map_resumeAllMonster(); }
void map_removeNpc(int npcId) { requireHost("map_removeNpc").map_removeNpc(npcId); }
void map_setNpcFollow(int npcId) { requireHost("map_setNpcFollow").map_setNpcFollow(npcId); }
void game_pause() { requireHost("game_pause").game_pause(); }
void game_resume() { requireHost("game_resume").game_resume(); }

} // namespace native

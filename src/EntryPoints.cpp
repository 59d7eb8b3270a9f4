// Registers the entry points the native game calls directly: one row per entry of the native hook table.
#include "EntryPoints.h"

#include "dal/FrontServer.h"
#include "dal/Novice.h"

#include "native/Hooks.h"

namespace EntryPoints {

void registerAll() {
    native::LayerHooks& hooks = native::layerHooks();
    hooks.FrontServer_bindToExist = [] { FrontServer::bindToExist(); };
    hooks.evtBagUpdate = [] { Novice::evtBagUpdate.trigger(); };
    hooks.evtNickName = [] { Novice::evtNickName.trigger(); };
    hooks.evtClickBuildingBarrack = [] { Novice::evtClickBuildingBarrack.trigger(); };
    hooks.evtHoroscopeBagUpdate = [] { Novice::evtHoroscopeBagUpdate.trigger(); };
}

} // namespace EntryPoints

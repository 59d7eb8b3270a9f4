// Calls from the native game into the layer. The layer's start-up fills this table with its entry points
// (the ScriptBridge hooks, the direct entry points, the native-fired guide-state events, the level-script
// hooks); the native side calls an entry like a function, which runs it under engine::guard, so an error in
// the layer reaches the layer's error handler once and never unwinds into native code.
//
//     native::layerHooks().map_onEnter = [] { ... };   // the layer registers an entry
//     native::layerHooks().map_onEnter();              // the native game calls it
//
// Each entry is one row of LayerHooks (its signature and its name); the layer registers it with one row.
#pragma once

#include "native/BridgeValue.h"

#include "engine/Error.h"
#include "engine/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace native {

// Sees every call the native side makes through the table, before the entry runs (registered or not): the
// entry's name and its arguments in the bridge's readable form. Tests and demos trace with it.
using HookTracer = std::function<void(const char* name, const BridgeArgs& args)>;
void setHookTracer(HookTracer tracer);
const HookTracer& hookTracer();

template <class Signature> class LayerHook;

// One entry: empty until the layer assigns a function. Calling an empty entry does nothing and gives a
// default result (false for a query); so does a call whose entry raised.
template <class R, class... A> class LayerHook<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    explicit LayerHook(const char* name) : name_(name) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LayerHook> && std::is_constructible_v<Function, F>) LayerHook&
    operator=(F&& fn) {
        Function f(std::forward<F>(fn));
        entry_ = f ? std::make_shared<const Function>(std::move(f)) : nullptr;
        return *this;
    }
    LayerHook& operator=(std::nullptr_t) {
        entry_ = nullptr;
        return *this;
    }

    explicit operator bool() const { return entry_ != nullptr; }
    const char* name() const { return name_; }

    R operator()(A... args) const {
        if (const HookTracer& tracer = hookTracer()) tracer(name_, BridgeArgs{BridgeValue(args)...});
        // Holds the entry, not a copy of it: a layer call may replace or clear the table's entry while it runs.
        std::shared_ptr<const Function> entry = entry_;
        if constexpr (std::is_void_v<R>) {
            if (entry) engine::guardCall([&] { (*entry)(std::forward<A>(args)...); });
        } else {
            R result{};
            if (entry) engine::guardCall([&] { result = (*entry)(std::forward<A>(args)...); });
            return result;
        }
    }

private:
    const char* name_;
    std::shared_ptr<const Function> entry_;
};

struct LayerHooks {
    // ScriptBridge hooks.
    LayerHook<void(const engine::NodePtr& mapScene)> onMapSceneEnter{"onMapSceneEnter"};
    LayerHook<void(const engine::NodePtr& gameScene)> onGameSceneEnter{"onGameSceneEnter"};
    LayerHook<void(const engine::NodePtr& mainScene)> onMainSceneEnter{"onMainSceneEnter"};
    LayerHook<void(const engine::NodePtr& bagWindow)> onBagWindowEnter{"onBagWindowEnter"};
    // A guide request: guide type and an opaque message that comes back unchanged in the finish report.
    LayerHook<void(int type, const BridgeValue& msg)> onCreateWeakNovice{"onCreateWeakNovice"};
    LayerHook<void()> onMazingerComfirmMelt{"onMazingerComfirmMelt"};
    LayerHook<void(const std::string& menu)> onMainMenuItemClick{"onMainMenuItemClick"};

    // Entry points the native game calls directly.
    LayerHook<void(const engine::NodePtr& parent)> GVEPanel_create{"GVEPanel_create"};
    LayerHook<void()> ChargeRankWindow_open{"ChargeRankWindow_open"};
    LayerHook<void()> FrontServer_bindToExist{"FrontServer_bindToExist"};

    // Native-fired events of the guide state (no arguments).
    LayerHook<void()> evtBagUpdate{"evtBagUpdate"};
    LayerHook<void()> evtNickName{"evtNickName"};
    LayerHook<void()> evtClickBuildingBarrack{"evtClickBuildingBarrack"};
    LayerHook<void()> evtHoroscopeBagUpdate{"evtHoroscopeBagUpdate"};

    // Level-script hooks of the loaded trigger set. map_onBeforeAttack answers true when a trigger takes over.
    LayerHook<void(const std::string& scriptName)> loadLevelScript{"loadLevelScript"};
    LayerHook<void()> map_onEnter{"map_onEnter"};
    LayerHook<bool(int monsterId, int id)> map_onBeforeAttack{"map_onBeforeAttack"};
    LayerHook<void(int npcId, int id)> map_onTalkWithNpc{"map_onTalkWithNpc"};
    LayerHook<void(int ct, int id, double percent, int team)> game_onCreatureHpChange{"game_onCreatureHpChange"};
};

// The process-wide table; the layer writes it at start-up, the native side calls through it.
LayerHooks& layerHooks();
// Empties the table (a fresh launch, tests).
void resetLayerHooks();

} // namespace native

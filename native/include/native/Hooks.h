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
#include <vector>

namespace native {

// Sees every call the native side makes through the table, before the entry runs (registered or not): the
// entry's name and its arguments in the bridge's readable form. Tests and demos trace with it.
using HookTracer = std::function<void(const char* name, const BridgeArgs& args)>;
void setHookTracer(HookTracer tracer);
const HookTracer& hookTracer();

namespace detail {
// Whether a tracer is set: the one test on a call's path when none is.
inline bool hookTracing = false;
} // namespace detail

template <class Signature> class LayerHook;

// One entry: empty until the layer assigns a function. Calling an empty entry does nothing and gives a
// default result (false for a query); so does a call whose entry raised.
//
// A call runs the table's own function object (never a copy) under engine::guard. The entry may be replaced
// or cleared while it runs, even from inside itself: a function taken out of the table while a call of this
// entry is running is kept until the outermost of those calls returns, so the running function stays alive
// without a reference count touched per call. The table is used from the game's thread only.
template <class R, class... A> class LayerHook<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    explicit constexpr LayerHook(const char* name) : name_(name) {}
    LayerHook(const LayerHook&) = delete;
    LayerHook& operator=(const LayerHook&) = delete;
    // Takes the other entry's function (emptying the table assigns fresh entries); a running call keeps its own.
    LayerHook& operator=(LayerHook&& o) noexcept {
        name_ = o.name_;
        install(std::move(o.entry_));
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LayerHook> && std::is_constructible_v<Function, F>) LayerHook&
    operator=(F&& fn) {
        Function f(std::forward<F>(fn));
        install(f ? std::make_unique<const Function>(std::move(f)) : nullptr);
        return *this;
    }
    LayerHook& operator=(std::nullptr_t) {
        install(nullptr);
        return *this;
    }

    explicit operator bool() const { return entry_ != nullptr; }
    const char* name() const { return name_; }

    [[gnu::always_inline]] R operator()(A... args) const {
        if (detail::hookTracing) [[unlikely]]
            hookTracer()(name_, BridgeArgs{BridgeValue(args)...});
        const Function* entry = entry_.get();
        if (!entry) return R();
        ++running_;
        if constexpr (std::is_void_v<R>) {
            engine::guardCall([&] { (*entry)(std::forward<A>(args)...); });
            leave();
        } else {
            R result{};
            engine::guardCall([&] { result = (*entry)(std::forward<A>(args)...); });
            leave();
            return result;
        }
    }

private:
    void install(std::unique_ptr<const Function> next) {
        if (running_ > 0 && entry_) retired_.push_back(std::move(entry_));
        entry_ = std::move(next);
    }
    void leave() const {
        if (--running_ == 0 && !retired_.empty()) [[unlikely]] {
            // Destroyed after the list is emptied: a destructor that touches this entry sees a sound table.
            std::vector<std::unique_ptr<const Function>> old = std::move(retired_);
            retired_.clear();
        }
    }

    const char* name_;
    std::unique_ptr<const Function> entry_;
    mutable int running_ = 0; // calls of this entry now on the stack
    mutable std::vector<std::unique_ptr<const Function>> retired_;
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

namespace detail {
extern constinit LayerHooks layerHooks; // initialized before any code runs
} // namespace detail

// The process-wide table; the layer writes it at start-up, the native side calls through it.
inline LayerHooks& layerHooks() { return detail::layerHooks; }
// Empties the table (a fresh launch, tests).
void resetLayerHooks();

} // namespace native

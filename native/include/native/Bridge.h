// The layer's one entry into the native game: g_CppFun(id, args...) forwards to the installed host and
// returns its answer. g_isTestMode is the process-wide test switch (off by default).
#pragma once

#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include <utility>

namespace native {
// Forwards one bridge call to the installed host; raises when no host is installed.
BridgeValue callBridge(ScriptFunType id, const BridgeArgs& args);
} // namespace native

// g_CppFun(ScriptFunType::MAP_FIND_MONSTER, 4000): the id first, then that function's arguments in order.
template <class... A> native::BridgeValue g_CppFun(ScriptFunType id, A&&... args) {
    return native::callBridge(id, native::BridgeArgs{native::BridgeValue(std::forward<A>(args))...});
}

// While on, guides skip their done checks (see the guide state and the feature guides).
extern bool g_isTestMode;

// The layer's process-wide entry table and the tracer that watches calls through it.
#include "native/Hooks.h"

namespace native {

constinit LayerHooks detail::layerHooks;

void resetLayerHooks() { layerHooks() = LayerHooks{}; }

namespace {
HookTracer& tracerSlot() {
    static HookTracer tracer;
    return tracer;
}
} // namespace

void setHookTracer(HookTracer tracer) {
    tracerSlot() = std::move(tracer);
    detail::hookTracing = static_cast<bool>(tracerSlot());
}
const HookTracer& hookTracer() { return tracerSlot(); }

} // namespace native

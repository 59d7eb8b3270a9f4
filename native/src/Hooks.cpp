// The layer's process-wide entry table.
#include "native/Hooks.h"

namespace native {

LayerHooks& layerHooks() {
    static LayerHooks hooks;
    return hooks;
}

void resetLayerHooks() { layerHooks() = LayerHooks{}; }

} // namespace native

// Layer: window-sized grouping node.
#include "engine/Layer.h"

namespace engine {

std::shared_ptr<Layer> Layer::create() { return createNode<Layer>(); }

bool Layer::init() { return initFillingWindow(); }

} // namespace engine

// Layer: window-sized grouping node.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

std::shared_ptr<Layer> Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine

// Layer: a window-sized node that groups content; ignores its anchor for positioning.
#pragma once

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    bool init() override;

protected:
    friend class Node;
    Layer() = default;
};
using LayerPtr = std::shared_ptr<Layer>;

} // namespace engine

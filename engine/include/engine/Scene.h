// Scene: root of a tree the director runs. Its content size is the window size; it ignores its anchor
// for positioning (its origin sits at its position).
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    bool init() override;

protected:
    friend class Node;
    Scene() = default;
};
using ScenePtr = std::shared_ptr<Scene>;

} // namespace engine

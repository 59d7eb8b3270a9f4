// Scene: window-sized root node.
#include "engine/Scene.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return createNode<Scene>(); }

bool Scene::init() { return initFillingWindow(); }

} // namespace engine

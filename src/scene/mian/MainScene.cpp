// Main-city scene: its two sheets, then the layer.
#include "scene/mian/MainScene.h"

#include "engine/SpriteFrameCache.h"

// Loads two sprite-frame sheets into the shared cache and then builds the city layer, so the
// frames are registered before any building is created.
MainScenePtr MainScene::create() { return createNode<MainScene>(); }

bool MainScene::init() {
    if (!engine::Scene::init()) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(SHEET_1);
    frames->addSpriteFramesWithFile(SHEET_2);
    layer_ = MainCityLayer::create();
    addChild(layer_);
    return true;
}

// The front end's main-city scene, shown after a good login on the login scene: loads the main-city sheets
// and holds one main-city layer.
#pragma once

#include "scene/mian/MainCityLayer.h"

#include "engine/Scene.h"

#include <memory>

class MainScene;
using MainScenePtr = std::shared_ptr<MainScene>;

class MainScene : public engine::Scene {
public:
    static constexpr const char* SHEET_1 = "scene/main.1.plist";
    static constexpr const char* SHEET_2 = "scene/main.2.plist";

    static MainScenePtr create();
    bool init() override;

    const MainCityLayerPtr& getCityLayer() const { return layer_; }

protected:
    MainScene() = default;
    friend class engine::Node;

    MainCityLayerPtr layer_;
};

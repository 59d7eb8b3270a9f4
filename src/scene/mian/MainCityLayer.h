// The front end's main-city layer: one city map with the thirteen buildings on it, each logging "callback"
// when tapped.
#pragma once

#include "scene/mian/CityBuilding.h"
#include "scene/mian/CityMap.h"

#include "engine/Layer.h"

#include <memory>
#include <string>
#include <vector>

class MainCityLayer;
using MainCityLayerPtr = std::shared_ptr<MainCityLayer>;

class MainCityLayer : public engine::Layer {
public:
    // The order the buildings are added in; a later one lies above those before it.
    static const std::vector<std::string>& buildingOrder();

    static MainCityLayerPtr create();
    bool init() override;

    const CityMapPtr& getMap() const { return map_; }
    const std::vector<CityBuildingPtr>& getBuildings() const { return buildings_; }
    CityBuildingPtr getBuilding(const std::string& type) const;

protected:
    MainCityLayer() = default;
    friend class engine::Node;

    CityMapPtr map_;
    std::vector<CityBuildingPtr> buildings_;
};

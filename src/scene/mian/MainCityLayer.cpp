// Main-city layer: the map, then the buildings in their order.
#include "scene/mian/MainCityLayer.h"

#include "engine/Log.h"

// Builds the city from a fixed list of type strings, creating one building for each. The buildings
// become children of the map, not of this layer, so they move with it when it is dragged. The same
// pointers are kept in buildings_ in that order, and getBuilding searches them by type.
const std::vector<std::string>& MainCityLayer::buildingOrder() {
    static const std::vector<std::string> order = {
        "BUILDING_COUNCIL",     "BUILDING_BARRACK", "BUILDING_INSTITUTE", "BUILDING_WAREHOUSE",
        "BUILDING_REWARD_HALL", "BUILDING_GODDESS", "BUILDING_ARENA",     "BUILDING_MAZE",
        "BUILDING_MARKET",      "BUILDING_SPRITE",  "BUILDING_NEST",      "BUILDING_MAZINGER_TOWER",
        "BUILDING_FARM",
    };
    return order;
}

MainCityLayerPtr MainCityLayer::create() { return createNode<MainCityLayer>(); }

bool MainCityLayer::init() {
    if (!engine::Layer::init()) return false;
    map_ = CityMap::create();
    addChild(map_);
    for (const auto& type : buildingOrder()) {
        auto building = CityBuilding::createWithType(type, [] { engine::Log::info("callback"); });
        map_->addChild(building);
        buildings_.push_back(building);
    }
    return true;
}

CityBuildingPtr MainCityLayer::getBuilding(const std::string& type) const {
    for (const auto& b : buildings_)
        if (b->getType() == type) return b;
    // Reached for a type that no building carries, so callers must be ready for null.
    return nullptr;
}

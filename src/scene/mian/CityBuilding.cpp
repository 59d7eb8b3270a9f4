// City building: the type table, the button with its plate, and the 20-point tap test.
#include "scene/mian/CityBuilding.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"

#include <cmath>

// Puts a tappable building on the city map: a type name selects images and positions, and a touch
// listener decides what counts as a tap. The button supplies the pressed look only; the callback
// comes from the listener. One flag, `armed_`, carries a touch through its stages: set when it
// begins inside the button, cleared when it moves too far, is cancelled or ends. Only a touch
// still armed at its end runs the callback.
const std::vector<CityBuilding::TypeInfo>& CityBuilding::types() {
    static const std::vector<TypeInfo> table = {
        {"BUILDING_COUNCIL",
         "scene/main/building/council_n.png",
         "scene/main/building/council_p.png",
         {554, 1017},
         {302, 147}},
        {"BUILDING_BARRACK",
         "scene/main/building/barrack_n.png",
         "scene/main/building/barrack_p.png",
         {759, 542},
         {313, 80}},
        {"BUILDING_INSTITUTE",
         "scene/main/building/institute_n.png",
         "scene/main/building/institute_p.png",
         {512, 659},
         {295, 135}},
        {"BUILDING_WAREHOUSE",
         "scene/main/building/warehouse_n.png",
         "scene/main/building/warehouse_p.png",
         {1755, 495},
         {293, 78}},
        {"BUILDING_REWARD_HALL",
         "scene/main/building/reward_hall_n.png",
         "scene/main/building/reward_hall_p.png",
         {865, 1019},
         {293, 78}},
        {"BUILDING_GODDESS",
         "scene/main/building/goddess_n.png",
         "scene/main/building/goddess_p.png",
         {1125, 705},
         {230, 98}},
        {"BUILDING_SPRITE",
         "scene/main/building/sprite_n.png",
         "scene/main/building/sprite_p.png",
         {1400, 635},
         {353, 130}},
        {"BUILDING_ARENA", "scene/main/building/arena_n.png", "scene/main/building/arena_p.png", {825, 796}, {220, 85}},
        {"BUILDING_MAZE", "scene/main/building/maze_n.png", "scene/main/building/maze_p.png", {2231, 1143}, {240, 110}},
        {"BUILDING_MARKET",
         "scene/main/building/market_n.png",
         "scene/main/building/market_p.png",
         {1680, 210},
         {277, 131}},
        {"BUILDING_FARM",
         "scene/main/building/slave_n.png",
         "scene/main/building/slave_p.png",
         {1120, 1167},
         {168, 42}},
        {"BUILDING_MAZINGER_TOWER",
         "scene/main/building/magic_tower_n.png",
         "scene/main/building/magic_tower_p.png",
         {1630, 1047},
         {220, 147}},
        {"BUILDING_NEST", "scene/main/building/nest_n.png", "scene/main/building/nest_p.png", {1920, 750}, {220, 100}},
    };
    return table;
}

// The pointer leads into the static table, so it stays valid and must not be freed. The comparison
// is exact, including case; an unlisted name gives null.
const CityBuilding::TypeInfo* CityBuilding::findType(const std::string& type) {
    for (const auto& t : types())
        if (type == t.type) return &t;
    return nullptr;
}

CityBuildingPtr CityBuilding::createWithType(const std::string& type, Callback callback) {
    auto building = createNode<CityBuilding>();
    if (!building || !building->initWithType(type, std::move(callback))) return nullptr;
    return building;
}

// An unknown type is no failure: the building is still created and can call back, but gets no
// textures, position or title from the table.
bool CityBuilding::initWithType(const std::string& type, Callback callback) {
    type_ = type;
    callback_ = std::move(callback);

    button_ = engine::ui::Button::create();
    // Touches pass on to whatever lies beneath, so a drag that starts on a building can still
    // reach it.
    button_->setSwallowTouches(false);
    addChild(button_);

    plate_ = engine::Sprite::createWithSpriteFrameName(TITLE_FRAME);
    button_->addChild(plate_);
    label_ = engine::Label::createWithSystemFont("", "", TITLE_FONT_SIZE);
    const engine::Size plate = plate_->getContentSize();
    // Half the plate's size, in the plate's own coordinates, puts the label at its middle.
    label_->setPosition(plate.width / 2, plate.height / 2);
    plate_->addChild(label_);

    if (const TypeInfo* info = findType(type)) {
        button_->loadTextures(info->normalFrame, info->pressedFrame, "", engine::ui::TextureResType::PLIST);
        // Two different coordinate spaces: the map position moves the whole building within its
        // parent, while the title position places the plate within the button. Moving the building
        // therefore takes the plate along.
        setPosition(info->mapPosition);
        plate_->setPosition(info->titlePosition);
        label_->setString(info->type);
    }

    // The tap test: a listener of its own on the button, beside the button's look, claiming without swallowing.
    tapTest_ = engine::EventListenerTouchOneByOne::create();
    tapTest_->setSwallowTouches(false);
    tapTest_->setClaimsOnlyInside(true); // it claims inside the button's content rectangle only
    tapTest_->onTouchBegan = [this](engine::Touch* t) { return _onTouchBegan(t); };
    tapTest_->onTouchMoved = [this](engine::Touch* t) { _onTouchMoved(t); };
    tapTest_->onTouchEnded = [this](engine::Touch* t) { _onTouchEnded(t); };
    // A cancelled touch disarms without running the callback.
    tapTest_->onTouchCancelled = [this](engine::Touch*) { armed_ = false; };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(tapTest_,
                                                                                                 button_.get());
    return true;
}

bool CityBuilding::_onTouchBegan(engine::Touch* touch) {
    const engine::Size size = button_->getContentSize();
    // Converted into the button's own space, so the test holds wherever the map has been moved.
    const engine::Vec2 local = button_->convertToNodeSpace(touch->getLocation());
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return false;
    armed_ = true;
    return true;
}

void CityBuilding::_onTouchMoved(engine::Touch* touch) {
    if (!armed_) return;
    const engine::Vec2 from = touch->getStartLocation(), at = touch->getLocation();
    // Measured from where the touch began, not from the last move, so slow drags add up. Each axis
    // is tested alone: with a slop of 20, a move of 15 by 15 stays a tap, while 21 along one axis
    // ends it. Coming back afterwards does not arm it again.
    if (std::fabs(at.x - from.x) > TAP_SLOP || std::fabs(at.y - from.y) > TAP_SLOP) {
        armed_ = false;
        // The button drops its pressed look and gives no click for the rest of this touch.
        button_->cancelTouch();
    }
}

void CityBuilding::_onTouchEnded(engine::Touch*) {
    if (!armed_) return;
    // Cleared before the callback, so that nothing needs to be written to this object after it.
    armed_ = false;
    if (callback_) {
        // The callback may remove this building from the scene. The held pointer keeps the object
        // alive until the call returns, and the copy keeps the function alive even if `callback_`
        // is replaced meanwhile.
        engine::NodePtr hold = shared_from_this();
        Callback cb = callback_;
        cb();
    }
}

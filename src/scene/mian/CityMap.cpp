// City map: the two images, the drag by each move's delta, the per-axis clamp.
#include "scene/mian/CityMap.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

#include <algorithm>

// Lays two images edge to edge from the map's origin and turns each touch move into a new
// position. Every drag goes through clampPosition, which takes its limits from getLowerBound, so
// the map cannot be pulled past its edges. The limits are worked out again on each call from the
// window and image sizes, so both images must exist before either method is called.
CityMapPtr CityMap::create() { return createNode<CityMap>(); }

bool CityMap::init() {
    if (!engine::Layer::init()) return false;
    left_ = engine::Sprite::create(LEFT_IMAGE);
    left_->setAnchorPoint({0, 0});
    left_->setPosition(0, 0);
    addChild(left_);
    right_ = engine::Sprite::create(RIGHT_IMAGE);
    right_->setAnchorPoint({0, 0});
    right_->setPosition(left_->getContentSize().width, 0);
    addChild(right_);
    setPosition(0, 0);

    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](engine::Touch*) { return true; };
    listener_->onTouchMoved = [this](engine::Touch* t) { setPosition(clampPosition(getPosition() + t->getDelta())); };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

engine::Vec2 CityMap::getLowerBound() const {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size l = left_->getContentSize(), r = right_->getContentSize();
    // The cap at 0 keeps the lower bound from exceeding the upper one, which std::clamp requires.
    // With a 960x640 window and two 1000x600 images, x may run from -1040 to 0, while y gives
    // min(0, 40) = 0 and cannot move.
    return {std::min(0.f, win.width - (l.width + r.width)), std::min(0.f, win.height - l.height)};
}

engine::Vec2 CityMap::clampPosition(engine::Vec2 p) const {
    const engine::Vec2 lower = getLowerBound();
    return {std::clamp(p.x, lower.x, 0.f), std::clamp(p.y, lower.y, 0.f)};
}

// Guide arrow: the looping arrow animation turned to one of four directions.

#include "ui/novice/NoviceArrow.h"

#include "ui/novice/GuideAnimation.h"

NoviceArrowPtr NoviceArrow::create(DIRECTION direction, int content) {
    return create(static_cast<int>(direction), content);
}

NoviceArrowPtr NoviceArrow::create(int direction, int) { return engine::Node::createNode<NoviceArrow>(direction); }

float NoviceArrow::rotationOf(int direction) {
    switch (static_cast<DIRECTION>(direction)) {
    case DIRECTION::DOWN: return 90;
    case DIRECTION::LEFT: return 180;
    case DIRECTION::TOP: return -90;
    case DIRECTION::RIGHT: return 0;
    }
    return 0;
}

bool NoviceArrow::init(int direction) {
    if (!engine::Sprite::init()) return false;
    setRotation(rotationOf(direction));
    // The delay goes on the shared cached animation: every arrow plays at the same pace.
    if (auto animation = guide_animation::load(ANIMATION_FILE, ANIMATION)) {
        animation->setDelayPerUnit(FRAME_DELAY);
        guide_animation::loopOn(*this, animation);
    }
    return true;
}

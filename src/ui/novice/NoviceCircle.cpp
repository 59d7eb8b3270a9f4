// Guide ring: one of the ring animations scaled to the given size, or an empty sprite.

#include "ui/novice/NoviceCircle.h"

#include "ui/novice/GuideAnimation.h"

namespace {
// Turns a ring type into a looping sprite stretched to the wanted size. Both create overloads end
// in init, which uses isRing to reject numbers outside the table, since a raw int can carry any
// value, and then builds the file and animation names from the type.
bool isRing(int type) {
    return type >= static_cast<int>(NoviceCircle::CircleType::AROUND0) &&
           type <= static_cast<int>(NoviceCircle::CircleType::AROUND4);
}
} // namespace

NoviceCirclePtr NoviceCircle::create(CircleType type, std::optional<float> width, std::optional<float> height) {
    return create(static_cast<int>(type), width, height);
}

NoviceCirclePtr NoviceCircle::create(int type, std::optional<float> width, std::optional<float> height) {
    return engine::Node::createNode<NoviceCircle>(type, width, height);
}

std::string NoviceCircle::animationName(int type) {
    if (!isRing(type)) return "";
    // Types start at 1 but file numbers at 0: AROUND0 (1) gives "effect/guide/around0" and AROUND4
    // (5) gives "effect/guide/around4".
    return "effect/guide/around" + std::to_string(type - 1);
}

std::string NoviceCircle::animationFile(int type) {
    if (!isRing(type)) return "";
    return animationName(type) + ".animate.plist";
}

bool NoviceCircle::init(int type, std::optional<float> width, std::optional<float> height) {
    if (!engine::Sprite::init()) return false;
    if (!isRing(type)) return true;
    auto animation = guide_animation::withFrames(guide_animation::load(animationFile(type), animationName(type)));
    // This check must come before front(), which needs at least one frame.
    if (!animation) return true;
    // The first frame's size sets the scale for every frame.
    const engine::Size first = animation->getFrames().front()->originalSize;
    // A width of 120 over a first frame 80 wide gives a scale of 1.5. The test on the frame's size
    // avoids a division by zero.
    if (width && *width > 0 && first.width > 0) setScaleX(*width / first.width);
    if (height && *height > 0 && first.height > 0) setScaleY(*height / first.height);
    guide_animation::loopOn(*this, animation);
    return true;
}

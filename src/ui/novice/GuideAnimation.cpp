// Guide art animations: loading one from a file, and looping or playing it once on a sprite.

#include "ui/novice/GuideAnimation.h"

#include "engine/Action.h"

namespace guide_animation {

// Gets animations out of the shared AnimationCache and turns them into sprite actions. Both loopOn
// and playOnce pass their animation through withFrames before building an Animate, and playOnce
// alone takes a callback for the end.
engine::AnimationPtr load(const std::string& file, const std::string& name) {
    auto* cache = engine::AnimationCache::getInstance();
    cache->addAnimationsWithFile(file);
    return cache->getAnimation(name);
}

engine::AnimationPtr withFrames(const engine::AnimationPtr& animation) {
    return animation && animation->getFrameCount() > 0 ? animation : nullptr;
}

void loopOn(engine::Sprite& sprite, const engine::AnimationPtr& animation) {
    if (!withFrames(animation)) return;
    sprite.setSpriteFrame(animation->getFrames().front());
    sprite.runAction(engine::RepeatForever(engine::Animate(animation)));
}

void playOnce(engine::Sprite& sprite, const engine::AnimationPtr& animation, std::function<void()> done) {
    std::vector<engine::FiniteActionPtr> steps;
    if (withFrames(animation)) {
        sprite.setSpriteFrame(animation->getFrames().front());
        steps.push_back(engine::Animate(animation));
    }
    // With frames and a callback the sequence is Animate, then CallFunc; without frames it is the
    // CallFunc alone. With neither, steps stays empty and no action is run.
    if (done) steps.push_back(engine::CallFunc(std::move(done)));
    if (steps.empty()) return;
    sprite.runAction(engine::Sequence(std::move(steps)));
}

} // namespace guide_animation

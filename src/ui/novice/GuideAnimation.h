// Frame animations of the guide art: load a file into the animation cache and take one animation, and play
// one on a sprite. An animation without frames is never run (it would show nothing and never end).
#pragma once

#include "engine/Animation.h"
#include "engine/Sprite.h"

#include <functional>
#include <string>

namespace guide_animation {

// The cached animation of that name after loading its file; nullptr when the file does not hold it.
engine::AnimationPtr load(const std::string& file, const std::string& name);
// The animation when it has frames, else nullptr.
engine::AnimationPtr withFrames(const engine::AnimationPtr& animation);
// Shows the first frame and loops the animation forever; nothing for a frameless or missing animation.
void loopOn(engine::Sprite& sprite, const engine::AnimationPtr& animation);
// Plays the animation once on the sprite, then runs done (at once when the animation has no frames). The
// sprite's clean-up drops the pending call.
void playOnce(engine::Sprite& sprite, const engine::AnimationPtr& animation, std::function<void()> done);

} // namespace guide_animation

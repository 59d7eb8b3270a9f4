// Small pieces shared by the guild raid, ranking and recharge windows: frames that may be missing from the
// frame cache, labels in the default font, the device clock, and opening a window on the running scene
// once its asset rule has loaded.
#pragma once

#include "engine/Node.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <string>

namespace raidui {

// A sprite of the frame when the frame cache holds it, else an empty sprite (nothing drawn).
engine::SpritePtr frameOrEmpty(const std::string& frameName);
// Sets the sprite to the frame when the frame cache holds it; false (sprite unchanged) otherwise.
bool setFrameIfPresent(const engine::SpritePtr& sprite, const std::string& frameName);
// A 9-slice of a frame, cut `inset` pixels in from each edge, at that size.
engine::Scale9SpritePtr slice(const std::string& frameName, const engine::Size& size, float inset = 20);
// A text in the default font, anchored at its left middle unless told otherwise.
engine::ui::TextPtr text(const std::string& str, float fontSize, engine::Color3B color = engine::Color3B::WHITE,
                         engine::Vec2 anchor = engine::Vec2(0, 0.5f));
// A button of two frames with no title.
engine::ui::ButtonPtr frameButton(const std::string& normal, const std::string& pressed);
// An image of a frame.
engine::ui::ImageViewPtr frameImage(const std::string& frameName);

// Opens the native item tip beside the node for the item template (bridge id 133).
void openItemTip(const engine::NodePtr& beside, int tplid);

// Device-clock seconds.
int64_t now();
// A count of seconds clamped at 0 as hh:mm:ss.
std::string clock(int64_t seconds);
// A percentage for drawing: clamped to 0..100.
float barPercent(int64_t percent);

// Loads the asset rule; on success builds the window and adds it at the top of the running scene. Nothing
// opens on failure or when no scene runs by then.
void openOnRunningScene(const std::string& rule, const std::function<engine::NodePtr()>& build);

} // namespace raidui

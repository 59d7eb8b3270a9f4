// Simple art of the simulated game: coloured boxes with a caption, and tappable controls.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <functional>
#include <string>

namespace sim::art {

// A box of one colour with its caption centred; positioned by its lower-left corner.
engine::LayerColorPtr box(const engine::Color4B& color, const engine::Size& size, const std::string& caption,
                          float fontSize = 14.f);

// A tappable control: a box whose tap (touch began and ended inside it while it and its ancestors are
// visible) calls onTap. With centred, the node's position is its centre (anchor in the middle); otherwise
// its lower-left corner. The touch is claimed and swallowed, as native buttons do.
engine::LayerColorPtr button(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                             const std::string& caption, bool centred, std::function<void()> onTap);

// A tappable control drawn around its origin: the node's local point (0, 0) is the middle of its art and of
// its touch area, as the native controls that guides mark with a centred placement are.
engine::NodePtr aroundOrigin(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                             const std::string& caption, std::function<void()> onTap);

// A control that can be dragged: onDrop gets the window point where a touch that began on it ended, unless
// the touch ended on the control itself.
engine::LayerColorPtr draggable(const std::string& name, const engine::Color4B& color, const engine::Size& size,
                                const std::string& caption, std::function<void(engine::Vec2)> onDrop);

// True when the node and all its ancestors are visible.
bool visibleInTree(const engine::Node* node);
// Makes a window's art take the touches that begin on it and reach no control of its own.
void blockTouches(const engine::NodePtr& art);

// Colours of the simulated screens.
inline constexpr engine::Color4B MAP_GROUND{58, 96, 52, 255};
inline constexpr engine::Color4B BATTLE_GROUND{70, 40, 40, 255};
inline constexpr engine::Color4B CITY_GROUND{90, 84, 70, 255};
inline constexpr engine::Color4B WINDOW_BG{40, 52, 84, 255};
inline constexpr engine::Color4B BUTTON{196, 140, 40, 255};
inline constexpr engine::Color4B CLOSE_BUTTON{180, 50, 50, 255};
inline constexpr engine::Color4B HERO{60, 120, 230, 255};
inline constexpr engine::Color4B MONSTER{200, 60, 60, 255};
inline constexpr engine::Color4B NPC{230, 200, 80, 255};
inline constexpr engine::Color4B PROP{200, 200, 200, 255};
inline constexpr engine::Color4B BUILDING{150, 110, 80, 255};
inline constexpr engine::Color4B MENU{60, 60, 60, 220};
inline constexpr engine::Color4B SLOT{100, 100, 120, 255};
inline constexpr engine::Color4B ITEM{120, 200, 120, 255};
inline constexpr engine::Color4B PICKUP_GLOW{255, 230, 120, 200};
inline constexpr engine::Color4B NOTICE_BG{30, 70, 50, 240};

} // namespace sim::art

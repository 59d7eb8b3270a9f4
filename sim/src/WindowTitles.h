// The texts a native window shows: its title along its top band and its controls' captions, as a player reads them.
#pragma once

#include "native/ScriptFunType.h"

#include "engine/Label.h"

#include <string>

namespace sim {

// "Upgrade", "Army", "Campaign", ...; a window the game gives no title gets an empty one.
std::string windowTitle(WindowsType type);
// The title's label, centred in the title band along the top of a window of that size.
engine::LabelPtr titleLabel(const std::string& title, const engine::Size& windowSize);
// The caption of a window's control from its key, in words: "barrackUpgrade" reads "Barrack upgrade", a tab's
// "tabArmy" reads "Army", "item0" reads "Item 0".
std::string controlCaption(const std::string& key);

} // namespace sim

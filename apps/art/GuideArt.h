// The guide framework's art: the veil's corner mark and the card's panel (ui/weaknovice), the bubble's
// speech box and the nickname dialog (ui/novice), dialogue portraits and bars (ui/drama), the main-menu icons
// of the function-open cards (scene/menu), the auto-fight and stamp icons, the new-skill popup's slot and the
// simulated game's skill icon, and the guide animations (arrow, rings, building reveal, trail, burst, revive).
#pragma once

#include "engine/Image.h"

namespace art {
void makeGuideArt();
// The new-skill popup's slot background, a frame of the commonSub sheet.
engine::Image slotBackground();
} // namespace art

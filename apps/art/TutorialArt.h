// The simulated game's art: the tutorial map (road, river and bridge, village, the goblins' camp), the
// campaign maps' meadow, the battle ground and the main city as whole images; the figures (hero by class, goblins, the
// wounded captain, the elder, the weapon prop), the battle's fighters, health bars, skill buttons and auto button; the
// eleven city buildings; the native windows' frames, buttons, slots, items, tips, notices, dialogs and menu buttons.
#pragma once

namespace art {
void makeTutorialArt();
} // namespace art

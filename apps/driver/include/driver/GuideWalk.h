// Plays the open guide request through as a player would: taps each highlighted target (a highlight
// rectangle's middle, anywhere on a bubble-only step, a function-open card once), confirms the demon tower's
// melt and drags the second star of the star bag onto the first where a guide waits for them, until the
// native queue is neither held nor waiting for a finish report; then lets a timed end run out.
#pragma once

#include "driver/Driver.h"

#include <functional>

namespace driver {

// beforeAct runs before each action, once the screen shows what the player acts on (a drawn step). With
// stopBefore, the walk stops (acting no more, nothing run out) at the first such moment where it holds.
void walkGuideRequest(Driver& d, const std::function<void()>& beforeAct = {},
                      const std::function<bool()>& stopBefore = {});
// True while the native queue is held or waits for a guide request's finish report.
bool guideRequestOpen(sim::NativeGame& game);
// The name of the first target finder that finds a target on the running scene, or "".
const char* highlightedTargetKind(const Driver& d);

} // namespace driver

// A player of the forced tutorial, shared by tests and guide-demo: each move taps what the driver's finder
// table finds (the topmost highlight rectangle, the ring of a step without one, the dialogue line or the card,
// else the step's native action by its registered name). It waits 0.3 s of the driven clock before each tap.
#pragma once

#include "driver/Driver.h"

#include <functional>
#include <string>

namespace driver {

// The name of a forced step (1 FIRST_CAMPAIGN to 23 END), "?" for any other number.
const char* forcedStepName(int step);

// Called before each tap with what is about to be tapped (the demo's step log and snapshot).
using BeforeTap = std::function<void(const std::string& what)>;

// One move: true when it tapped something.
bool tutorialMove(Driver& driver, sim::NativeGame& game, const BeforeTap& before = {});

// Plays until the guide state holds END or `stop` says so; throws DriverError when `boundSeconds` of the
// driven clock pass without reaching either. `afterFrame` runs after every wait (checks of a test).
void playTutorial(Driver& driver, sim::NativeGame& game, const std::function<bool()>& stop,
                  const BeforeTap& before = {}, const std::function<void()>& afterMove = {}, double boundSeconds = 900);

} // namespace driver

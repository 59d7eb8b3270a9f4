// Rows shared by the workshop guides (inlay, strengthen, wash).
#pragma once

#include "ui/weaknovice/StepTable.h"

namespace steps::workshop {

// Step 1 of each: the main menu's workshop button.
Step menu(const char* method, const char* key);
// A control pointed at around its origin, with the arrow 80 above it.
Step centredOn(int number, const char* method, float delay, Target target, Ring ring, BubbleSpec bubble);
// The strengthen button (also the wash button's name), its arrow 80 above its top edge.
Step strengthButton(int number, const char* method, float delay, const char* key);

} // namespace steps::workshop

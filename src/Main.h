// Start-up of the layer inside the native game, and the global error handler that every error of the layer
// ends up in.
#pragma once

#include <functional>
#include <string>

namespace Main {

// The start-up the native game runs once at launch: brings up the hook module, installs the global error
// handler, then runs main() guarded by it. If main() failed, the error has been logged and shown, and the
// same exception is raised again so that the native game sees its start-up call fail.
void startup();

// The guarded part of the start-up: statistics display off, frame interval 1/60 s, language set-up.
void main();

// The start-up with another guarded part (start-up failures are exercised through it).
void startupWith(const std::function<void()>& guardedMain);

} // namespace Main

// The global error handler: writes the log block (40 dashes, the error line, the traceback, 40 dashes),
// shows the error overlay with the message and the traceback, and returns the message unchanged.
// The message and traceback are written as they are, never used as a format.
std::string G_TRACKBACK(const std::string& message, const std::string& traceback);

// Tag that starts the error line of the log block.
inline constexpr const char* ERROR_LINE_TAG = "CPP ERROR";

// The engine's one error path: bad input raises EngineError; callbacks run under guard(), which hands any
// exception to the installed error handler (the layer installs its global handler here).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Handler receives the message and a traceback text (may be empty).
using ErrorHandler = std::function<void(const std::string& message, const std::string& traceback)>;

void setErrorHandler(ErrorHandler handler);
const ErrorHandler& getErrorHandler();

// Runs fn; an exception escaping it is routed to the error handler (default: logged), never rethrown.
// Every entry into game code from the engine (touch, timer, action, I/O callback) goes through here.
void guard(const std::function<void()>& fn);

// Traceback attached to the exception currently being handled, if the thrower recorded one.
// Exceptions derived from TracedError carry the stack at their construction.
class TracedError : public std::runtime_error {
public:
    explicit TracedError(const std::string& message);
    const std::string& traceback() const { return traceback_; }

private:
    std::string traceback_;
};

// Captures the current call stack as text, one frame a line.
std::string captureTraceback(int skipFrames = 1);

} // namespace engine

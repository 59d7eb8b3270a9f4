// The engine's one error path: bad input raises EngineError; callbacks run under guard(), which hands any
// exception to the installed error handler (the layer installs its global handler here).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Handler receives the message and a traceback text (may be empty).
using ErrorHandler = std::function<void(const std::string& message, const std::string& traceback)>;

// Installs the handler; an empty function restores the default (logs the message and the traceback).
void setErrorHandler(ErrorHandler handler);
const ErrorHandler& getErrorHandler();

// Exceptions derived from TracedError carry the call stack at their construction.
class TracedError : public std::runtime_error {
public:
    explicit TracedError(const std::string& message);
    const std::string& traceback() const { return traceback_; }

private:
    std::string traceback_;
};

// Bad input or misuse of the engine; carries its traceback.
class EngineError : public TracedError {
public:
    using TracedError::TracedError;
};

// Hands the exception currently being handled (call only inside a catch block) to the error handler.
void reportCurrentException();

// Runs fn; an exception escaping it is routed to the error handler (default: logged), never rethrown.
// Every entry into game code from the engine (touch, timer, action, I/O callback) goes through here.
void guard(const std::function<void()>& fn);

// Same without wrapping fn in a std::function (for hot paths): inlined, it costs nothing while nothing throws.
template <class F> [[gnu::always_inline]] inline void guardCall(F&& fn) {
    try {
        fn();
    } catch (...) {
        reportCurrentException();
    }
}

// Captures the current call stack as text, one frame a line; skipFrames drops the innermost frames.
std::string captureTraceback(int skipFrames = 1);

// Number of errors handed to the handler in this process (for tests and the demo's summary).
unsigned errorCount();

} // namespace engine

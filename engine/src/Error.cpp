// Error routing: guard() catches what escapes a callback and hands message and traceback to the handler.
#include "engine/Error.h"

#include "engine/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Logs the traceback line by line, so that each frame becomes an entry of its own.
void defaultHandler(const std::string& message, const std::string& traceback) {
    Log::error(message);
    if (!traceback.empty()) {
        std::istringstream in(traceback);
        std::string line;
        while (std::getline(in, line)) Log::error(line);
    }
}

ErrorHandler& handlerSlot() {
    // A function-local static is built on first use, so a handler can be set even while other
    // files' globals are still being initialised.
    static ErrorHandler handler = defaultHandler;
    return handler;
}

// Counts every delivery, also those that come from inside the handler.
unsigned g_errorCount = 0;
bool g_inHandler = false;

// "binary(mangled+0x1f) [0x...]" -> "binary(demangled+0x1f) [0x...]".
std::string demangleLine(const char* raw) {
    std::string line(raw);
    auto open = line.find('(');
    auto plus = line.find('+', open == std::string::npos ? 0 : open);
    // In "app(_Z3foov+0x1f) [0x40]" the name between '(' and '+' is "_Z3foov", and the line
    // becomes "app(foo()+0x1f) [0x40]". In "app(+0x1f) [0x40]" there is no name, so the line is
    // returned as it came.
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
    std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                     std::free);
    // Plain names such as main do not demangle; their line stays raw.
    if (status != 0 || !demangled) return line;
    return line.substr(0, open + 1) + demangled.get() + line.substr(plus);
}

void deliver(const std::string& message, const std::string& traceback) {
    ++g_errorCount;
    if (g_inHandler) {
        // An error raised by the handler itself: report it plainly instead of recursing.
        std::fprintf(stderr, "error inside the error handler: %s\n", message.c_str());
        // Leaves the flag set, since the outer deliver() is still running its handler and clears
        // it afterwards.
        return;
    }
    g_inHandler = true;
    // Nothing the handler throws may escape: it would leave g_inHandler set, and every later error
    // would then bypass the handler.
    try {
        const ErrorHandler& h = handlerSlot();
        if (h) h(message, traceback);
        else defaultHandler(message, traceback);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "error handler failed\n");
    }
    g_inHandler = false;
}

} // namespace

void setErrorHandler(ErrorHandler handler) {
    // An empty handler restores the default one.
    handlerSlot() = handler ? std::move(handler) : ErrorHandler(defaultHandler);
}

const ErrorHandler& getErrorHandler() { return handlerSlot(); }

// Captured while the exception is being built, before unwinding discards the frames that led to
// the throw.
TracedError::TracedError(const std::string& message) : std::runtime_error(message), traceback_(captureTraceback(2)) {}

std::string captureTraceback(int skipFrames) {
    constexpr int kMax = 64;
    void* frames[kMax];
    int n = backtrace(frames, kMax);
    // Naming a frame is far dearer than capturing it, and a flood of errors passes the same frames again and
    // again: each address is named once.
    static std::mutex mutex;
    static std::unordered_map<void*, std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    // Done before this trace is named, so no name needed further down can be lost.
    if (names.size() > 65536) names.clear(); // code addresses are few; this only bounds the unexpected
    std::vector<void*> unnamed;
    for (int i = 0; i < n; ++i)
        if (!names.count(frames[i])) unnamed.push_back(frames[i]);
    // Only new addresses are resolved, in one batch. A recursive stack may list the same address
    // twice; emplace() then keeps the first name.
    if (!unnamed.empty()) {
        std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(unnamed.data(), int(unnamed.size())),
                                                        std::free);
        // Without memory for the names the traceback is empty, and the error itself is still
        // reported.
        if (!symbols) return {};
        for (size_t i = 0; i < unnamed.size(); ++i) names.emplace(unnamed[i], demangleLine(symbols.get()[i]));
    }
    std::string out;
    // Frame 0 is captureTraceback itself.
    for (int i = 1 + (skipFrames > 0 ? skipFrames - 1 : 0); i < n; ++i) {
        out += names[frames[i]];
        out += '\n';
    }
    return out;
}

// Call it only from within a catch block: the bare rethrow below ends the program when no
// exception is being handled.
void reportCurrentException() {
    try {
        throw;
    } catch (const TracedError& e) {
        deliver(e.what(), e.traceback());
    } catch (const std::exception& e) {
        // The stack is already unwound here, so this traceback shows where the exception was
        // caught, not where it was thrown.
        deliver(e.what(), captureTraceback(2));
    } catch (...) {
        deliver("unknown exception", captureTraceback(2));
    }
}

void guard(const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (...) {
        reportCurrentException();
    }
}

unsigned errorCount() { return g_errorCount; }

} // namespace engine

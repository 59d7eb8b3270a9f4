// Console log: info lines to stdout, error lines to stderr, kept in memory while a test captures.
#include "engine/Log.h"

#include <cstdio>

namespace engine::Log {
namespace {

struct State {
    bool capturing = false;
    std::vector<std::string> lines;
};

State& state() {
    static State s;
    return s;
}

void write(std::FILE* out, const std::string& line) {
    // Written as given: no format string, so a "%" in the text is printed as is.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
    State& s = state();
    if (s.capturing) s.lines.push_back(line);
}

} // namespace

void info(const std::string& line) { write(stdout, line); }
void error(const std::string& line) { write(stderr, line); }
void tagged(const std::string& tag, const std::string& line) { write(stdout, "[" + tag + "] " + line); }

void startCapture() { state().capturing = true; }
void stopCapture() { state().capturing = false; }
const std::vector<std::string>& captured() { return state().lines; }
void clearCaptured() { state().lines.clear(); }

} // namespace engine::Log

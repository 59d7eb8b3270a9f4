// Console log: plain lines written exactly as given; tests can capture them.
#pragma once

#include <string>
#include <vector>

namespace engine {

namespace Log {
void info(const std::string& line);
void error(const std::string& line);
// A tagged line: "[tag] line".
void tagged(const std::string& tag, const std::string& line);

// Capture for tests: while capturing, lines are also kept in memory.
void startCapture();
void stopCapture();
const std::vector<std::string>& captured();
void clearCaptured();
} // namespace Log

} // namespace engine

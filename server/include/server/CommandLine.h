// Arguments of the front-server program: "[--port N] [--http-port N]", each port a whole number 0-65535
// (0: the system picks one).
#pragma once

#include "server/FrontServerSim.h"

#include <optional>
#include <string>
#include <vector>

namespace server {

inline constexpr const char* kUsage = "usage: front-server [--port N] [--http-port N]";

// The options the arguments ask for, or none with `error` saying what is wrong.
std::optional<FrontServerSim::Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

} // namespace server

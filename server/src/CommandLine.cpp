/*
 * Turns the program's arguments, without the program name, into server options by walking them as
 * name and value pairs. Options not mentioned keep their defaults, and a repeated one takes its
 * last value. The first bad argument ends parsing with a message in error and no options.
 */
#include "server/CommandLine.h"

#include <charconv>

namespace server {

std::optional<FrontServerSim::Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    FrontServerSim::Options opt;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        std::uint16_t* port = name == "--port" ? &opt.port : name == "--http-port" ? &opt.httpPort : nullptr;
        if (!port) {
            error = "unknown argument " + name;
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            error = name + " needs a port number";
            return std::nullopt;
        }
        const std::string& text = args[i + 1];
        unsigned value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops quietly at the first non-digit, so "80x" is caught by the end check;
        // 70000 fits an unsigned and needs the explicit limit.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 65535) {
            error = name + " takes a port number from 0 to 65535, not \"" + text + "\"";
            return std::nullopt;
        }
        *port = static_cast<std::uint16_t>(value);
    }
    return opt;
}

} // namespace server

// Arguments of the front-server program: ports given, and every malformed argument refused with a reason.
#include "server/CommandLine.h"

#include <gtest/gtest.h>

// Runs a table of argument lists through the parser and checks that each gives either both ports
// or no options and an error text.
TEST(FrontServerCommandLine, PortsOrAClearError) {
    struct Case {
        std::vector<std::string> args;
        int port, httpPort; // -1: refused
        const char* error;
    };
    // A port left out is expected as 0; 65536 is one past the highest port.
    const Case cases[] = {
        {{}, 0, 0, ""},
        {{"--port", "7001", "--http-port", "8080"}, 7001, 8080, ""},
        {{"--http-port", "0"}, 0, 0, ""},
        {{"--port", "abc"}, -1, -1, "--port takes a port number"},
        {{"--port", "70x"}, -1, -1, "--port takes a port number"},
        {{"--port", ""}, -1, -1, "--port takes a port number"},
        {{"--port", "-1"}, -1, -1, "--port takes a port number"},
        {{"--port", "65536"}, -1, -1, "--port takes a port number"},
        {{"--port"}, -1, -1, "--port needs a port number"},
        {{"--port", "7001", "--http-port"}, -1, -1, "--http-port needs a port number"},
        {{"--verbose", "1"}, -1, -1, "unknown argument --verbose"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        auto opt = server::parseCommandLine(c.args, error);
        // The port alone marks a refused row; its httpPort is not read.
        if (c.port < 0) {
            EXPECT_FALSE(opt);
            // Matches only at position 0, so the message may continue after the expected words.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        // Stops the whole test on failure, because opt is dereferenced below.
        ASSERT_TRUE(opt) << error;
        EXPECT_EQ(opt->port, c.port);
        EXPECT_EQ(opt->httpPort, c.httpPort);
    }
}

// front-server: the simulated front server as a program. Prints the chosen ports, serves until SIGINT/SIGTERM.
//   front-server [--port N] [--http-port N]
#include "server/CommandLine.h"
#include "server/FrontServerSim.h"

#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string error;
    std::optional<server::FrontServerSim::Options> opt =
        server::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!opt) {
        std::cerr << "front-server: " << error << "\n" << server::kUsage << "\n";
        return 2;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr); // the io thread inherits the mask; only sigwait sees them

    server::FrontServerSim srv(*opt);
    try {
        srv.start();
    } catch (const std::exception& e) {
        std::cerr << "front-server: " << e.what() << "\n";
        return 1;
    }
    std::cout << "front-server port " << srv.port() << " http " << srv.httpPort() << std::endl;
    srv.runInThread();
    int sig = 0;
    sigwait(&set, &sig);
    srv.stop();
    return 0;
}

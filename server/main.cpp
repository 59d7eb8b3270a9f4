// front-server: the simulated front server as a program. Prints the chosen ports, serves until SIGINT/SIGTERM.
//   front-server [--port N] [--http-port N]
#include "server/FrontServerSim.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    server::FrontServerSim::Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        int v = std::atoi(argv[i + 1]);
        if (v < 0 || v > 65535) {
            std::cerr << "front-server: bad port " << argv[i + 1] << "\n";
            return 2;
        }
        if (a == "--port") opt.port = static_cast<std::uint16_t>(v);
        else if (a == "--http-port") opt.httpPort = static_cast<std::uint16_t>(v);
        else {
            std::cerr << "usage: front-server [--port N] [--http-port N]\n";
            return 2;
        }
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr); // the io thread inherits the mask; only sigwait sees them

    server::FrontServerSim srv(opt);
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

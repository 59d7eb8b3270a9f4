// guide-demo: the layer inside the simulated native game, bound to the game's own connection to the simulated
// front server. It launches the game (the layer's start-up), then runs its phases (apps/demo/Phases.cpp):
// walks the game's screens, binds the server link, logs in, prints the data models' state after the connect.
// It writes a log, the driver's trace of what crossed the boundary, and PNG snapshots.
//
//   guide-demo [--out DIR] [--user NAME] [--server HOST:PORT] [--stop-at STEP] [--phase NAME]... [--no-snapshots]
//
// --server plays the forced tutorial against a front server already running (the front-server program) and
// ends after it; --stop-at leaves the game at that forced step, which the server keeps for the next run.
// --phase runs only the phases named (each --phase adds one; they run in the table's order), e.g.
// --phase "forced tutorial" for the tutorial alone. --no-snapshots draws and writes no PNG (the logs are written
// as usual): a quick run, as the restart tests make.
//
// The login token is read from GUIDE_DEMO_TOKEN (a development default otherwise) and is never printed.
#include "Main.h"
#include "dal/TemplateDbBuilder.h"
#include "demo/Demo.h"

#include "driver/Driver.h"
#include "server/FrontServerSim.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

[[noreturn]] void usage() {
    std::cerr << "usage: guide-demo [--out DIR] [--user NAME] [--server HOST:PORT] [--stop-at STEP] [--phase NAME]... "
                 "[--no-snapshots]\n";
    std::exit(2);
}

demo::Options parseArgs(int argc, char** argv) {
    demo::Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) o.out = argv[++i];
        else if (a == "--user" && i + 1 < argc) o.user = argv[++i];
        else if (a == "--server" && i + 1 < argc) o.server = argv[++i];
        else if (a == "--stop-at" && i + 1 < argc) o.stopAt = argv[++i];
        else if (a == "--phase" && i + 1 < argc) o.phases.push_back(argv[++i]);
        else if (a == "--no-snapshots") o.snapshots = false;
        else usage();
    }
    for (const std::string& name : o.phases) {
        const auto& rows = demo::phases();
        if (std::none_of(rows.begin(), rows.end(), [&](const demo::Phase& p) { return name == p.name; })) {
            std::cerr << "guide-demo: no phase \"" << name << "\"; the phases are:";
            for (const demo::Phase& p : rows) std::cerr << " \"" << p.name << "\"";
            std::cerr << "\n";
            std::exit(2);
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const demo::Options opts = parseArgs(argc, argv);
    namespace fs = std::filesystem;
    fs::create_directories(opts.out);
    const std::string writable = (fs::absolute(opts.out) / "writable").string();
    fs::create_directories(writable);

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GL_RES_DIR);
    files->setWritablePath(writable);
    // The native game ships the template database; here it is built from our template sources.
    TemplateDbBuilder::buildFromDirectory(writable, std::string(GL_RES_DIR) + "/templates");

    engine::Log::startCapture();
    auto* director = engine::Director::getInstance();
    // A frame is drawn only where a snapshot is taken (saveFrame draws the frame it writes), not every frame.
    director->setRenderEnabled(false);

    server::FrontServerSim server;
    server.start();
    director->addFramePoller([&server] { server.poll(); });

    sim::NativeGame game;
    sim::net::NetService::instance().install();
    driver::Driver driver(game);
    driver.waitForNetworkWhenIdle();
    if (!game.launch(&Main::startup)) {
        std::cerr << "start-up failed: " << game.startupError() << "\n";
        return 1;
    }

    demo::Demo demo{opts, game, server, driver, std::cout, {}, [&](const std::string& name) {
                        if (!opts.snapshots) return;
                        // saveFrame renders the frame it writes.
                        const std::string path = (fs::path(opts.out) / name).string();
                        director->saveFrame(path);
                        std::cout << "snapshot " << path << "\n";
                    }};
    int status = 0;
    for (const demo::Phase& phase : demo::phases()) {
        if (!opts.phases.empty() && std::find(opts.phases.begin(), opts.phases.end(), phase.name) == opts.phases.end())
            continue;
        try {
            phase.run(demo);
            if (demo.stopped) break;
        } catch (const std::exception& e) {
            std::cerr << "phase " << phase.name << ": " << e.what() << "\n";
            status = 1;
            break;
        }
    }

    std::ofstream log(fs::path(opts.out) / "guide-demo.log");
    for (const auto& line : engine::Log::captured()) log << line << "\n";
    log << demo.summary;
    std::cout << "log " << (fs::path(opts.out) / "guide-demo.log").string() << "\n";
    std::ofstream trace(fs::path(opts.out) / "guide-demo.trace");
    for (const auto& line : driver.trace()) trace << line << "\n";
    std::cout << "trace " << (fs::path(opts.out) / "guide-demo.trace").string() << "\n";

    sim::net::NetService::instance().uninstall();
    return status;
}

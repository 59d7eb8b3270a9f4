// guide-demo's phases: each phase is one step of the walk-through in its own file, run in the order of the
// table in Phases.cpp. A phase drives the game through the driver and throws when a step cannot be taken.
#pragma once

#include "driver/Driver.h"

#include "server/FrontServerSim.h"
#include "sim/NativeGame.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace demo {

struct Options {
    std::string out = "out";
    std::string user = "hero";
    std::string server;              // HOST:PORT of a front server already running; empty: the embedded one
    std::string stopAt;              // a forced step (number or name) to leave the game at
    std::vector<std::string> phases; // the phases to run, by name (table order kept); empty: every phase
    bool snapshots = true;           // false: no PNG is drawn or written
};

// What every phase works with.
struct Demo {
    Options options;
    sim::NativeGame& game;
    server::FrontServerSim& server;
    driver::Driver& driver;
    // The console; every phase's lines also go to the log's closing block when put into `summary`.
    std::ostream& out;
    std::string summary;
    // Draws the running scene and saves it under the output folder.
    std::function<void(const std::string& fileName)> snapshot;
    // Set by a phase after which the demo ends (a stop, or a run against another server).
    bool stopped = false;
};

// Frames a network wait may take; with the driver's idle wait for the network a slow loopback costs wall
// time rather than frames, so this is reached only when the answer never comes.
inline constexpr int kNetworkFrameBound = 6000;

struct Phase {
    const char* name;
    void (*run)(Demo& demo);
};
const std::vector<Phase>& phases();

} // namespace demo

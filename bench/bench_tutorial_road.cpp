// What the whole forced tutorial costs against the time it plays: a new player's game logs in to the embedded
// server on its own connection, and the shared road player takes every step from FIRST_CAMPAIGN to END on the
// driven clock, as guide-demo does. The frame is drawn only where guide-demo takes a snapshot (before each tap,
// and once at END): not at all, drawn and not written, or drawn and written as the PNG guide-demo writes.
//
// The layer's models are process-wide, so each repetition plays in a new process of its own (a fork made
// before anything is set up); the login is not counted. Each reports the simulated seconds of the road (frames
// times the frame interval), the CPU seconds its process spent on them (every thread, not wall time), and
// their ratio: how many times faster than real time the road plays. The benchmark's time is the CPU time;
// each repetition is printed at the end with the medians (the target is 50 times real time).
#include "Main.h"
#include "dal/Novice.h"
#include "dal/TemplateDbBuilder.h"

#include "driver/Driver.h"
#include "driver/TutorialRoad.h"
#include "server/FrontServerSim.h"
#include "sim/GameSession.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Snapshots { NONE, DRAWN, WRITTEN };
const char* const kModeNames[] = {"no frame drawn", "snapshots drawn, not written", "snapshots drawn and written"};

struct RoadRun {
    double simulatedSeconds = 0;
    double cpuSeconds = 0;
    int snapshots = 0;
    bool reachedEnd = false;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The road in this process; the caller is a fresh child process.
RoadRun playRoad(Snapshots mode, const fs::path& dir) {
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GL_RES_DIR);
    files->setWritablePath(dir.string());
    TemplateDbBuilder::buildFromDirectory(dir.string(), std::string(GL_RES_DIR) + "/templates");
    auto* director = engine::Director::getInstance();
    director->setRenderEnabled(false);

    server::FrontServerSim server;
    server.setLogSink([](const std::string&) {});
    server.start();
    director->addFramePoller([&server] { server.poll(); });
    sim::NativeGame game;
    sim::net::NetService::instance().install();
    driver::Driver d(game);
    d.waitForNetworkWhenIdle();
    RoadRun run;
    if (!game.launch(&Main::startup)) return run;

    sim::GameSession::Options o;
    o.port = std::to_string(server.port());
    o.user = "bencher";
    o.token = "t";
    sim::GameSession session(game, o);
    session.start();
    d.waitUntil(
        "the login and the first screen", [&] { return session.ready() && game.screen() != sim::Screen::NONE; }, 6000);
    d.advance(0.5);

    auto snapshot = [&] {
        ++run.snapshots;
        if (mode == Snapshots::DRAWN) director->renderFrame();
        if (mode == Snapshots::WRITTEN)
            director->saveFrame((dir / ("tutorial_" + std::to_string(run.snapshots) + ".png")).string());
    };
    const uint64_t frames = director->getFrameCount();
    const double cpu = processCpuSeconds();
    driver::playTutorial(d, game, {}, [&](const std::string&) { snapshot(); });
    d.advance(1.0);
    snapshot();
    run.cpuSeconds = processCpuSeconds() - cpu;
    run.simulatedSeconds = double(director->getFrameCount() - frames) * director->getAnimationInterval();
    run.reachedEnd = Novice::currStep == protocol::ForceNoviceType::END;
    sim::net::NetService::instance().uninstall();
    return run;
}

// One road in a child process, its figures sent back through a pipe.
RoadRun playRoadInChild(Snapshots mode) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The layer's console lines would break up the benchmark's table.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 1);
        const fs::path dir = fs::temp_directory_path() / ("gl_bench_road_" + std::to_string(getpid()));
        fs::create_directories(dir);
        RoadRun run;
        try {
            run = playRoad(mode, dir);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the road failed: %s\n", e.what());
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        const bool sent = write(fds[1], &run, sizeof run) == ssize_t(sizeof run);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    RoadRun run;
    if (pid < 0 || read(fds[0], &run, sizeof run) != ssize_t(sizeof run)) run = {};
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return run;
}

std::map<int, std::vector<RoadRun>> g_runs;

void BM_TutorialRoad(benchmark::State& state) {
    const auto mode = static_cast<Snapshots>(state.range(0));
    state.SetLabel(kModeNames[state.range(0)]);
    RoadRun last;
    for (auto _ : state) {
        last = playRoadInChild(mode);
        if (!last.reachedEnd) {
            state.SkipWithError("the road did not reach END");
            return;
        }
        state.SetIterationTime(last.cpuSeconds);
    }
    g_runs[int(state.range(0))].push_back(last);
    state.counters["simulated_s"] = last.simulatedSeconds;
    state.counters["cpu_s"] = last.cpuSeconds;
    state.counters["x_real_time"] = last.simulatedSeconds / last.cpuSeconds;
    state.counters["snapshots"] = last.snapshots;
}
BENCHMARK(BM_TutorialRoad)
    ->Arg(int(Snapshots::NONE))
    ->Arg(int(Snapshots::DRAWN))
    ->Arg(int(Snapshots::WRITTEN))
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::map<int, double> cpuMedians;
    for (const auto& [mode, runs] : g_runs) {
        std::vector<double> ratios, cpus;
        std::printf("road, %s: simulated s / CPU s =", kModeNames[mode]);
        for (const RoadRun& r : runs) {
            std::printf(" %.2f/%.3f=%.1fx", r.simulatedSeconds, r.cpuSeconds, r.simulatedSeconds / r.cpuSeconds);
            ratios.push_back(r.simulatedSeconds / r.cpuSeconds);
            cpus.push_back(r.cpuSeconds);
        }
        cpuMedians[mode] = median(cpus);
        std::printf("; median %.1fx real time (target 50x)\n", median(ratios));
    }
    for (const int mode : {int(Snapshots::DRAWN), int(Snapshots::WRITTEN)})
        if (cpuMedians.count(mode) && cpuMedians.count(int(Snapshots::NONE)))
            std::printf("road CPU, %s / %s: %.2f\n", kModeNames[mode], kModeNames[int(Snapshots::NONE)],
                        cpuMedians[mode] / cpuMedians[int(Snapshots::NONE)]);
    benchmark::Shutdown();
    return 0;
}

// A restart is a new game process. For each forced step: a front-server program runs as a child on loopback;
// guide-demo plays a new player's tutorial against it and stops at the step (--stop-at), and its process ends;
// a second guide-demo process logs the same player in, starts at the step the server held and plays to END; a
// third finds the server at END. The server holds the stopped step, except at UPGRADE_EXCHEQUER: the end of
// BECOME_THANE is not sent, so a stop there before the council guide's fourth target resumes at BECOME_THANE.
#include "driver/TutorialRoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* stepName(int step) { return driver::forcedStepName(step); }

constexpr int kEnd = 23;
constexpr int kPickUpWeapon = 10;
constexpr int kBecomeThane = 14;
constexpr int kUpgradeExchequer = 15;

fs::path buildDir() {
    const char* dir = std::getenv("GL_BUILD_DIR");
    return dir ? dir : ".";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child process with its standard output and error in a file.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& output) : output_(output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit code once the process has ended within the time; none (and the process killed) otherwise.
    std::optional<int> wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    std::string output() const { return readFile(output_); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    fs::path output_;
};

struct Restart : ::testing::TestWithParam<int> {
    fs::path dir;
    std::unique_ptr<Child> server;
    std::string address;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("gl_restart_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        server = std::make_unique<Child>(std::vector<std::string>{(buildDir() / "server" / "front-server").string(),
                                                                  "--port", "0", "--http-port", "0"},
                                         dir / "front-server.txt");
        ASSERT_TRUE(server->started());
        const std::regex portLine("front-server port ([0-9]+)");
        std::smatch m;
        for (int i = 0; i < 250; ++i) {
            const std::string text = server->output();
            if (std::regex_search(text, m, portLine)) {
                address = "127.0.0.1:" + m[1].str();
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        FAIL() << "the front server printed no port: " << server->output();
    }
    void TearDown() override {
        server.reset();
        if (!HasFailure()) fs::remove_all(dir);
    }

    // One game process playing the tutorial phase alone; its console output.
    std::string play(const std::string& run, std::optional<int> stopAt) {
        std::vector<std::string> args = {(buildDir() / "apps" / "guide-demo").string(),
                                         "--out",
                                         (dir / run).string(),
                                         "--server",
                                         address,
                                         "--user",
                                         "restarter",
                                         "--phase",
                                         "forced tutorial",
                                         "--no-snapshots"};
        if (stopAt) args.insert(args.end(), {"--stop-at", stepName(*stopAt)});
        Child game(args, dir / (run + ".txt"));
        EXPECT_TRUE(game.started());
        const std::optional<int> code = game.wait(240s);
        EXPECT_EQ(code, 0) << run << " (none: still running after 240 s)\n" << game.output();
        return game.output();
    }
};

std::optional<int> loggedInAt(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex("player restarter logged in at step ([0-9]+)"))) return std::nullopt;
    return std::stoi(m[1].str());
}

TEST_P(Restart, ANewGameProcessResumesAtTheServerHeldStepAndReachesTheEnd) {
    const int stop = GetParam();
    const std::string first = play("first", stop);
    EXPECT_EQ(loggedInAt(first), 1) << first;
    EXPECT_NE(first.find("stopped at step " + std::to_string(stop) + " " + stepName(stop)), std::string::npos) << first;

    const int held = stop == kUpgradeExchequer ? kBecomeThane : stop;
    const std::string second = play("second", std::nullopt);
    EXPECT_EQ(loggedInAt(second), held) << second;
    EXPECT_NE(second.find("END reached"), std::string::npos) << second;
    // The step log of the second run (a line per tap) starts at the held step, or at the next one when the
    // held step takes no tap (the weapon pick-up walks by itself).
    const std::string log = readFile(dir / "second" / "tutorial-steps.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("^step ([0-9]+) "))) << log;
    EXPECT_EQ(std::stoi(m[1].str()), held == kPickUpWeapon ? held + 1 : held) << log;

    const std::string third = play("third", std::nullopt);
    EXPECT_EQ(loggedInAt(third), kEnd) << "the server holds END\n" << third;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, Restart, ::testing::Range(1, kEnd), [](const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "_" + stepName(info.param);
});

} // namespace

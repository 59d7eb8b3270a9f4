// Console reporter that keeps each benchmark's time per iteration (the median when repetitions are asked
// for), so a benchmark program can print ratios of runs measured in the same process after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { REAL, CPU };

    // Colour only on a terminal, so the output can be parsed when piped.
    explicit RatioReporter(Clock clock = Clock::REAL)
        : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const std::string name = run.run_name.str();
            const double t = clock_ == Clock::CPU ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_.count(name)) times_[name] = t;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = t;
                medians_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration in nanoseconds (the benchmarks' default unit), when the benchmark ran.
    std::optional<double> time(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end() || it->second <= 0) return std::nullopt;
        return it->second;
    }

private:
    Clock clock_;
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

// A benchmark program's main: runs the benchmarks asked for, then prints one line per pair that ran,
// "work / base ratio: R (W ns against B ns)".
inline int runWithRatios(int argc, char** argv, RatioReporter::Clock clock,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [work, base] : pairs) {
        auto w = reporter.time(work);
        auto b = reporter.time(base);
        if (w && b)
            std::printf("%s / %s ratio: %.2f (%.1f ns against %.1f ns)\n", work.c_str(), base.c_str(), *w / *b, *w, *b);
    }
    benchmark::Shutdown();
    return 0;
}

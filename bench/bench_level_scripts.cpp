// Level scripts: a health change of a creature no trigger names, with game_103_4997 loaded, through the
// native hook table, against a plain std::function making the same comparisons (a battle reports every hit
// of every creature); and loading each of the 60 scripts in turn against a hash-map lookup of the same names
// plus four slot assignments. Each is also measured on the interpreter alone, without the hook table. Ratios
// from CPU time are printed after the table.
#include "EntryPoints.h"
#include "script/LevelScripts.h"

#include "native/Hooks.h"

#include "engine/FileUtils.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    EntryPoints::registerAll();
    LevelScripts::init();
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    for (const auto& s : LevelScripts::table().scripts) names.push_back(s.name);
    return names;
}

void BM_HpChangeThroughHook(benchmark::State& state) {
    setUp();
    native::layerHooks().loadLevelScript("game_103_4997");
    int id = 5000;
    for (auto _ : state) {
        native::layerHooks().game_onCreatureHpChange(1, id, 50.0, 2);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_HpChangeThroughHook);

// The interpreter alone, without the hook table's guard, tracer check and entry hold.
void BM_HpChangeInterpreter(benchmark::State& state) {
    setUp();
    LevelScripts::loadLevelScript("game_103_4997");
    int id = 5000;
    for (auto _ : state) {
        LevelScripts::game_onCreatureHpChange(1, id, 50.0, 2);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_HpChangeInterpreter);

void BM_HpChangePlainFunction(benchmark::State& state) {
    struct Trigger {
        int creature = 4997;
        int below = 30;
        bool fired = false;
    } trigger;
    bool* pauses = &trigger.fired;
    std::function<void(int, int, double, int)> plain = [&trigger, pauses](int ct, int id, double percent, int) {
        if (ct != 1 || id != trigger.creature) return;
        if (!(percent > 0 && percent < trigger.below) || trigger.fired) return;
        *pauses = true;
    };
    benchmark::DoNotOptimize(plain);
    int id = 5000;
    for (auto _ : state) {
        plain(1, id, 50.0, 2);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_HpChangePlainFunction);

void BM_LoadEachScript(benchmark::State& state) {
    setUp();
    const std::vector<std::string> names = scriptNames();
    for (auto _ : state) {
        for (const std::string& n : names) native::layerHooks().loadLevelScript(n);
    }
    state.counters["scripts"] = static_cast<double>(names.size());
}
BENCHMARK(BM_LoadEachScript);

void BM_LoadEachScriptInterpreter(benchmark::State& state) {
    setUp();
    const std::vector<std::string> names = scriptNames();
    for (auto _ : state) {
        for (const std::string& n : names) LevelScripts::loadLevelScript(n);
    }
    state.counters["scripts"] = static_cast<double>(names.size());
}
BENCHMARK(BM_LoadEachScriptInterpreter);

void BM_LoadHashLookup(benchmark::State& state) {
    setUp();
    const std::vector<std::string> names = scriptNames();
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < names.size(); ++i) byName.emplace(names[i], i);
    struct Slots {
        const void* a = nullptr;
        const void* b = nullptr;
        const void* c = nullptr;
        const void* d = nullptr;
    } slots;
    for (auto _ : state) {
        for (const std::string& n : names) {
            auto it = byName.find(n);
            const void* p = it == byName.end() ? nullptr : &it->second;
            slots.a = p;
            slots.b = p;
            slots.c = p;
            slots.d = p;
            benchmark::DoNotOptimize(slots);
        }
    }
    state.counters["scripts"] = static_cast<double>(names.size());
}
BENCHMARK(BM_LoadHashLookup);

} // namespace

int main(int argc, char** argv) {
    return runWithRatios(argc, argv, RatioReporter::Clock::CPU,
                         {{"BM_HpChangeThroughHook", "BM_HpChangePlainFunction"},
                          {"BM_HpChangeInterpreter", "BM_HpChangePlainFunction"},
                          {"BM_LoadEachScript", "BM_LoadHashLookup"},
                          {"BM_LoadEachScriptInterpreter", "BM_LoadHashLookup"}});
}

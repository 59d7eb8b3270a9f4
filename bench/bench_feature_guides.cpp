// What a feature guide costs: the simulated city with the workshop window open, one frame drawn with a guide
// step made on it (bridge lookup of the make tab, veil with its rectangle and corners, ring, arrow, bubble)
// against the bare frame; and a guide request's dispatch to its factory through the guide seam against a
// std::unordered_map find and call. Both ratios come from the same run and are printed at the end
// (targets 3 and 2).
#include "ui/weaknovice/GuideSeams.h"
#include "ui/weaknovice/StepGuide.h"

#include "native/Bridge.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_map>

namespace {

using namespace steps;

// The make-tab step of the workshop guides, as step 1 of a guide of its own.
const Table& makeTabStep() {
    static const Table t = {
        .guide = "BenchGuide",
        .steps = {{.number = 1,
                   .method = "pointMakeTabItem",
                   .target = node("NOVICE_WORKSHOP_TABS_ITEM_MAKE"),
                   .ring = Ring::AROUND2,
                   .arrow = belowTab(),
                   .bubble = {Bubble::LEFT_DOWN, "weaknovice_make_equip2"},
                   .z = Z::RAISE_999}},
    };
    return t;
}

class BenchGuide : public StepGuide {
public:
    static std::shared_ptr<BenchGuide> create() {
        auto g = std::shared_ptr<BenchGuide>(new BenchGuide());
        g->init();
        return g;
    }

protected:
    BenchGuide() : StepGuide(makeTabStep()) {}
};

void cityFrame(benchmark::State& state, bool withStep) {
    sim::NativeGame game;
    engine::Director* director = engine::Director::getInstance();
    director->setRenderEnabled(true);
    game.enterMainCity();
    game.openWindow(WindowsType::WINDOWS_WORKSHOP);
    // The guide's show leaves the workshop open here.
    game.overrideAnswer(ScriptFunType::MAIN_CLOSE_ALL_BASE_WINDOW, native::BridgeValue());
    director->stepFrame();
    for (auto _ : state) {
        std::shared_ptr<BenchGuide> guide;
        if (withStep) {
            guide = BenchGuide::create();
            guide->show();
            if (!guide->mask) state.SkipWithError("the step drew no highlight mask");
        }
        director->renderFrame();
        benchmark::DoNotOptimize(director->getRenderer().frameBuffer().data());
        if (guide) guide->finish();
        benchmark::ClobberMemory();
    }
    game.clearCalls();
    engine::Director::reset();
}
void BM_CityWorkshopFrame(benchmark::State& state) { cityFrame(state, false); }
void BM_CityWorkshopFrameWithStepDrawn(benchmark::State& state) { cityFrame(state, true); }
BENCHMARK(BM_CityWorkshopFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityWorkshopFrameWithStepDrawn)->Unit(benchmark::kMillisecond);

// The request types of the guides registered at start-up, in turn.
constexpr Novice::WeakNoviceType kTypes[] = {
    Novice::WeakNoviceType::ARENA, Novice::WeakNoviceType::MAKE_EQUIP, Novice::WeakNoviceType::FRIEND,
    Novice::WeakNoviceType::MAZE,  Novice::WeakNoviceType::GODDESS,    Novice::WeakNoviceType::MAKE_STONE,
    Novice::WeakNoviceType::NEST,  Novice::WeakNoviceType::SLAVE,
};
WeakNoviceBasePtr made;

void BM_DispatchThroughTheSeam(benchmark::State& state) {
    GuideSeams::clear();
    for (auto type : kTypes) GuideSeams::registerGuide(type, [] { return made; });
    size_t i = 0;
    for (auto _ : state) {
        const GuideSeams::Factory& f = GuideSeams::guideFactory(kTypes[i++ % std::size(kTypes)]);
        benchmark::DoNotOptimize(f());
    }
    GuideSeams::clear();
}
void BM_DispatchThroughUnorderedMap(benchmark::State& state) {
    std::unordered_map<int, GuideSeams::Factory> table;
    for (auto type : kTypes) table[static_cast<int>(type)] = [] { return made; };
    size_t i = 0;
    for (auto _ : state) {
        auto it = table.find(static_cast<int>(kTypes[i++ % std::size(kTypes)]));
        benchmark::DoNotOptimize(it->second());
    }
}
BENCHMARK(BM_DispatchThroughTheSeam);
BENCHMARK(BM_DispatchThroughUnorderedMap);

} // namespace

int main(int argc, char** argv) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    return runWithRatios(argc, argv, RatioReporter::Clock::REAL,
                         {{"BM_CityWorkshopFrameWithStepDrawn", "BM_CityWorkshopFrame"},
                          {"BM_DispatchThroughTheSeam", "BM_DispatchThroughUnorderedMap"}});
}

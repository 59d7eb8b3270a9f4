// What a feature guide costs: the simulated city with the workshop window open, one frame drawn with a guide
// step made on it (bridge lookup of the make tab, veil with its rectangle and corners, ring, arrow, bubble)
// against the bare frame, the same for the first drawn step of each workshop, army, mercenary, quest and
// campaign guide (made by its class and shown, in test mode); and a guide request's dispatch to its factory
// through the guide seam against a std::unordered_map find and call. Every ratio comes from the same run and
// is printed at the end (targets 3 for each step, 2 for the dispatch).
#include "ui/weaknovice/ArmyCharacterchange.h"
#include "ui/weaknovice/GuideSeams.h"
#include "ui/weaknovice/NoviceActiveStory.h"
#include "ui/weaknovice/NoviceInlay.h"
#include "ui/weaknovice/NoviceMercenary.h"
#include "ui/weaknovice/NoviceMercenaryExtend_30.h"
#include "ui/weaknovice/NoviceMercenaryExtend_50.h"
#include "ui/weaknovice/NoviceStorySweep.h"
#include "ui/weaknovice/NoviceSwordsman.h"
#include "ui/weaknovice/NoviceUpgradeArmyAndBuild.h"
#include "ui/weaknovice/NoviceWash.h"
#include "ui/weaknovice/QuestIcon.h"
#include "ui/weaknovice/StrengthWeapon.h"
#include "ui/weaknovice/UpgradeArmy.h"
#include "ui/weaknovice/StepGuide.h"

#include "native/Bridge.h"
#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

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

using MakeGuide = std::function<WeakNoviceBasePtr()>;

// One frame of the city with the workshop open, with the first drawn step of the guide that `make` makes (none:
// the bare frame). A guide whose first step comes after a delay (the barracks guide's 0.2 s) has it run out,
// without drawing, before the frame.
void cityFrame(benchmark::State& state, const MakeGuide& make, double firstStepDelay = 0) {
    sim::NativeGame game;
    engine::Director* director = engine::Director::getInstance();
    director->setRenderEnabled(true);
    game.enterMainCity();
    game.openWindow(WindowsType::WINDOWS_WORKSHOP);
    // The guide's show leaves the workshop open here; test mode runs every guide whatever the native check says.
    game.overrideAnswer(ScriptFunType::MAIN_CLOSE_ALL_BASE_WINDOW, native::BridgeValue());
    g_isTestMode = true;
    director->stepFrame();
    for (auto _ : state) {
        WeakNoviceBasePtr guide;
        if (make) {
            guide = make();
            guide->show();
            if (firstStepDelay > 0) {
                director->setRenderEnabled(false);
                director->advance(firstStepDelay);
                director->setRenderEnabled(true);
            }
            if (guide->isFinished() || guide->getChildren().empty()) state.SkipWithError("the guide drew no step");
        }
        director->renderFrame();
        benchmark::DoNotOptimize(director->getRenderer().frameBuffer().data());
        if (guide) guide->finish();
        game.clearCalls();
        benchmark::ClobberMemory();
    }
    g_isTestMode = false;
    engine::Director::reset();
}
void BM_CityWorkshopFrame(benchmark::State& state) { cityFrame(state, {}); }
void BM_CityWorkshopFrameWithStepDrawn(benchmark::State& state) {
    cityFrame(state, [] { return BenchGuide::create(); });
}
BENCHMARK(BM_CityWorkshopFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityWorkshopFrameWithStepDrawn)->Unit(benchmark::kMillisecond);

// The first drawn step of each workshop, army, mercenary, quest and campaign guide, by its run name.
struct FirstStep {
    const char* name;
    MakeGuide make;
    double delay;
};
template <class G> MakeGuide maker() {
    return [] { return G::create(); };
}
const std::vector<FirstStep>& firstSteps() {
    static const std::vector<FirstStep> rows = {
        {"inlay", maker<NoviceInlay>(), 0},
        {"strengthen", maker<StrengthWeapon>(), 0},
        {"wash", maker<NoviceWash>(), 0},
        {"barracks", maker<NoviceUpgradeArmyAndBuild>(), 0.25},
        {"army_upgrade", maker<UpgradeArmy>(), 0},
        {"swordsman", maker<NoviceSwordsman>(), 0},
        {"trait_change", maker<ArmyCharacterchange>(), 0},
        {"mercenary", maker<NoviceMercenary>(), 0},
        {"mercenary_30", maker<NoviceMercenaryExtend_30>(), 0},
        {"mercenary_50", maker<NoviceMercenaryExtend_50>(), 0},
        {"quest_icon", maker<QuestIcon>(), 0},
        {"sweep", maker<NoviceStorySweep>(), 0},
        {"activity", maker<NoviceActiveStory>(), 0},
    };
    return rows;
}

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
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"BM_CityWorkshopFrameWithStepDrawn", "BM_CityWorkshopFrame"},
        {"BM_DispatchThroughTheSeam", "BM_DispatchThroughUnorderedMap"}};
    for (const FirstStep& row : firstSteps()) {
        std::string name = std::string("BM_FirstStepOf/") + row.name;
        benchmark::RegisterBenchmark(name.c_str(), [&row](benchmark::State& st) {
            cityFrame(st, row.make, row.delay);
        })->Unit(benchmark::kMillisecond);
        pairs.emplace_back(name, "BM_CityWorkshopFrame");
    }
    return runWithRatios(argc, argv, RatioReporter::Clock::REAL, pairs);
}

// Engine core costs: touch dispatch over 1,000 listeners and a frame tick with 10,000 running actions,
// each printed as a ratio against a trivial baseline measured in the same run.
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace engine;

namespace {

constexpr int kListeners = 1000;
constexpr int kActions = 10000;

struct Timing {
    double nsPerIter = 0;
};
Timing g_touch, g_touchBase, g_actions, g_actionsBase;

template <class F> void timed(benchmark::State& state, Timing& out, F&& body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    auto end = std::chrono::steady_clock::now();
    out.nsPerIter = std::chrono::duration<double, std::nano>(end - start).count() / double(state.iterations());
}

void freshDirector() {
    Director::reset();
    Director::getInstance()->setRenderEnabled(false);
}

// 1,000 nodes in a tree of 10 panels of 100 buttons, each with a listener that does not claim, so every
// touch walks all of them.
void BM_TouchDispatch1000Listeners(benchmark::State& state) {
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    int asked = 0;
    for (int p = 0; p < kListeners / 100; ++p) {
        auto panel = Node::create();
        scene->addChild(panel, p);
        for (int i = 0; i < 100; ++i) {
            auto button = Node::create();
            panel->addChild(button, i % 3 - 1);
            auto l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [&asked](Touch*) {
                ++asked;
                return false;
            };
            d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button.get());
        }
    }
    timed(state, g_touch, [&] {
        auto r = d->touchBegan({10, 10});
        benchmark::DoNotOptimize(r);
    });
    state.SetItemsProcessed(state.iterations() * kListeners);
    freshDirector();
}
BENCHMARK(BM_TouchDispatch1000Listeners);

// Baseline: calling 1,000 callbacks of the same type straight from a vector.
void BM_Baseline1000Callbacks(benchmark::State& state) {
    int asked = 0;
    std::vector<std::function<bool(Touch*)>> fns(kListeners, [&asked](Touch*) {
        ++asked;
        return false;
    });
    Touch t(0, {10, 10});
    timed(state, g_touchBase, [&] {
        for (auto& f : fns) benchmark::DoNotOptimize(f(&t));
    });
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_Baseline1000Callbacks);

// One director frame (drawing off) with 10,000 nodes each running a repeating move.
void BM_FrameTick10000Actions(benchmark::State& state) {
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < kActions; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever(MoveBy(1.f, {1, 0})));
    }
    timed(state, g_actions, [&] { d->stepFrame(); });
    state.SetItemsProcessed(state.iterations() * kActions);
    freshDirector();
}
BENCHMARK(BM_FrameTick10000Actions);

// Baseline: the same number of positions moved by a linear step in a plain loop.
void BM_Baseline10000Floats(benchmark::State& state) {
    std::vector<float> xs(kActions, 0.f);
    const float dt = 1.f / 60.f;
    timed(state, g_actionsBase, [&] {
        for (auto& x : xs) x += dt;
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(xs.data());
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_Baseline10000Floats);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_touchBase.nsPerIter > 0 && g_touch.nsPerIter > 0)
        std::printf("ratio touch dispatch (1,000 listeners) / 1,000 direct callbacks: %.1f (%.0f ns vs %.0f ns)\n",
                    g_touch.nsPerIter / g_touchBase.nsPerIter, g_touch.nsPerIter, g_touchBase.nsPerIter);
    if (g_actionsBase.nsPerIter > 0 && g_actions.nsPerIter > 0)
        std::printf("ratio frame tick (10,000 actions) / loop over 10,000 floats: %.1f (%.0f ns vs %.0f ns)\n",
                    g_actions.nsPerIter / g_actionsBase.nsPerIter, g_actions.nsPerIter, g_actionsBase.nsPerIter);
    return 0;
}

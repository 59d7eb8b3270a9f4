// Engine core costs: touch dispatch over 1,000 and 10,000 listeners (against direct callbacks and a naive
// hit-test loop) and a frame tick with 10,000 and 100,000 running actions, each printed as a ratio against a
// baseline measured in the same run.
#include "engine/Engine.h"

// This program replaces the global allocation functions (to count allocations); GCC cannot see that the
// replacements pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

using namespace engine;

namespace {

constexpr int kListeners = 1000;
constexpr int kActions = 10000;

struct Timing {
    double nsPerIter = 0;
};
Timing g_touch, g_touch10k, g_touchBase, g_touchNaive, g_actions, g_actions100k, g_actionsBase;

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

// Heap allocations made by this process, so a benchmark can report allocations per iteration.
std::atomic<size_t> g_allocations{0};

// Nodes in a tree of panels of 100 buttons, each with a listener that does not claim, so every touch
// walks all of them.
void BM_TouchDispatch(benchmark::State& state) {
    const int listeners = int(state.range(0));
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    int asked = 0;
    for (int p = 0; p < listeners / 100; ++p) {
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
    d->touchBegan({10, 10}); // the first touch builds the order
    const size_t allocsBefore = g_allocations.load();
    timed(state, listeners == kListeners ? g_touch : g_touch10k, [&] {
        auto r = d->touchBegan({10, 10});
        benchmark::DoNotOptimize(r);
    });
    state.counters["allocs/touch"] = double(g_allocations.load() - allocsBefore) / double(state.iterations());
    state.counters["ns/listener"] = (listeners == kListeners ? g_touch : g_touch10k).nsPerIter / listeners;
    state.SetItemsProcessed(state.iterations() * listeners);
    freshDirector();
}
BENCHMARK(BM_TouchDispatch)->Arg(kListeners)->Arg(10 * kListeners);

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

// Baseline: the naive hand-written dispatch, hit-testing 1,000 rectangles from the top one down and calling
// the callback of the first that contains the point (the point lies in the bottom one, so all are tested).
void BM_BaselineNaiveHitTest1000(benchmark::State& state) {
    int asked = 0;
    struct Button {
        Rect box;
        std::function<bool(Touch*)> cb;
    };
    std::vector<Button> buttons;
    for (int i = 0; i < kListeners; ++i)
        buttons.push_back({Rect(float(20 + i % 40 * 20), float(20 + i / 40 * 20), 16, 16), [&asked](Touch*) {
                               ++asked;
                               return true;
                           }});
    buttons.front().box = Rect(0, 0, 16, 16);
    Touch t(0, {10, 10});
    timed(state, g_touchNaive, [&] {
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
            if (it->box.containsPoint(t.getLocation())) {
                benchmark::DoNotOptimize(it->cb(&t));
                break;
            }
    });
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_BaselineNaiveHitTest1000);

// One director frame (drawing off) with 10,000 (and 100,000) nodes each running a repeating move.
void BM_FrameTickActions(benchmark::State& state) {
    const int actions = int(state.range(0));
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < actions; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever(MoveBy(1.f, {1, 0})));
    }
    Timing& t = actions == kActions ? g_actions : g_actions100k;
    timed(state, t, [&] { d->stepFrame(); });
    state.counters["ns/action"] = t.nsPerIter / actions;
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_FrameTickActions)->Arg(kActions)->Arg(10 * kActions);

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

void* operator new(size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_touchBase.nsPerIter > 0 && g_touch.nsPerIter > 0)
        std::printf("ratio touch dispatch (1,000 listeners) / 1,000 direct callbacks: %.1f (%.0f ns vs %.0f ns)\n",
                    g_touch.nsPerIter / g_touchBase.nsPerIter, g_touch.nsPerIter, g_touchBase.nsPerIter);
    if (g_touchNaive.nsPerIter > 0 && g_touch.nsPerIter > 0)
        std::printf(
            "ratio touch dispatch (1,000 listeners) / naive hit-test of 1,000 rectangles: %.1f (%.0f ns vs %.0f ns)\n",
            g_touch.nsPerIter / g_touchNaive.nsPerIter, g_touch.nsPerIter, g_touchNaive.nsPerIter);
    if (g_touch10k.nsPerIter > 0 && g_touch.nsPerIter > 0)
        std::printf("ratio touch ns per listener at 10,000 / at 1,000: %.2f (%.1f ns vs %.1f ns)\n",
                    g_touch10k.nsPerIter / 10.0 / g_touch.nsPerIter, g_touch10k.nsPerIter / 10000.0,
                    g_touch.nsPerIter / 1000.0);
    if (g_actions.nsPerIter > 0)
        std::printf("frame tick ns per action at 10,000: %.1f\n", g_actions.nsPerIter / kActions);
    if (g_actions100k.nsPerIter > 0 && g_actions.nsPerIter > 0)
        std::printf("ratio frame tick ns per action at 100,000 / at 10,000: %.2f (%.1f ns vs %.1f ns)\n",
                    g_actions100k.nsPerIter / 10.0 / g_actions.nsPerIter, g_actions100k.nsPerIter / 100000.0,
                    g_actions.nsPerIter / 10000.0);
    if (g_actionsBase.nsPerIter > 0 && g_actions.nsPerIter > 0)
        std::printf("ratio frame tick (10,000 actions) / loop over 10,000 floats: %.1f (%.0f ns vs %.0f ns)\n",
                    g_actions.nsPerIter / g_actionsBase.nsPerIter, g_actions.nsPerIter, g_actionsBase.nsPerIter);
    return 0;
}

// Engine core costs: touch dispatch over 1,000 and 10,000 listeners (against direct callbacks and a naive
// hit-test loop) and a frame tick with 10,000 and 100,000 running actions (moves, rotations, scales and fades,
// stepped as data, and eased rotations, stepped through their virtual functions), each printed as a ratio of
// medians measured in the same run.
#include "CountingAllocator.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kListeners = 1000;
constexpr int kActions = 10000;

void freshDirector() {
    Director::reset();
    Director::getInstance()->setRenderEnabled(false);
}

// The naive loop's rectangles: 40 to a row, 16 points square, 20 apart; the first one (drawn first, so asked
// last) lies under the touch at (10, 10).
Rect buttonBox(int i) {
    if (i == 0) return Rect(0, 0, 16, 16);
    return Rect(float(20 + i % 40 * 20), float(20 + i / 40 * 20), 16, 16);
}

// Plain listeners in a tree of panels of 100 nodes, each asked and declining, so every touch calls all of
// them: a plain listener makes no promise about where it claims, so its callback must be called. This row
// is bounded below by the direct-callback baseline.
void plainScene(int listeners, int& asked) {
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    for (int p = 0; p < listeners / 100; ++p) {
        auto panel = Node::create();
        scene->addChild(panel, p);
        for (int i = 0; i < 100; ++i) {
            auto node = Node::create();
            panel->addChild(node, i % 3 - 1);
            auto l = EventListenerTouchOneByOne::create();
            l->onTouchBegan = [&asked](Touch*) {
                ++asked;
                return false;
            };
            d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node.get());
        }
    }
    // The first touches make the order.
    d->touchBegan({10, 10});
    d->touchBegan({10, 10});
}

// What the layer has: buttons of the widget kit in panels of 100, each where the naive loop's rectangle
// lies. A tap at (10, 10) lands on the bottom one (asked last), which claims and swallows it, then ends.
void buttonScene(int buttons, int& clicks) {
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    int made = 0;
    for (int p = 0; p < buttons / 100; ++p) {
        auto panel = Node::create();
        scene->addChild(panel, p);
        for (int i = 0; i < 100; ++i, ++made) {
            auto button = ui::Button::create();
            const Rect box = buttonBox(made);
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize(box.size);
            button->setPosition(box.getMidX(), box.getMidY());
            button->addClickEventListener([&clicks](ui::Widget*) { ++clicks; });
            panel->addChild(button);
        }
    }
    // The first taps make the order and the boxes.
    for (int i = 0; i < 2; ++i) {
        d->touchBegan({10, 10});
        d->touchEnded({10, 10});
    }
}

void BM_TouchDispatch(benchmark::State& state) {
    int asked = 0;
    plainScene(int(state.range(0)), asked);
    auto d = Director::getInstance();
    const size_t allocsBefore = g_allocations.load();
    for (auto _ : state) {
        auto r = d->touchBegan({10, 10});
        benchmark::DoNotOptimize(r);
    }
    state.counters["allocs/touch"] = double(g_allocations.load() - allocsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freshDirector();
}
BENCHMARK(BM_TouchDispatch)->Arg(kListeners)->Arg(10 * kListeners);

// A whole tap (began and ended) on the bottom of the buttons; their listeners promise to claim only inside,
// so the dispatcher tests their boxes and asks the one under the finger.
void BM_TouchDispatchButtons(benchmark::State& state) {
    int clicks = 0;
    buttonScene(int(state.range(0)), clicks);
    auto d = Director::getInstance();
    const size_t allocsBefore = g_allocations.load();
    const int clicksBefore = clicks;
    for (auto _ : state) {
        auto r = d->touchBegan({10, 10});
        benchmark::DoNotOptimize(r);
        auto e = d->touchEnded({10, 10});
        benchmark::DoNotOptimize(e);
    }
    state.counters["allocs/tap"] = double(g_allocations.load() - allocsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (clicks - clicksBefore != int(state.iterations()))
        state.SkipWithError("not every tap clicked the bottom button");
    freshDirector();
}
BENCHMARK(BM_TouchDispatchButtons)->Arg(kListeners)->Arg(10 * kListeners);

// Baseline: calling 1,000 callbacks of the same type straight from a vector.
void BM_Baseline1000Callbacks(benchmark::State& state) {
    int asked = 0;
    std::vector<std::function<bool(Touch*)>> fns(kListeners, [&asked](Touch*) {
        ++asked;
        return false;
    });
    Touch t(0, {10, 10});
    for (auto _ : state)
        for (auto& f : fns) benchmark::DoNotOptimize(f(&t));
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
        buttons.push_back({buttonBox(i), [&asked](Touch*) {
                               ++asked;
                               return true;
                           }});
    Touch t(0, {10, 10});
    for (auto _ : state)
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
            if (it->box.containsPoint(t.getLocation())) {
                benchmark::DoNotOptimize(it->cb(&t));
                break;
            }
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_BaselineNaiveHitTest1000);

// A fresh director running a scene of `count` nodes, each running the action `make` gives it.
void sceneOfActions(int count, const std::function<ActionPtr()>& make) {
    freshDirector();
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(make());
    }
}

// One director frame (drawing off) with 10,000 (and 100,000) nodes each running a repeating move.
void BM_FrameTickActions(benchmark::State& state) {
    const int actions = int(state.range(0));
    sceneOfActions(actions, [] { return RepeatForever(MoveBy(1.f, {1, 0})); });
    auto d = Director::getInstance();
    for (auto _ : state) d->stepFrame();
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_FrameTickActions)->Arg(kActions)->Arg(10 * kActions);

// Baseline: the least a frame of those moves must do, a bare loop over the same nodes (made as that bench
// makes them, actions included, so they lie alike in memory) writing each one's position from a 32-byte
// record, its node asked for a few records ahead.
void BM_BaselineMoveNodes(benchmark::State& state) {
    const int actions = int(state.range(0));
    sceneOfActions(actions, [] { return RepeatForever(MoveBy(1.f, {1, 0})); });
    struct Move {
        Node* node;
        Vec2 start, delta;
        float elapsed, duration;
    };
    std::vector<Move> moves;
    for (auto& n : Director::getInstance()->getRunningScene()->getChildren())
        moves.push_back({n.get(), n->getPosition(), {1, 0}, 0.f, 1.f});
    const float dt = 1.f / 60.f;
    const size_t count = moves.size();
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            __builtin_prefetch(moves[std::min(i + 12, count - 1)].node, 1);
            Move& m = moves[i];
            m.elapsed += dt;
            if (m.elapsed >= m.duration) m.elapsed -= m.duration;
            m.node->setPosition(m.start + m.delta * (m.elapsed / m.duration));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_BaselineMoveNodes)->Arg(kActions)->Arg(10 * kActions);

// The same frame with repeating rotations, scales or fades (stepped as data too; range(1) picks the kind).
void BM_FrameTickGeneralActions(benchmark::State& state) {
    const int actions = int(state.range(0));
    const auto kind = state.range(1);
    sceneOfActions(actions, [kind]() -> ActionPtr {
        if (kind == 1) return RepeatForever(ScaleBy(1.f, 1.01f, 0.99f));
        if (kind == 2) return RepeatForever(FadeTo(1.f, 40));
        return RepeatForever(RotateBy(1.f, 90.f));
    });
    auto d = Director::getInstance();
    for (auto _ : state) d->stepFrame();
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_FrameTickGeneralActions)
    ->Args({kActions, 0})
    ->Args({10 * kActions, 0})
    ->Args({kActions, 1})
    ->Args({kActions, 2});

// The same frame with actions the manager steps through their virtual functions (an eased rotation).
void BM_FrameTickVirtualActions(benchmark::State& state) {
    const int actions = int(state.range(0));
    sceneOfActions(actions, [] { return RepeatForever(EaseInOut(RotateBy(1.f, 90.f), 2.f)); });
    auto d = Director::getInstance();
    for (auto _ : state) d->stepFrame();
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_FrameTickVirtualActions)->Arg(kActions)->Arg(10 * kActions);

// Baseline: the same number of positions moved by a linear step in a plain loop.
void BM_Baseline10000Floats(benchmark::State& state) {
    std::vector<float> xs(kActions, 0.f);
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        for (auto& x : xs) x += dt;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(xs.data());
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_Baseline10000Floats);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(RatioReporter::Clock::REAL);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* text, const std::string& work, double workPer, const std::string& base,
                     double basePer) {
        auto w = reporter.time(work), b = reporter.time(base);
        if (w && b)
            std::printf("%s: %.2f (%.1f ns vs %.1f ns)\n", text, (*w / workPer) / (*b / basePer), *w / workPer,
                        *b / basePer);
    };
    ratio("ratio touch dispatch (1,000 plain listeners) / 1,000 direct callbacks (goal at most 4)",
          "BM_TouchDispatch/1000", 1, "BM_Baseline1000Callbacks", 1);
    ratio("ratio tap on 1,000 buttons / naive hit-test of 1,000 rectangles (goal at most 5)",
          "BM_TouchDispatchButtons/1000", 1, "BM_BaselineNaiveHitTest1000", 1);
    // Every plain listener's callback is called, so the plain row can come no nearer the naive loop than
    // 1,000 direct callbacks do.
    ratio("ratio touch dispatch (1,000 plain listeners) / naive hit-test of 1,000 rectangles (no goal)",
          "BM_TouchDispatch/1000", 1, "BM_BaselineNaiveHitTest1000", 1);
    ratio("ratio 1,000 direct callbacks / naive hit-test of 1,000 rectangles (the plain row's floor)",
          "BM_Baseline1000Callbacks", 1, "BM_BaselineNaiveHitTest1000", 1);
    ratio("ratio touch ns per plain listener at 10,000 / at 1,000 (goal at most 1.3)", "BM_TouchDispatch/10000", 10000,
          "BM_TouchDispatch/1000", 1000);
    ratio("ratio tap ns per button at 10,000 / at 1,000 (goal at most 1.3)", "BM_TouchDispatchButtons/10000", 10000,
          "BM_TouchDispatchButtons/1000", 1000);
    if (auto t = reporter.time("BM_FrameTickActions/10000"))
        std::printf("frame tick ns per action at 10,000: %.1f\n", *t / kActions);
    ratio("ratio frame tick ns per action at 100,000 / at 10,000", "BM_FrameTickActions/100000", 100000,
          "BM_FrameTickActions/10000", 10000);
    ratio("ratio frame tick (10,000 moves) / bare loop moving the same 10,000 nodes", "BM_FrameTickActions/10000", 1,
          "BM_BaselineMoveNodes/10000", 1);
    // At 100,000 the nodes and entries (about 11 MB) share the cache with whatever else runs: the bare loop
    // over the same nodes, measured beside it, feels the same.
    ratio("ratio frame tick (100,000 moves) / bare loop moving the same 100,000 nodes", "BM_FrameTickActions/100000", 1,
          "BM_BaselineMoveNodes/100000", 1);
    ratio("ratio bare loop moving nodes, ns per node at 100,000 / at 10,000", "BM_BaselineMoveNodes/100000", 100000,
          "BM_BaselineMoveNodes/10000", 10000);
    const char* kinds[] = {"rotation", "scale", "fade"};
    for (int k = 0; k < 3; ++k)
        if (auto t = reporter.time("BM_FrameTickGeneralActions/10000/" + std::to_string(k)))
            std::printf("frame tick ns per %s (stepped as data) at 10,000: %.1f\n", kinds[k], *t / kActions);
    ratio("ratio frame tick ns per rotation at 100,000 / at 10,000", "BM_FrameTickGeneralActions/100000/0", 100000,
          "BM_FrameTickGeneralActions/10000/0", 10000);
    ratio("ratio frame tick (10,000 rotations) / (10,000 moves)", "BM_FrameTickGeneralActions/10000/0", 1,
          "BM_FrameTickActions/10000", 1);
    if (auto t = reporter.time("BM_FrameTickVirtualActions/10000"))
        std::printf("frame tick ns per action stepped through its virtual functions (an eased rotation) at "
                    "10,000: %.1f\n",
                    *t / kActions);
    ratio("ratio frame tick ns per eased rotation at 100,000 / at 10,000", "BM_FrameTickVirtualActions/100000", 100000,
          "BM_FrameTickVirtualActions/10000", 10000);
    ratio("ratio frame tick (10,000 actions) / loop over 10,000 floats", "BM_FrameTickActions/10000", 1,
          "BM_Baseline10000Floats", 1);
    benchmark::Shutdown();
    return 0;
}

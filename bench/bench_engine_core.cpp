// Engine core costs: touch dispatch over 1,000 and 10,000 listeners (against direct callbacks and a naive
// hit-test loop) and a frame tick with 10,000 and 100,000 running actions, each printed as a ratio of medians
// measured in the same run.
#include "CountingAllocator.h"

#include "engine/Engine.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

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

// A button's own test: the point in node space within the content rectangle.
bool insideContent(const Node& n, Vec2 world) {
    const Vec2 p = n.convertToNodeSpace(world);
    const Size& s = n.getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

// Nodes in a tree of panels of 100 buttons. `buttons` off: each listener is asked and does not claim, so
// every touch calls all of them. On: each button lies where the naive loop's rectangle does, promises to
// claim only inside and tests the touch as a button does (without claiming, so every touch is the same).
void touchScene(int listeners, bool buttons, int& asked) {
    freshDirector();
    auto d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene);
    int made = 0;
    for (int p = 0; p < listeners / 100; ++p) {
        auto panel = Node::create();
        scene->addChild(panel, p);
        for (int i = 0; i < 100; ++i, ++made) {
            auto button = Node::create();
            panel->addChild(button, buttons ? 0 : i % 3 - 1);
            auto l = EventListenerTouchOneByOne::create();
            if (buttons) {
                const Rect box = buttonBox(made);
                button->setPosition(box.origin);
                button->setContentSize(box.size);
                l->setClaimsOnlyInside(true);
                l->onTouchBegan = [&asked, raw = button.get()](Touch* t) {
                    asked += insideContent(*raw, t->getLocation());
                    return false;
                };
            } else {
                l->onTouchBegan = [&asked](Touch*) {
                    ++asked;
                    return false;
                };
            }
            d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button.get());
        }
    }
    // The first touches make the order and the boxes.
    d->touchBegan({10, 10});
    d->touchBegan({10, 10});
}

void runTouches(benchmark::State& state) {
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

void BM_TouchDispatch(benchmark::State& state) {
    int asked = 0;
    touchScene(int(state.range(0)), false, asked);
    runTouches(state);
}
BENCHMARK(BM_TouchDispatch)->Arg(kListeners)->Arg(10 * kListeners);

// The same touch over buttons that promised to claim only inside: the dispatcher tests their boxes.
void BM_TouchDispatchButtons(benchmark::State& state) {
    int asked = 0;
    touchScene(int(state.range(0)), true, asked);
    runTouches(state);
    if (asked == 0) state.SkipWithError("the bottom button was never asked");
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
    for (auto _ : state) d->stepFrame();
    state.SetItemsProcessed(state.iterations() * actions);
    freshDirector();
}
BENCHMARK(BM_FrameTickActions)->Arg(kActions)->Arg(10 * kActions);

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
    ratio("ratio touch dispatch (1,000 listeners) / 1,000 direct callbacks", "BM_TouchDispatch/1000", 1,
          "BM_Baseline1000Callbacks", 1);
    ratio("ratio touch dispatch (1,000 listeners) / naive hit-test of 1,000 rectangles", "BM_TouchDispatch/1000", 1,
          "BM_BaselineNaiveHitTest1000", 1);
    ratio("ratio touch dispatch (1,000 buttons promising to claim only inside) / naive hit-test of 1,000 rectangles",
          "BM_TouchDispatchButtons/1000", 1, "BM_BaselineNaiveHitTest1000", 1);
    ratio("ratio touch ns per listener at 10,000 / at 1,000", "BM_TouchDispatch/10000", 10000, "BM_TouchDispatch/1000",
          1000);
    ratio("ratio touch ns per button at 10,000 / at 1,000", "BM_TouchDispatchButtons/10000", 10000,
          "BM_TouchDispatchButtons/1000", 1000);
    if (auto t = reporter.time("BM_FrameTickActions/10000"))
        std::printf("frame tick ns per action at 10,000: %.1f\n", *t / kActions);
    ratio("ratio frame tick ns per action at 100,000 / at 10,000", "BM_FrameTickActions/100000", 100000,
          "BM_FrameTickActions/10000", 10000);
    ratio("ratio frame tick (10,000 actions) / loop over 10,000 floats", "BM_FrameTickActions/10000", 1,
          "BM_Baseline10000Floats", 1);
    benchmark::Shutdown();
    return 0;
}

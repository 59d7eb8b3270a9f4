// What a guide step costs: a 1280x800 frame of a background and 200 sprites drawn with one guide step on it
// (veil with corner marks, ring, arrow, bubble) against the same frame without it; a tap that passes the
// highlight mask and a guide layer's listener before it reaches the native control, against a tap on the
// bare control; and a tap on the barracks upgrade guide's loop step that does not advance (its mask, its listener
// asking the native game whether the barracks is to be upgraded further, the tap passed through to the upgrade
// window's button) against the guided tap through the same guide's mask and a bare pass-through listener to the
// same button in the same city. The ratios are measured in the same run and printed at the end (targets 1.5, 2
// and 1.2). The loop tap is also set against the guided tap over the sprite frame, for reference only: that scene
// is shallower and its control only counts, where the city's button hit-tests the touch's start and end inside
// its scaled window and records the tap.
#include "Main.h"
#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"
#include "ui/novice/NoviceGuider.h"
#include "ui/weaknovice/NoviceUpgradeArmyAndBuild.h"
#include "ui/weaknovice/StepMachine.h"

#include "driver/Driver.h"
#include "driver/GuideWalk.h"
#include "native/NativeHost.h"

#include "sim/NativeGame.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr int W = 1280, H = 800, SPRITES = 200;
const Rect kTarget(560, 360, 160, 80);

std::shared_ptr<engine::Scene> frameScene() {
    Image bg(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bg.setPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    Image sp(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t a = d < 28 ? 255 : d < 32 ? uint8_t((32 - d) * 64) : 0;
            sp.setPixel(x, y, {uint8_t(200 - x), uint8_t(3 * y), 90, a});
        }
    auto bgTex = std::make_shared<Texture2D>(std::move(bg));
    auto spTex = std::make_shared<Texture2D>(std::move(sp));
    auto root = engine::Scene::create();
    auto back = Sprite::createWithTexture(bgTex);
    back->setPosition(W / 2.f, H / 2.f);
    root->addChild(back);
    for (int i = 0; i < SPRITES; ++i) {
        auto s = Sprite::createWithTexture(spTex);
        s->setPosition(float((i * 97) % (W - 64)) + 32, float((i * 53) % (H - 64)) + 32);
        if (i % 4 == 0) s->setRotation(float(i) * 5.7f);
        root->addChild(s);
    }
    return root;
}

// One guide step's marks on a guide layer, as a feature guide draws them.
std::shared_ptr<Layer> guideStep() {
    auto guide = Layer::create();
    guide->addChild(HighLightMask::create(kTarget, true));
    auto ring = NoviceCircle::create(NoviceCircle::CircleType::AROUND0, kTarget.size.width, kTarget.size.height);
    ring->setPosition(kTarget.getMidX(), kTarget.getMidY());
    guide->addChild(ring);
    auto arrow = NoviceArrow::create(NoviceArrow::DIRECTION::DOWN);
    arrow->setPosition(kTarget.getMidX(), kTarget.getMaxY() + 80);
    guide->addChild(arrow);
    auto bubble = NoviceGuider::create(NoviceGuider::DIRECTION::LEFT_UP);
    bubble->loadContent("{text[fc:60,30,10][fs:22]}Tap the button to go on.{/text}");
    guide->addChild(bubble);
    return guide;
}

void frame(benchmark::State& state, bool withStep) {
    sim::NativeGame game; // the native side makes the bubble's rich text; its window is 1280 x 800
    Director* director = Director::getInstance();
    director->setRenderEnabled(true);
    auto root = frameScene();
    if (withStep) root->addChild(guideStep());
    director->runWithScene(root);
    director->stepFrame();
    for (auto _ : state) {
        director->renderFrame();
        benchmark::DoNotOptimize(director->getRenderer().frameBuffer().data());
        benchmark::ClobberMemory();
    }
    Director::reset();
}
void BM_Frame1280x800(benchmark::State& state) { frame(state, false); }
void BM_Frame1280x800WithGuideStep(benchmark::State& state) { frame(state, true); }
BENCHMARK(BM_Frame1280x800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame1280x800WithGuideStep)->Unit(benchmark::kMillisecond);

//   scene
//   ├── control   the native control under the target: claims a touch inside it, counts a tap on its end
//   └── guide     (through only) its listener passes the advancing tap on, as a pass-through step does
//       └── mask  the highlight rectangle over the control; its callback runs
void tap(benchmark::State& state, bool throughGuide) {
    sim::NativeGame game;
    Director* director = Director::getInstance();
    director->setRenderEnabled(false);
    auto root = frameScene();
    auto control = LayerColor::create(Color4B{200, 150, 40, 255}, kTarget.size.width, kTarget.size.height);
    control->setPosition(kTarget.origin);
    int64_t taps = 0;
    Node* c = control.get();
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [c](Touch* t) {
        Vec2 p = c->convertToNodeSpace(t->getLocation());
        return Rect(0, 0, c->getContentSize().width, c->getContentSize().height).containsPoint(p);
    };
    l->onTouchEnded = [&taps](Touch*) { ++taps; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, c);
    root->addChild(control);
    int64_t callbacks = 0;
    if (throughGuide) {
        auto guide = guideStep();
        auto g = EventListenerTouchOneByOne::create();
        g->setSwallowTouches(true);
        g->onTouchBegan = [](Touch*) { return false; };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(g, guide.get());
        auto mask = std::static_pointer_cast<HighLightMask>(guide->getChildren().front());
        mask->setTouchCallback([&callbacks] { ++callbacks; });
        root->addChild(guide);
    }
    director->runWithScene(root);
    director->stepFrame();
    const Vec2 p(kTarget.getMidX(), kTarget.getMidY());
    for (auto _ : state) {
        auto r = director->tap(p);
        benchmark::DoNotOptimize(r);
    }
    if (taps != int64_t(state.iterations()) || (throughGuide && callbacks != taps))
        state.SkipWithError("a tap did not reach the control");
    Director::reset();
}
void BM_TapBareControl(benchmark::State& state) { tap(state, false); }
void BM_TapThroughMaskAndGuide(benchmark::State& state) { tap(state, true); }
BENCHMARK(BM_TapBareControl);
BENCHMARK(BM_TapThroughMaskAndGuide);

// The simulated game's answers without its call log, as a native bridge answers.
class QuietHost : public native::NativeHost {
public:
    explicit QuietHost(sim::NativeGame& game) : game_(game) {}
    native::BridgeValue callBridge(ScriptFunType id, const native::BridgeArgs& args) override {
        return game_.nativeAnswer(id, args);
    }
    void checkWithDownloadWindow(const std::vector<std::string>& p, std::function<void(bool)> done) override {
        game_.checkWithDownloadWindow(p, std::move(done));
    }
    void playDrama(int id, std::function<void(int)> cb) override { game_.playDrama(id, std::move(cb)); }
    void map_pauseAllMonster() override {}
    void map_resumeAllMonster() override {}
    void map_removeNpc(int) override {}
    void map_setNpcFollow(int) override {}
    void game_pause() override {}
    void game_resume() override {}

private:
    sim::NativeGame& game_;
};

// The VIP gift's guide played up to its barracks loop (step 6) in the simulated main city: its marks stand over the
// upgrade window's button, which the native game keeps upgrading (it answers yes to every question). A tap in the
// middle of the button goes through the guide's mask and listener to the native button.
//   loop rule: the guide's own listener, as the guide runs: the step-6 tap rule asks the native game whether the
//              barracks is to be upgraded further (a bridge round trip), hears yes, stays and passes the tap on.
//   guided tap: the same scene, guide and marks, with the guide's listener a bare pass-through (the framework's
//              guided tap: mask, listener, control), so that the ratio shows what the loop rule adds to a tap.
void loopStepTap(benchmark::State& state, bool loopRule) {
    sim::NativeGame game;
    Director* director = Director::getInstance();
    director->setRenderEnabled(false);
    if (!game.launch(&Main::startup)) {
        state.SkipWithError("the layer did not start");
        return;
    }
    int step = 0;
    StepMachine::setStepObserver([&step](const steps::StepRecord& r) { step = r.step; });
    {
        driver::Driver d(game);
        game.enterMainCity();
        d.step(2);
        game.setFlag(sim::NativeFlag::BARRACK_CAN_UPGRADE_FURTHER, true);
        game.receiveVipGift();
        driver::walkGuideRequest(d, {}, [&step] { return step == 6; });
    }
    engine::NodePtr button = game.windowControl(WindowsType::WINDOWS_UPGRADE, "upgrade");
    NoviceUpgradeArmyAndBuild* guide = nullptr;
    for (const auto& child : director->getRunningScene()->getChildren())
        if (auto* g = dynamic_cast<NoviceUpgradeArmyAndBuild*>(child.get())) guide = g;
    if (step != 6 || !button || !guide || !guide->mask) {
        state.SkipWithError("the guide did not reach its barracks loop");
        StepMachine::setStepObserver({});
        Director::reset();
        return;
    }
    if (!loopRule) guide->listener->onTouchBegan = [](Touch*) { return false; };
    const Size& size = button->getContentSize();
    const Vec2 p = button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    const size_t tapsBefore = game.tappedControls().size();
    QuietHost quiet(game);
    native::setHost(&quiet);
    for (auto _ : state) {
        auto r = director->tap(p);
        benchmark::DoNotOptimize(r);
    }
    native::setHost(&game);
    if (game.tappedControls().size() - tapsBefore != size_t(state.iterations()) || step != 6)
        state.SkipWithError("a tap did not reach the upgrade button, or the guide moved on");
    StepMachine::setStepObserver({});
    Director::reset();
}
void BM_TapLoopStepThatStays(benchmark::State& state) { loopStepTap(state, true); }
void BM_TapGuidedOnLoopStepScene(benchmark::State& state) { loopStepTap(state, false); }
BENCHMARK(BM_TapLoopStepThatStays);
BENCHMARK(BM_TapGuidedOnLoopStepScene);

} // namespace

int main(int argc, char** argv) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GL_RES_DIR);
    return runWithRatios(argc, argv, RatioReporter::Clock::REAL,
                         {{"BM_Frame1280x800WithGuideStep", "BM_Frame1280x800"},
                          {"BM_TapThroughMaskAndGuide", "BM_TapBareControl"},
                          {"BM_TapLoopStepThatStays", "BM_TapGuidedOnLoopStepScene"},
                          {"BM_TapLoopStepThatStays", "BM_TapThroughMaskAndGuide"}});
}

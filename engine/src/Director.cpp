// The director: owns the running scene, the scheduler, the action manager, the touch dispatcher and the
// renderer, and runs the frame loop that tests and apps drive.
#include "engine/Director.h"

#include "engine/Action.h"
#include "engine/Error.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include <cmath>
#include <ctime>
#include <map>

namespace engine {
namespace {
// Holds the one instance from the first getInstance() until reset(); a getInstance() after that
// builds a fresh director with nothing carried over.
Director* g_director = nullptr;
}

struct Director::Impl {
    // Declared first so that they outlive the scenes destroyed before them.
    Scheduler scheduler;
    ActionManager actions;
    EventDispatcher dispatcher;
    Renderer renderer;
    ScenePtr running;
    // Set by replaceScene() and taken by the next stepFrame(); null means that no switch is
    // pending.
    ScenePtr next;
    // Ordered by id, and ids only count up, so pollers run in the order they were added.
    std::map<PollerId, std::function<void()>> pollers;
    PollerId nextPoller = 0;
};

Director::Director() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
Director::~Director() = default;

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::instanceIfAny() { return g_director; }

void Director::reset() {
    Director* d = g_director;
    if (!d) return;
    // Let the running scene leave normally while everything still works, then tear down silently.
    if (ScenePtr scene = d->impl_->running) {
        scene->onExitTransitionStart();
        // Asked after onExitTransitionStart(), so a scene that is not running by then gets no
        // onExit(); cleanup() follows in either case.
        if (scene->isRunning()) {
            scene->onExit();
            if (scene->onExitCallback) guard(scene->onExitCallback);
        }
        scene->cleanup();
    }
    // Cleared before the scenes are released, so code that runs during their destruction gets null
    // from instanceIfAny() and not a director that is half gone.
    g_director = nullptr;
    d->impl_->running.reset();
    d->impl_->next.reset();
    delete d;
}

// The first scene enters at once, inside this call. With a scene already running the request goes
// to replaceScene() and waits for the next frame; the two methods call each other, but the test on
// `running` sends each case one way only.
void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) throw EngineError("runWithScene: the scene is null");
    if (impl_->running) {
        replaceScene(scene);
        return;
    }
    impl_->running = scene;
    scene->onEnter();
    if (scene->onEnterCallback) guard(scene->onEnterCallback);
    // The enter hooks may have stopped this scene or put another in its place, so the finish is
    // announced only if it is still the running one.
    if (impl_->running == scene && scene->isRunning()) scene->onEnterTransitionFinish();
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) throw EngineError("replaceScene: the scene is null");
    if (!impl_->running) {
        runWithScene(scene);
        return;
    }
    // A second request before the next frame overwrites the first, and the scene dropped that way
    // never enters.
    impl_->next = scene;
}

std::shared_ptr<Scene> Director::getRunningScene() const { return impl_->running; }

void Director::setWinSize(const Size& size) {
    winSize_ = size;
    if (impl_->running) impl_->running->setContentSize(size);
}

// One frame in fixed order: scene switch, pollers, scheduler, actions, drawing. Pausing holds back
// only the scheduler and the actions.
void Director::stepFrame() {
    Impl& im = *impl_;
    // A scene replacement asked for during the previous frame happens first.
    if (im.next) {
        ScenePtr old = im.running;
        // Emptied before any scene hook runs, so a replaceScene() called from a hook is kept for
        // the following frame and not wiped by this switch.
        ScenePtr incoming = std::move(im.next);
        im.next.reset();
        // Replacing a running scene with itself does nothing: the exit is skipped here and the
        // enter by the isRunning() test below.
        if (old && old != incoming) {
            old->onExitTransitionStart();
            if (old->isRunning()) {
                old->onExit();
                if (old->onExitCallback) guard(old->onExitCallback);
            }
            old->cleanup();
        }
        // Set before onEnter(), so hooks that ask for the running scene already see the incoming
        // one.
        im.running = incoming;
        if (!incoming->isRunning()) {
            incoming->onEnter();
            if (incoming->onEnterCallback) guard(incoming->onEnterCallback);
            if (im.running == incoming && incoming->isRunning()) incoming->onEnterTransitionFinish();
        }
    }
    // Pollers may remove themselves or others: walk a snapshot of ids.
    std::vector<PollerId> ids;
    ids.reserve(im.pollers.size());
    for (auto& [id, fn] : im.pollers) ids.push_back(id);
    for (PollerId id : ids) {
        // Looked up afresh, so a poller removed by an earlier one is skipped; one added during the
        // walk first runs in the next frame.
        auto it = im.pollers.find(id);
        if (it == im.pollers.end()) continue;
        // A copy, because a poller that removes itself destroys the function stored in the map
        // while it is still executing.
        auto fn = it->second;
        guard(fn);
    }
    if (!paused_) {
        // The step is the configured interval, not measured time, so the same number of frames
        // passes on the same total time however long they took.
        float dt = static_cast<float>(interval_);
        im.scheduler.update(dt);
        im.actions.update(dt);
    }
    ++frames_;
    if (renderEnabled_) renderFrame();
}

void Director::advance(double seconds) {
    // With an interval of 1/60, 1.0 second gives 60 frames, while 0.001 rounds to 0 and is raised
    // to 1. An interval of zero or less also gives one frame.
    long frames = interval_ > 0 ? std::lround(seconds / interval_) : 1;
    if (frames < 1) frames = 1;
    for (long i = 0; i < frames; ++i) stepFrame();
}

Director::PollerId Director::addFramePoller(std::function<void()> poller) {
    PollerId id = ++impl_->nextPoller;
    impl_->pollers.emplace(id, std::move(poller));
    return id;
}

void Director::removeFramePoller(PollerId id) { impl_->pollers.erase(id); }

int64_t Director::now() const {
    if (clock_) return clock_();
    return static_cast<int64_t>(std::time(nullptr));
}

Scheduler& Director::getScheduler() { return impl_->scheduler; }
ActionManager& Director::getActionManager() { return impl_->actions; }
EventDispatcher& Director::getEventDispatcher() { return impl_->dispatcher; }
Renderer& Director::getRenderer() { return impl_->renderer; }

void Director::renderFrame() {
    Renderer& r = impl_->renderer;
    r.resize(static_cast<int>(std::lround(winSize_.width)), static_cast<int>(std::lround(winSize_.height)));
    r.clear({0, 0, 0, 255});
    r.beginQueue();
    if (ScenePtr scene = impl_->running) {
        guardCall([&] { scene->visit(r, AffineTransform::identity()); });
    }
    r.flushQueue();
}

// Draws afresh, so it works with rendering switched off; nothing is updated and the frame count
// stays.
void Director::saveFrame(const std::string& pngPath) {
    renderFrame();
    // The screen shows the colours; the alpha that blending leaves in the frame buffer is not saved.
    impl_->renderer.frameBuffer().saveSnapshotPNG(pngPath, true);
}

EventDispatcher::Result Director::touchBegan(Vec2 p, int id) {
    return impl_->dispatcher.dispatchTouch(TouchPhase::BEGAN, id, p);
}
EventDispatcher::Result Director::touchMoved(Vec2 p, int id) {
    return impl_->dispatcher.dispatchTouch(TouchPhase::MOVED, id, p);
}
EventDispatcher::Result Director::touchEnded(Vec2 p, int id) {
    return impl_->dispatcher.dispatchTouch(TouchPhase::ENDED, id, p);
}
EventDispatcher::Result Director::touchCancelled(Vec2 p, int id) {
    return impl_->dispatcher.dispatchTouch(TouchPhase::CANCELLED, id, p);
}

EventDispatcher::Result Director::tap(Vec2 p, int id) {
    auto began = touchBegan(p, id);
    touchEnded(p, id);
    // The began result tells who claimed the touch. The end is sent regardless; if nobody claimed,
    // the dispatcher finds no active touch and does nothing.
    return began;
}

} // namespace engine

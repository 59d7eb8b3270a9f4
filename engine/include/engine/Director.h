// The director: running scene, window size, frame loop driven by tests and apps, pause/resume, wall clock.
#pragma once

#include "engine/EventDispatcher.h"
#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class Renderer;
class Image;

class Director {
public:
    static Director* getInstance();
    // The director if one exists, without creating it (used by node destructors).
    static Director* instanceIfAny();
    // Tears down the scene, caches' users and services; a fresh director for the next use.
    static void reset();

    // Makes the scene the running one at once (with a scene already running it is a replaceScene).
    void runWithScene(const std::shared_ptr<Scene>& scene);
    // Switches at the start of the next frame: the old scene exits and is cleaned up, the new one enters.
    void replaceScene(const std::shared_ptr<Scene>& scene);
    std::shared_ptr<Scene> getRunningScene() const;

    Size getWinSize() const { return winSize_; }
    void setWinSize(const Size& size);

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // Pausing stops timers and actions; touches still arrive.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // One frame: a pending scene switch, pollers (network, HTTP), scheduler and actions (unless paused), draw.
    void stepFrame();
    // Runs as many frames of the animation interval as fit in `seconds` (at least one).
    void advance(double seconds);
    uint64_t getFrameCount() const { return frames_; }
    // Drawing can be skipped in tests that look at no pixels.
    void setRenderEnabled(bool on) { renderEnabled_ = on; }

    // I/O pollers run once at the start of every frame, also while paused.
    using PollerId = uint64_t;
    PollerId addFramePoller(std::function<void()> poller);
    void removeFramePoller(PollerId id);

    // Wall clock in whole seconds since the epoch; injectable for tests.
    int64_t now() const;
    void setWallClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();
    Renderer& getRenderer();

    // Draws the running scene now; saveFrame then saves the frame as the screen shows it (opaque).
    void renderFrame();
    void saveFrame(const std::string& pngPath);

    // Test injection of touches at window points (the point is in window coordinates, origin bottom-left).
    EventDispatcher::Result touchBegan(Vec2 p, int id = 0);
    EventDispatcher::Result touchMoved(Vec2 p, int id = 0);
    EventDispatcher::Result touchEnded(Vec2 p, int id = 0);
    EventDispatcher::Result touchCancelled(Vec2 p, int id = 0);
    // Began then ended at one point.
    EventDispatcher::Result tap(Vec2 p, int id = 0);

    ~Director();

private:
    Director();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size winSize_{960, 640};
    double interval_ = 1.0 / 60.0;
    bool displayStats_ = true;
    bool paused_ = false;
    bool renderEnabled_ = true;
    uint64_t frames_ = 0;
    std::function<int64_t()> clock_;
};

} // namespace engine

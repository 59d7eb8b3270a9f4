// Scheduler on the driven clock: delays, repeats, zero delay, cancellation from inside, node binding,
// pausing with the node and with the director, and errors routed through the guard.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Each test gets a running, empty scene and moves time itself through advance() or stepFrame(), in
// steps of 1/60 s, so run counts are exact.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setRenderEnabled(false);
        d->setAnimationInterval(1.0 / 60);
        scene = Scene::create();
        d->runWithScene(scene);
    }
    // The director is shared by the whole process, so entries or a pause left by one test would
    // reach the next. The pointer d must not be used after this.
    void TearDown() override { Director::reset(); }
    Scheduler& sched() { return d->getScheduler(); }
    Director* d = nullptr;
    ScenePtr scene;
};

} // namespace

TEST_F(SchedulerTest, DelaysIntervalsAndRepeatCounts) {
    struct Case {
        const char* name;
        float interval;
        // Counts the runs after the first one, so 2 means three runs in all.
        unsigned repeat;
        float delay;
        double advance;
        int expected;
    };
    // Times are picked on frame edges: 59/60 s is one frame short of the 1 s delay. With a delay
    // of 1 and an interval of 0.5, runs fall at 1.0, 1.5 and 2.0 s, so the delay ends in a run,
    // not in the start of an interval. The 300 s case takes 18000 steps, enough for rounding drift
    // in the summed time to lose a run.
    const Case cases[] = {
        {"one-shot before its delay", 0.f, 0, 1.f, 59.0 / 60, 0},
        {"one-shot at its delay", 0.f, 0, 1.f, 1.0, 1},
        {"one-shot long after", 0.f, 0, 1.f, 5.0, 1},
        {"repeat 2 runs three times", 0.1f, 2, 0.f, 2.0, 3},
        {"every 0.1 s for 1 s", 0.1f, Scheduler::REPEAT_FOREVER, 0.f, 1.0, 10},
        {"every frame", 0.f, Scheduler::REPEAT_FOREVER, 0.f, 0.5, 30},
        {"delay then interval", 0.5f, Scheduler::REPEAT_FOREVER, 1.f, 2.0, 3},
        {"1 s tick over 300 s", 1.f, Scheduler::REPEAT_FOREVER, 0.f, 300.0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        ScheduleId id = sched().schedule([&](float) { ++runs; }, nullptr, c.interval, c.repeat, c.delay);
        d->advance(c.advance);
        EXPECT_EQ(runs, c.expected);
        // The callback holds a reference to this iteration's runs, so a repeating entry must go
        // before the next case. For a one-shot that has already run, the id is no longer scheduled
        // and the call has nothing to cancel.
        sched().unschedule(id);
    }
}

TEST_F(SchedulerTest, ZeroDelayRunsOnTheNextTickNotTheCurrentOne) {
    std::vector<std::string> log;
    sched().scheduleOnce([&](float) { log.push_back("zero"); }, nullptr, 0.f);
    EXPECT_TRUE(log.empty());
    d->stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));

    // Entries added by a callback first run on a later tick, even with zero delay.
    log.clear();
    sched().scheduleOnce(
        [&](float) {
            log.push_back("outer");
            sched().scheduleOnce([&](float) { log.push_back("inner"); }, nullptr, 0.f);
            // A negative delay counts as zero: it runs on the next tick, after "inner", which was
            // added first.
            sched().scheduleOnce([&](float) { log.push_back("negative"); }, nullptr, -1.f);
        },
        nullptr, 0.f);
    d->stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    d->stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "negative"}));
    d->advance(1.0);
    EXPECT_EQ(log.size(), 3u);
    // Finished one-shots leave the scheduler, so nothing is left to run or to hold memory.
    EXPECT_EQ(sched().entryCount(), 0u);
}

TEST_F(SchedulerTest, CancelFromInsideCallbacks) {
    // A countdown that cancels itself at 0, and a callback that cancels a later entry of the same tick.
    int count = 3, ticks = 0, victimRuns = 0;
    // Declared ahead of the lambdas, which capture them by reference and read the ids only when
    // they run, after schedule() has filled them in.
    ScheduleId countdown = 0, victim = 0;
    countdown = sched().schedule(
        [&](float) {
            ++ticks;
            if (--count == 0) sched().unschedule(countdown);
        },
        nullptr, 1.f);
    // Added before the victim so that it runs first. The victim is due in that same tick and must
    // still be skipped.
    sched().schedule([&](float) { sched().unschedule(victim); }, nullptr, 0.f, 0, 0.f);
    victim = sched().schedule([&](float) { ++victimRuns; }, nullptr, 0.f);
    d->advance(10.0);
    // Runs at 1, 2 and 3 s bring count from 3 to 0; without the cancellation, 10 s would give ten.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(sched().isScheduled(countdown));
    EXPECT_EQ(victimRuns, 0);
}

TEST_F(SchedulerTest, NodeBoundEntriesGoWithTheirNodeGlobalOnesStay) {
    int bound = 0, global = 0;
    auto node = Node::create();
    scene->addChild(node);
    node->scheduleOnce([&](float) { ++bound; }, 0.5f);
    ScheduleId survivor = sched().scheduleOnce([&](float) { ++global; }, nullptr, 0.5f);
    node->removeFromParent(); // clean-up drops the node's timers
    // The scene has let go already, so this drops the test's last reference to the node.
    node.reset();
    d->advance(1.0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(global, 1);
    EXPECT_FALSE(sched().isScheduled(survivor));

    // Destroyed without clean-up: the entry is dropped too, and it never kept the node alive.
    auto loose = Node::create();
    NodeObserverPtr obs = loose->getObserver();
    // With the final false the entry runs although loose never enters a scene. The target is a raw
    // pointer, so the scheduler has to notice by itself when the node dies.
    sched().schedule([&](float) { ++bound; }, loose.get(), 0.f, Scheduler::REPEAT_FOREVER, 0.f, false);
    d->stepFrame();
    EXPECT_EQ(bound, 1);
    loose.reset();
    // The observer can tell that the node is gone without keeping it alive. Had the scheduler held
    // a reference, the node would still exist here.
    EXPECT_FALSE(obs->isExist());
    d->advance(1.0);
    EXPECT_EQ(bound, 1);
}

TEST_F(SchedulerTest, NodeTimersRunOnlyWhileTheNodeRunsAndIsNotPaused) {
    int runs = 0;
    auto node = Node::create();
    node->schedule([&](float) { ++runs; }, 0.f);
    d->advance(0.1);
    EXPECT_EQ(runs, 0); // never entered
    scene->addChild(node);
    d->stepFrame();
    EXPECT_EQ(runs, 1);
    node->pause();
    d->advance(0.1);
    EXPECT_EQ(runs, 1);
    node->resume();
    d->stepFrame();
    EXPECT_EQ(runs, 2);
    // Without clean-up the timer is kept but stands still, so adding the node again continues it
    // with no new schedule() call.
    node->removeFromParentAndCleanup(false);
    d->advance(0.1);
    EXPECT_EQ(runs, 2);
    scene->addChild(node);
    d->stepFrame();
    EXPECT_EQ(runs, 3);
    // Through the scheduler directly, with the node as target.
    int direct = 0;
    auto offScene = Node::create();
    // A one-shot whose node is not running is held back, not used up: it misses this tick and
    // fires once the node has entered the scene.
    sched().scheduleOnce([&](float) { ++direct; }, offScene.get(), 0.f);
    d->stepFrame();
    EXPECT_EQ(direct, 0);
    scene->addChild(offScene);
    d->stepFrame();
    EXPECT_EQ(direct, 1);
}

TEST_F(SchedulerTest, DirectorPauseStopsTimersAndActionsButNotTouches) {
    int runs = 0, touches = 0;
    auto node = Node::create();
    node->setContentSize({100, 100});
    scene->addChild(node);
    node->schedule([&](float) { ++runs; }, 0.f);
    node->runAction(MoveBy(1.f, {60, 0}));
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        ++touches;
        return true;
    };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node.get());
    d->pause();
    // Unpaused, this second would give 60 timer runs and finish the move at x = 60.
    d->advance(1.0);
    d->tap({10, 10});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(touches, 1);
    d->resume();
    d->advance(0.5);
    // Paused time is not made up afterwards: 0.5 s gives 30 frames and half of the 60-unit move.
    EXPECT_EQ(runs, 30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
}

TEST_F(SchedulerTest, ErrorsInCallbacksGoToTheHandlerAndTheLoopGoesOn) {
    std::vector<std::string> messages;
    setErrorHandler([&](const std::string& m, const std::string&) { messages.push_back(m); });
    int after = 0;
    // Scheduled ahead of the counting entry, so after == 1 shows that the same tick went on past
    // the exception.
    sched().scheduleOnce([](float) { throw EngineError("timer broke"); }, nullptr, 0.f);
    sched().scheduleOnce([&](float) { ++after; }, nullptr, 0.f);
    d->stepFrame();
    EXPECT_EQ(messages, (std::vector<std::string>{"timer broke"}));
    EXPECT_EQ(after, 1);
    // The handler refers to the local messages, so it must be taken out before the test returns.
    setErrorHandler(nullptr);
}

TEST_F(SchedulerTest, ACallbackMayDropTheLastReferenceToItsNode) {
    // The timer removes its own node from the scene; the scheduler holds it until the call returns.
    auto node = Node::create();
    NodeObserverPtr obs = node->getObserver();
    scene->addChild(node);
    Node* raw = node.get();
    int runs = 0;
    // The lambda takes a raw pointer because a shared one would have the node's own timer keep the
    // node alive. Removing the node also cancels this very entry while it runs, so the callback
    // and its captures must last until it returns.
    node->schedule(
        [&, raw](float) {
            ++runs;
            raw->removeFromParent();
            EXPECT_EQ(raw->getParent(), nullptr); // still alive here
        },
        0.f);
    // From here on the scene holds the node, and the callback's removal ends that too.
    node.reset();
    d->advance(0.5);
    // With a zero interval, 0.5 s would give 30 runs if the removal had not cancelled the timer.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(obs->isExist());
    EXPECT_EQ(sched().entryCount(), 0u);
}

TEST_F(SchedulerTest, ResetLetsTheRunningSceneLeave) {
    int exits = 0;
    auto node = Node::create();
    node->onExitCallback = [&] { ++exits; };
    scene->addChild(node);
    node->schedule([](float) {}, 1.f);
    // The local node reference outlives the director, so its state can still be read below.
    // TearDown() calls reset() once more, on the new director made by getInstance(), and d is
    // stale from here on.
    Director::reset();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(node->isRunning());
    // A fresh director starts empty.
    EXPECT_EQ(Director::getInstance()->getScheduler().entryCount(), 0u);
    // The pending 1 s timer and the old scene must not carry over into the new instance.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

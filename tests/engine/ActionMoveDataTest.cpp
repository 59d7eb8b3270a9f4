// Plain moves, alone or repeated for ever, step as data in the action manager: they must land where the same
// actions stepped through their own functions land, bit for bit, and anyone who looks at such an action (its
// clock, a stop, a step of its own) must find it as it would be, and find it still stepping right afterwards.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.f / 60.f;

class ActionMoveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setRenderEnabled(false);
        d->setAnimationInterval(1.0 / 60);
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override { Director::reset(); }

    NodePtr placed(Vec2 at) {
        auto n = Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }

    Director* d = nullptr;
    ScenePtr scene;
};

// The reference: the same action stepped by hand through its own functions, as the manager steps the others.
struct Reference {
    Reference(ActionPtr a, Vec2 at) : action(std::move(a)), node(Node::create()) {
        node->setPosition(at);
        action->startWithTarget(node.get());
    }
    // One frame; false once the action is over.
    bool frame(float dt) {
        if (done) return false;
        done = action->tick(dt);
        if (done) action->stop();
        return !done;
    }
    ActionPtr action;
    NodePtr node;
    bool done = false;
};

} // namespace

TEST_F(ActionMoveDataTest, MovesLandWhereTheirOwnStepsPutThemFrameByFrame) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        float dt;
    };
    // Durations that end between frames, on a frame, in no time; dt that does not add up to them exactly.
    const std::vector<Case> cases = {
        {"MoveBy",
         [] {
             return MoveBy(0.7f, {13.f, -5.f});
         },
         kDt},
        {"MoveTo",
         [] {
             return MoveTo(0.45f, {-40.f, 22.5f});
         },
         kDt},
        {"MoveBy in no time",
         [] {
             return MoveBy(0.f, {3.f, 4.f});
         },
         kDt},
        {"MoveBy for ever",
         [] {
             return RepeatForever(MoveBy(0.3f, {1.f, 0.25f}));
         },
         kDt},
        {"MoveTo for ever",
         [] {
             return RepeatForever(MoveTo(0.25f, {100.f, -3.f}));
         },
         kDt},
        {"MoveBy for ever, a frame a round",
         [] {
             return RepeatForever(MoveBy(kDt, {0.1f, 0.f}));
         },
         kDt},
        {"MoveBy for ever in no time",
         [] {
             return RepeatForever(MoveBy(0.f, {1.f, 1.f}));
         },
         kDt},
        {"MoveBy for ever, uneven frames",
         [] {
             return RepeatForever(MoveBy(0.5f, {7.f, 3.f}));
         },
         0.0371f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d->setAnimationInterval(c.dt);
        const Vec2 at{5.5f, -2.25f};
        auto node = placed(at);
        auto action = c.make();
        node->runAction(action);
        Reference ref(c.make(), at);
        for (int f = 0; f < 200; ++f) {
            d->stepFrame();
            const bool running = ref.frame(c.dt);
            ASSERT_EQ(node->getPositionX(), ref.node->getPositionX()) << "frame " << f;
            ASSERT_EQ(node->getPositionY(), ref.node->getPositionY()) << "frame " << f;
            ASSERT_EQ(node->getNumberOfRunningActions(), running ? 1u : 0u) << "frame " << f;
        }
        node->removeFromParent();
    }
}

TEST_F(ActionMoveDataTest, LookingAtAMovingActionFindsItsStateAndItKeepsMoving) {
    struct Row {
        const char* what;
        // Done to the running action (and the reference) between two frames.
        std::function<void(Action& a, Node& n)> look;
    };
    const std::vector<Row> rows = {
        {"its clock", [](Action& a, Node&) { (void)static_cast<ActionInterval&>(a).getElapsed(); }},
        {"whether it is done", [](Action& a, Node&) { (void)a.isDone(); }},
        {"a step of its own", [](Action& a, Node&) { a.step(0.05f); }},
        {"an update of its own", [](Action& a, Node&) { static_cast<FiniteTimeAction&>(a).update(0.25f); }},
        {"a start over", [](Action& a, Node& n) { a.startWithTarget(&n); }},
        {"a stop of its own", [](Action& a, Node&) { a.stop(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto node = placed({0, 0});
        auto action = MoveBy(1.f, {60.f, 30.f});
        node->runAction(action);
        Reference ref(MoveBy(1.f, {60.f, 30.f}), {0, 0});
        auto frames = [&](int n) {
            for (int f = 0; f < n; ++f) {
                d->stepFrame();
                ref.frame(kDt);
                ASSERT_EQ(node->getPosition(), ref.node->getPosition());
            }
        };
        frames(20);
        row.look(*action, *node);
        row.look(*ref.action, *ref.node);
        EXPECT_EQ(static_cast<ActionInterval&>(*action).getElapsed(),
                  static_cast<ActionInterval&>(*ref.action).getElapsed());
        EXPECT_EQ(node->getPosition(), ref.node->getPosition());
        frames(20);
        EXPECT_EQ(static_cast<ActionInterval&>(*action).getElapsed(),
                  static_cast<ActionInterval&>(*ref.action).getElapsed());
        node->removeFromParent();
    }
}

TEST_F(ActionMoveDataTest, AMoveRepeatedForEverIsFoundThroughItsPartToo) {
    // The part of a repeat is the caller's own object: reading its clock mid-round finds the round's time.
    auto node = placed({0, 0});
    auto part = MoveBy(0.5f, {10.f, 0.f});
    node->runAction(RepeatForever(part));
    Reference ref(RepeatForever(MoveBy(0.5f, {10.f, 0.f})), {0, 0});
    for (int f = 0; f < 40; ++f) {
        d->stepFrame();
        ref.frame(kDt);
    }
    auto* refPart = static_cast<const ActionInterval*>(ref.action->getPart());
    EXPECT_EQ(static_cast<ActionInterval&>(*part).getElapsed(), refPart->getElapsed());
    for (int f = 0; f < 40; ++f) {
        d->stepFrame();
        ref.frame(kDt);
    }
    EXPECT_EQ(node->getPosition(), ref.node->getPosition());
    EXPECT_EQ(static_cast<ActionInterval&>(*part).getElapsed(), refPart->getElapsed());
}

TEST_F(ActionMoveDataTest, AMoveStoppedOrOutlivingItsManagerKeepsItsStateAndRunsAgain) {
    auto node = Node::create(), other = Node::create();
    auto move = MoveBy(1.f, {60.f, 0.f});
    auto forever = RepeatForever(MoveBy(0.25f, {4.f, 0.f}));
    {
        ActionManager manager;
        manager.addAction(move, node.get(), false);
        manager.addAction(forever, other.get(), false);
        for (int f = 0; f < 30; ++f) manager.update(kDt);
        manager.removeAction(forever.get());
        for (int f = 0; f < 6; ++f) manager.update(kDt);
    }
    // 36 frames of the move; the repeat was stopped after 30.
    Reference ref(MoveBy(1.f, {60.f, 0.f}), {0, 0});
    for (int f = 0; f < 36; ++f) ref.frame(kDt);
    EXPECT_EQ(static_cast<ActionInterval&>(*move).getElapsed(), static_cast<ActionInterval&>(*ref.action).getElapsed());
    EXPECT_EQ(node->getPosition(), ref.node->getPosition());
    EXPECT_EQ(move->getTarget(), node.get());
    EXPECT_EQ(forever->getTarget(), nullptr);
    EXPECT_NEAR(other->getPositionX(), 8.f, 1e-4f);

    // Run again on the director's manager: each starts over from where its node stands.
    for (auto& n : {node, other}) scene->addChild(n);
    const float x = node->getPositionX(), otherX = other->getPositionX();
    node->runAction(move);
    other->runAction(forever);
    for (int f = 0; f < 2; ++f) d->stepFrame();
    EXPECT_NEAR(node->getPositionX(), x + 2.f, 1e-4f);
    EXPECT_NEAR(other->getPositionX(), otherX + 8.f / 15.f, 1e-4f);
    EXPECT_EQ(node->getNumberOfRunningActions() + other->getNumberOfRunningActions(), 2u);
}

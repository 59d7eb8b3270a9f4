// Plain moves, rotations, scales and fades, alone or repeated for ever, step as data in the action manager:
// they must land where the same actions stepped through their own functions land, bit for bit, and anyone who looks at
// such an action (its clock, a stop, a step of its own) must find it as it would be, and find it still stepping right
// afterwards.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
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

// An action to run on a node and on its reference, stepped by dt a frame.
struct Case {
    const char* name;
    std::function<ActionPtr()> make;
    float dt;
};

// Ways of looking at or changing a running action between two frames, each done to the action and to the
// reference stepped by hand.
struct Look {
    const char* what;
    std::function<void(Action& a, Node& n)> look;
};
const std::vector<Look>& looksAtARunningAction() {
    static const std::vector<Look> looks = {
        {"its clock", [](Action& a, Node&) { (void)static_cast<ActionInterval&>(a).getElapsed(); }},
        {"whether it is done", [](Action& a, Node&) { (void)a.isDone(); }},
        {"a step of its own", [](Action& a, Node&) { a.step(0.05f); }},
        {"an update of its own", [](Action& a, Node&) { static_cast<FiniteTimeAction&>(a).update(0.25f); }},
        {"a start over", [](Action& a, Node& n) { a.startWithTarget(&n); }},
        {"a stop of its own", [](Action& a, Node&) { a.stop(); }},
    };
    return looks;
}

} // namespace

TEST_F(ActionMoveDataTest, MovesLandWhereTheirOwnStepsPutThemFrameByFrame) {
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
    for (const auto& row : looksAtARunningAction()) {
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

namespace {

// Rotations, scales and fades step as data too: the same checks, on everything such an action changes.
using ActionDataTest = ActionMoveDataTest;

struct Looks {
    Vec2 position;
    float rotation, scaleX, scaleY;
    uint8_t opacity, displayedOpacity;
    bool operator==(const Looks&) const = default;
};
Looks looksOf(const Node& n) {
    return {n.getPosition(), n.getRotation(), n.getScaleX(), n.getScaleY(), n.getOpacity(), n.getDisplayedOpacity()};
}
std::ostream& operator<<(std::ostream& os, const Looks& l) {
    return os << "(" << l.position.x << ", " << l.position.y << ") rot " << l.rotation << " scale " << l.scaleX << "/"
              << l.scaleY << " opacity " << int(l.opacity) << "/" << int(l.displayedOpacity);
}

// A node as the cases start from: turned past 350 degrees, scaled unevenly, half faded.
void dress(Node& n) {
    n.setPosition(5.5f, -2.25f);
    n.setRotation(350.3f);
    n.setScaleX(1.25f);
    n.setScaleY(0.8f);
    n.setOpacity(200);
}

} // namespace

TEST_F(ActionDataTest, RotationsScalesAndFadesLandWhereTheirOwnStepsPutThemFrameByFrame) {
    const std::vector<Case> cases = {
        {"RotateBy", [] { return RotateBy(0.7f, 95.5f); }, kDt},
        {"RotateTo the short way past 360", [] { return RotateTo(0.45f, 10.f); }, kDt},
        {"RotateTo for ever, far round", [] { return RepeatForever(RotateTo(0.3f, -725.f)); }, kDt},
        {"RotateBy for ever, uneven frames", [] { return RepeatForever(RotateBy(0.25f, 33.f)); }, 0.0371f},
        {"RotateBy for ever, a frame a round", [] { return RepeatForever(RotateBy(kDt, 1.5f)); }, kDt},
        {"RotateBy in no time", [] { return RotateBy(0.f, 45.f); }, kDt},
        {"ScaleTo, uneven start to even", [] { return ScaleTo(0.6f, 2.f); }, kDt},
        {"ScaleTo x and y", [] { return ScaleTo(0.5f, 0.5f, 1.5f); }, kDt},
        {"ScaleBy for ever", [] { return RepeatForever(ScaleBy(0.3f, 1.1f)); }, kDt},
        {"ScaleBy x and y for ever, uneven frames", [] { return RepeatForever(ScaleBy(0.2f, 0.9f, 1.2f)); }, 0.0371f},
        {"FadeIn", [] { return FadeIn(0.4f); }, kDt},
        {"FadeOut", [] { return FadeOut(0.7f); }, kDt},
        {"FadeTo", [] { return FadeTo(0.5f, 17); }, kDt},
        {"FadeOut for ever", [] { return RepeatForever(FadeOut(0.3f)); }, 0.0371f},
        {"FadeTo for ever in no time", [] { return RepeatForever(FadeTo(0.f, 90)); }, kDt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d->setAnimationInterval(c.dt);
        auto node = Node::create();
        dress(*node);
        scene->addChild(node);
        node->runAction(c.make());
        Reference ref(c.make(), {5.5f, -2.25f});
        dress(*ref.node);
        ref.action->startWithTarget(ref.node.get());
        for (int f = 0; f < 200; ++f) {
            d->stepFrame();
            const bool running = ref.frame(c.dt);
            ASSERT_EQ(looksOf(*node), looksOf(*ref.node)) << "frame " << f;
            ASSERT_EQ(node->getNumberOfRunningActions(), running ? 1u : 0u) << "frame " << f;
        }
        node->removeFromParent();
    }
}

TEST_F(ActionDataTest, LookingAtARunningRotationScaleOrFadeFindsItsStateAndItKeepsGoing) {
    const std::vector<std::pair<const char*, std::function<FiniteActionPtr()>>> kinds = {
        {"RotateBy", [] { return RotateBy(1.f, 200.f); }},
        {"ScaleTo", [] { return ScaleTo(1.f, 3.f, 0.5f); }},
        {"FadeTo", [] { return FadeTo(1.f, 20); }},
    };
    for (const auto& [kind, make] : kinds)
        for (const auto& [what, look] : looksAtARunningAction()) {
            SCOPED_TRACE(std::string(kind) + ", " + what);
            auto node = Node::create();
            dress(*node);
            scene->addChild(node);
            auto action = make();
            node->runAction(action);
            Reference ref(make(), {0, 0});
            dress(*ref.node);
            ref.action->startWithTarget(ref.node.get());
            auto frames = [&](int n) {
                for (int f = 0; f < n; ++f) {
                    d->stepFrame();
                    ref.frame(kDt);
                    ASSERT_EQ(looksOf(*node), looksOf(*ref.node));
                }
            };
            frames(20);
            look(*action, *node);
            look(*ref.action, *ref.node);
            EXPECT_EQ(static_cast<ActionInterval&>(*action).getElapsed(),
                      static_cast<ActionInterval&>(*ref.action).getElapsed());
            EXPECT_EQ(looksOf(*node), looksOf(*ref.node));
            frames(20);
            EXPECT_EQ(static_cast<ActionInterval&>(*action).getElapsed(),
                      static_cast<ActionInterval&>(*ref.action).getElapsed());
            node->removeFromParent();
        }
}

TEST_F(ActionDataTest, PausesRemovalsAndPartsOfRepeatsKeepEveryKindExact) {
    // Four nodes each running a repeated action of one kind and a move; one is paused for a stretch, one
    // loses its move by tag, and the repeats' own parts are read mid-round.
    const std::vector<std::function<FiniteActionPtr()>> parts = {
        [] { return RotateBy(0.4f, 50.f); },
        [] { return ScaleBy(0.35f, 1.05f, 0.97f); },
        [] { return FadeTo(0.3f, 60); },
        [] {
            return MoveBy(0.45f, {3.f, -1.f});
        },
    };
    std::vector<NodePtr> nodes;
    std::vector<FiniteActionPtr> running;
    std::vector<Reference> refs;
    for (const auto& make : parts) {
        auto node = Node::create();
        dress(*node);
        scene->addChild(node);
        running.push_back(make());
        node->runAction(RepeatForever(running.back()));
        auto side = MoveBy(2.f, {10.f, 10.f});
        side->setTag(7);
        node->runAction(side);
        nodes.push_back(node);
        refs.emplace_back(RepeatForever(make()), Vec2{5.5f, -2.25f});
        dress(*refs.back().node);
        refs.back().action->startWithTarget(refs.back().node.get());
    }
    std::vector<Reference> sides;
    for (size_t i = 0; i < parts.size(); ++i) {
        sides.emplace_back(MoveBy(2.f, {10.f, 10.f}), Vec2{});
        sides.back().node = refs[i].node;
        sides.back().action->startWithTarget(refs[i].node.get());
    }
    for (int f = 0; f < 150; ++f) {
        if (f == 30) nodes[0]->pause();
        if (f == 55) nodes[0]->resume();
        if (f == 40) nodes[1]->stopActionByTag(7);
        d->stepFrame();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i == 0 && f >= 30 && f < 55) continue;
            refs[i].frame(kDt);
            if (!(i == 1 && f >= 40)) sides[i].frame(kDt);
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_EQ(looksOf(*nodes[i]), looksOf(*refs[i].node)) << "node " << i << ", frame " << f;
            if (f % 37 == 0) {
                auto* refPart = static_cast<const ActionInterval*>(refs[i].action->getPart());
                ASSERT_EQ(static_cast<ActionInterval&>(*running[i]).getElapsed(), refPart->getElapsed())
                    << "node " << i << ", frame " << f;
            }
        }
    }
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionDataTest, WhatAStepDoesToAnotherNodeStepsAsDataHoldsFromThatNodesTurnOn) {
    // `early` and `late` turn by a degree a frame, stepped as data from their second frame on; in the third,
    // `trigger`'s step (between their turns) does something to both.
    struct Row {
        const char* what;
        std::function<void(Node& n)> act;
        float early, late;   // degrees after three frames
        float earlyX, lateX; // x: a move started by the step runs at once only on the node still to come
    };
    const std::vector<Row> rows = {
        {"pause", [](Node& n) { n.pause(); }, 3, 2, 0, 0},
        {"pause and resume", [](Node& n) { n.pause(), n.resume(); }, 3, 3, 0, 0},
        {"stop its actions", [](Node& n) { n.stopAllActions(); }, 3, 2, 0, 0},
        {"take it out", [](Node& n) { n.removeFromParentAndCleanup(false); }, 3, 2, 0, 0},
        {"take it out and clean it up", [](Node& n) { n.removeFromParent(); }, 3, 2, 0, 0},
        {"start a move on it",
         [](Node& n) {
             n.runAction(MoveBy(1.f, {60, 0}));
         },
         3, 3, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto early = Node::create(), trigger = Node::create(), late = Node::create();
        for (auto& n : {early, trigger, late}) scene->addChild(n);
        early->runAction(RotateBy(1.f, 60.f));
        trigger->runAction(Sequence({DelayTime(2.5f * kDt), CallFunc([&] {
                                         row.act(*early);
                                         row.act(*late);
                                     })}));
        late->runAction(RotateBy(1.f, 60.f));
        for (int f = 0; f < 3; ++f) d->stepFrame();
        EXPECT_NEAR(early->getRotation(), row.early, 1e-4f);
        EXPECT_NEAR(late->getRotation(), row.late, 1e-4f);
        EXPECT_NEAR(early->getPositionX(), row.earlyX, 1e-4f);
        EXPECT_NEAR(late->getPositionX(), row.lateX, 1e-4f);
        for (auto& n : {early, trigger, late}) n->removeFromParent();
    }
}

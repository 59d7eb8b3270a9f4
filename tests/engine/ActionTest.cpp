// Actions on the driven clock: end values, midpoints, composites, reverse, easings, and safety when a
// callback stops actions or removes the node.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setRenderEnabled(false);
        d->setAnimationInterval(1.0 / 60);
        scene = Scene::create();
        d->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::reset(); }
    Director* d = nullptr;
    ScenePtr scene;
    NodePtr node;
};

} // namespace

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    struct Case {
        const char* name;
        std::function<FiniteActionPtr()> make;
        std::function<float(Node&)> read;
        float atHalf, atEnd;
    };
    const Case cases[] = {
        {"MoveTo",
         [] {
             return MoveTo(0.3f, {30, 60});
         },
         [](Node& n) { return n.getPositionY(); }, 30, 60},
        {"MoveBy",
         [] {
             return MoveBy(1.f, {-20, 0});
         },
         [](Node& n) { return n.getPositionX(); }, -10, -20},
        {"ScaleTo", [] { return ScaleTo(0.3f, 0.7f); }, [](Node& n) { return n.getScale(); }, 0.85f, 0.7f},
        {"ScaleTo xy", [] { return ScaleTo(1.f, 2.f, 3.f); }, [](Node& n) { return n.getScaleY(); }, 2.f, 3.f},
        {"ScaleBy", [] { return ScaleBy(0.12f, 0.95f); }, [](Node& n) { return n.getScale(); }, 0.975f, 0.95f},
        {"RotateTo", [] { return RotateTo(0.2f, -25.f); }, [](Node& n) { return n.getRotation(); }, -12.5f, -25},
        {"RotateBy", [] { return RotateBy(1.f, 720.f); }, [](Node& n) { return n.getRotation(); }, 360, 720},
        {"FadeOut", [] { return FadeOut(0.6f); }, [](Node& n) { return float(n.getOpacity()); }, 128, 0},
        {"FadeTo", [] { return FadeTo(1.f, 55); }, [](Node& n) { return float(n.getOpacity()); }, 155, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        scene->addChild(n);
        auto a = c.make();
        n->runAction(a);
        d->advance(a->getDuration() / 2);
        EXPECT_NEAR(c.read(*n), c.atHalf, 1.0f);
        d->advance(a->getDuration() / 2);
        EXPECT_NEAR(c.read(*n), c.atEnd, 1e-4f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RotateToTakesTheShortWayAndRocks) {
    node->setRotation(350.f);
    node->runAction(RotateTo(1.f, 10.f));
    d->advance(0.5);
    EXPECT_NEAR(node->getRotation(), 360.f, 1e-3f); // via 0, not back through 180
    d->advance(0.5);
    EXPECT_NEAR(node->getRotation(), 10.f, 1e-4f);

    // The money marker: -25 then 25, repeated.
    node->setRotation(0);
    node->runAction(RepeatForever(Sequence({RotateTo(0.2f, -25.f), RotateTo(0.2f, 25.f)})));
    d->advance(0.2);
    EXPECT_NEAR(node->getRotation(), -25.f, 1e-3f);
    d->advance(0.2);
    EXPECT_NEAR(node->getRotation(), 25.f, 1e-3f);
    d->advance(0.4 * 10);
    EXPECT_NEAR(node->getRotation(), 25.f, 1e-2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, SequenceSpawnRepeatAndReverse) {
    std::vector<std::string> log;
    // Tip-box pop: scale by 0.95, then its reverse, then a callback.
    auto pop = ScaleBy(0.12f, 0.95f);
    node->runAction(Sequence({pop, pop->reverse(), CallFunc([&] { log.push_back("popped"); })}));
    d->advance(0.12); // 7 frames, just short of 0.12 s
    EXPECT_NEAR(node->getScale(), 0.95f, 0.005f);
    d->advance(0.13);
    EXPECT_NEAR(node->getScale(), 1.f, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"popped"}));

    // Spawn lasts as long as its longest part.
    auto spawn = Spawn({MoveTo(1.f, {100, 0}), FadeOut(0.5f)});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    d->advance(0.5);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    d->advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-4f);

    // Repeat of a sequence with instants at both ends; instants inside run once per round.
    int calls = 0;
    node->setPosition(0, 0);
    auto round = Sequence({CallFunc([&] { ++calls; }), MoveBy(0.1f, {1, 0}), CallFunc([&] { ++calls; })});
    node->runAction(Repeat(round, 3));
    d->advance(0.3);
    EXPECT_EQ(calls, 6);
    EXPECT_NEAR(node->getPositionX(), 3.f, 1e-4f);

    // Delay, Show and Hide; one long frame passes several parts at once.
    node->setVisible(true);
    node->runAction(Sequence({DelayTime(0.1f), Hide(), DelayTime(0.1f), Show(), Hide()}));
    d->advance(0.05);
    EXPECT_TRUE(node->isVisible());
    d->advance(0.1);
    EXPECT_FALSE(node->isVisible());
    d->setAnimationInterval(1.0);
    d->stepFrame();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EasingsShapeTheCurve) {
    // EaseBackOut overshoots past the end, then settles exactly on it.
    node->runAction(EaseBackOut(MoveTo(1.f, {100, 0})));
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        d->stepFrame();
        peak = std::max(peak, node->getPositionX());
    }
    EXPECT_GT(peak, 105.f);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-4f);

    struct Case {
        const char* name;
        FiniteActionPtr (*wrap)(FiniteActionPtr);
        bool belowLinearAtQuarter;
    };
    const Case cases[] = {
        {"EaseIn", [](FiniteActionPtr a) { return EaseIn(a, 2.f); }, true},
        {"EaseOut", [](FiniteActionPtr a) { return EaseOut(a, 2.f); }, false},
        {"EaseInOut", [](FiniteActionPtr a) { return EaseInOut(a, 2.f); }, true},
        {"EaseBackIn", [](FiniteActionPtr a) { return EaseBackIn(a); }, true},
        {"EaseSineOut", [](FiniteActionPtr a) { return EaseSineOut(a); }, false},
        {"EaseElasticOut", [](FiniteActionPtr a) { return EaseElasticOut(a); }, false},
        {"EaseBounceOut", [](FiniteActionPtr a) { return EaseBounceOut(a); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(c.wrap(MoveTo(1.f, {100, 0})));
        d->advance(0.25);
        if (c.belowLinearAtQuarter) EXPECT_LT(n->getPositionX(), 25.f);
        else EXPECT_GT(n->getPositionX(), 25.f);
        d->advance(0.75);
        EXPECT_NEAR(n->getPositionX(), 100.f, 1e-4f);
    }
}

TEST_F(ActionTest, CallbacksMayStopActionsAndRemoveTheirNode) {
    // stopAllActions from inside a sequence: the rest of it never runs.
    bool after = false;
    node->runAction(Sequence({CallFunc([&] { node->stopAllActions(); }), CallFunc([&] { after = true; })}));
    node->runAction(MoveBy(1.f, {10, 0}));
    d->advance(1.0);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getPositionX(), 0.f);

    // RemoveSelf with clean-up ends the node's other actions and frees it.
    NodeObserverPtr obs = node->getObserver();
    node->runAction(RepeatForever(RotateBy(1.f, 90.f)));
    node->runAction(Sequence({DelayTime(0.5f), RemoveSelf(), CallFunc([&] { after = true; })}));
    node.reset();
    d->advance(1.0);
    EXPECT_FALSE(obs->isExist());
    EXPECT_FALSE(after);
    EXPECT_EQ(d->getActionManager().totalActions(), 0u);

    // An exception in a callback is reported, the other actions go on.
    int errors = 0;
    setErrorHandler([&](const std::string&, const std::string&) { ++errors; });
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(CallFunc([] { throw EngineError("boom"); }));
    other->runAction(MoveBy(0.5f, {5, 0}));
    d->advance(0.5);
    EXPECT_EQ(errors, 1);
    EXPECT_NEAR(other->getPositionX(), 5.f, 1e-4f);
    setErrorHandler(nullptr);
}

TEST_F(ActionTest, AnActionThatCannotStartOnItsNodeIsOneErrorAndIsNotKept) {
    auto tex = std::make_shared<Texture2D>(Image(4, 4));
    auto anim = Animation::createWithSpriteFrames({SpriteFrame::create(tex, Rect(0, 0, 4, 4))}, 0.5f);
    // Animate needs a sprite: run directly it throws and leaves nothing behind.
    EXPECT_THROW(node->runAction(Animate(anim)), EngineError);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // As a part, the failure is reported once and the whole action goes.
    int errors = 0;
    setErrorHandler([&](const std::string&, const std::string&) { ++errors; });
    bool after = false;
    node->runAction(Sequence({Animate(anim), CallFunc([&] { after = true; })}));
    d->advance(1.0);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    setErrorHandler(nullptr);
}

TEST_F(ActionTest, ActionsPauseWithTheirNodeAndByTag) {
    auto n = Node::create();
    auto a = MoveBy(1.f, {60, 0});
    a->setTag(5);
    n->runAction(a);
    d->advance(0.5);
    EXPECT_EQ(n->getPositionX(), 0.f); // not running yet
    scene->addChild(n);
    d->advance(0.5);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3f);
    n->removeFromParentAndCleanup(false);
    d->advance(0.5);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3f);
    scene->addChild(n);
    EXPECT_EQ(n->getActionByTag(5), a.get());
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    d->advance(0.5);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3f);
}

TEST_F(ActionTest, FadeInOutAndOpacityCascadeToChildren) {
    // Toast: a cascading node fades in and its text child follows.
    node->setCascadeOpacityEnabled(true);
    auto text = Node::create();
    node->addChild(text);
    node->setOpacity(0);
    EXPECT_EQ(text->getDisplayedOpacity(), 0);
    node->runAction(Sequence({FadeIn(0.6f), DelayTime(1.f), FadeOut(0.6f)}));
    d->advance(0.6);
    EXPECT_EQ(text->getDisplayedOpacity(), 255);
    d->advance(1.3);
    EXPECT_LT(text->getDisplayedOpacity(), 255);
    d->advance(0.3);
    EXPECT_EQ(text->getDisplayedOpacity(), 0);
    EXPECT_EQ(FadeIn(1.f)->reverse()->clone() != nullptr, true);
}

// Each node's actions step in turn, in the order the nodes first got an action.
TEST_F(ActionTest, AnActionStartedByAStepStepsInTheTurnOfItsNode) {
    // `trigger` starts a move on the node whose turn came before its own, on itself, on the one whose turn
    // is still to come and on a node with no action yet: only the last but one moves in this frame.
    auto early = Node::create(), trigger = Node::create(), late = Node::create(), fresh = Node::create();
    for (auto& n : {early, trigger, late, fresh}) scene->addChild(n);
    early->runAction(DelayTime(10));
    trigger->runAction(CallFunc([&] {
        for (auto& n : {early, trigger, late, fresh}) n->runAction(MoveBy(1.f, {60, 0}));
    }));
    late->runAction(DelayTime(10));
    auto xs = [&] {
        return std::vector<float>{early->getPositionX(), trigger->getPositionX(), late->getPositionX(),
                                  fresh->getPositionX()};
    };
    d->stepFrame();
    EXPECT_EQ(xs(), (std::vector<float>{0, 0, 1, 0}));
    d->stepFrame();
    EXPECT_EQ(xs(), (std::vector<float>{1, 1, 2, 1}));
}

TEST_F(ActionTest, WhatAStepDoesToAnotherNodeHoldsFromThatNodesTurnOn) {
    struct Row {
        const char* what;
        std::function<void(Node& n)> act;
        float early, late; // x after one frame: `early` moved before the step, `late` moves after it
    };
    const std::vector<Row> rows = {
        {"pause", [](Node& n) { n.pause(); }, 1, 0},
        {"pause and resume", [](Node& n) { n.pause(), n.resume(); }, 1, 1},
        {"stop its actions", [](Node& n) { n.stopAllActions(); }, 1, 0},
        {"take it out", [](Node& n) { n.removeFromParentAndCleanup(false); }, 1, 0},
        {"take it out and clean it up", [](Node& n) { n.removeFromParent(); }, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto early = Node::create(), trigger = Node::create(), late = Node::create();
        for (auto& n : {early, trigger, late}) scene->addChild(n);
        early->runAction(MoveBy(1.f, {60, 0}));
        trigger->runAction(CallFunc([&] {
            row.act(*early);
            row.act(*late);
        }));
        late->runAction(MoveBy(1.f, {60, 0}));
        d->stepFrame();
        EXPECT_NEAR(early->getPositionX(), row.early, 1e-4f);
        EXPECT_NEAR(late->getPositionX(), row.late, 1e-4f);
        for (auto& n : {early, trigger, late}) n->removeFromParent();
    }
}

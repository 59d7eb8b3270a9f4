// Touch dispatch: priority order (global z, then reverse draw order), claim vs swallow, moves and ends to
// claimers, listeners outside the running scene, and changes to the tree during dispatch.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Spec {
    bool claim = false;
    bool swallow = false;
};

// scene
//  ├─ back            z 0    (added first)
//  ├─ panel           z 1
//  │   ├─ below       z -1   (drawn before panel)
//  │   └─ button      z 0    (drawn after panel)
//  └─ badge           z 0, global z 10, added before panel's siblings would put it
class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        d->setRenderEnabled(false);
        scene = Scene::create();
        d->runWithScene(scene);
        badge = Node::create();
        badge->setGlobalZOrder(10);
        scene->addChild(badge, 0);
        back = Node::create();
        scene->addChild(back, 0);
        panel = Node::create();
        scene->addChild(panel, 1);
        below = Node::create();
        panel->addChild(below, -1);
        button = Node::create();
        panel->addChild(button, 0);
    }
    void TearDown() override { Director::reset(); }

    TouchListenerPtr listen(const NodePtr& node, const std::string& name, Spec spec = Spec()) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(spec.swallow);
        l->onTouchBegan = [this, name, spec](Touch*) {
            log.push_back(name + ".began");
            return spec.claim;
        };
        l->onTouchMoved = [this, name](Touch* t) {
            log.push_back(name + ".moved");
            lastDelta = t->getDelta();
        };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + ".cancelled"); };
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node.get());
        return l;
    }
    void listenAll(Spec buttonSpec = Spec(), Spec panelSpec = Spec()) {
        listen(back, "back");
        listen(below, "below");
        listen(panel, "panel", panelSpec);
        listen(button, "button", buttonSpec);
        listen(badge, "badge");
    }

    Director* d = nullptr;
    ScenePtr scene;
    NodePtr badge, back, panel, below, button;
    std::vector<std::string> log;
    Vec2 lastDelta;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(TouchDispatchTest, UnclaimedTouchVisitsEveryListenerInPriorityOrder) {
    listenAll();
    auto r = d->touchBegan({5, 5});
    EXPECT_TRUE(r.claimedBy.empty());
    EXPECT_FALSE(r.swallowed);
    EXPECT_EQ(log, (Events{"badge.began", "button.began", "panel.began", "below.began", "back.began"}));
    log.clear();
    d->touchEnded({5, 5});
    EXPECT_TRUE(log.empty()); // nobody claimed it
}

TEST_F(TouchDispatchTest, SwallowedTouchStopsTheWalkAndItsMovesGoToTheClaimer) {
    listenAll({.claim = true, .swallow = true});
    auto r = d->touchBegan({5, 5});
    EXPECT_EQ(log, (Events{"badge.began", "button.began"}));
    ASSERT_EQ(r.claimedBy.size(), 1u);
    EXPECT_EQ(r.claimedBy[0]->getNode(), button);
    EXPECT_TRUE(r.swallowed);
    log.clear();
    d->touchMoved({15, 25});
    EXPECT_EQ(lastDelta, Vec2(10, 20));
    d->touchEnded({15, 25});
    EXPECT_EQ(log, (Events{"button.moved", "button.ended"}));
}

TEST_F(TouchDispatchTest, ClaimWithoutSwallowLetsTheTouchGoOn) {
    listenAll({.claim = true, .swallow = false}, {.claim = true, .swallow = true});
    auto r = d->touchBegan({5, 5});
    EXPECT_EQ(log, (Events{"badge.began", "button.began", "panel.began"}));
    ASSERT_EQ(r.claimedBy.size(), 2u);
    EXPECT_TRUE(r.swallowed);
    log.clear();
    d->touchCancelled({5, 5});
    EXPECT_EQ(log, (Events{"button.cancelled", "panel.cancelled"}));
}

TEST_F(TouchDispatchTest, EqualZLaterSiblingFirstAndGlobalZOrdersAcrossTheTree) {
    auto first = Node::create(), second = Node::create();
    scene->addChild(first, 3);
    scene->addChild(second, 3);
    listen(first, "first");
    listen(second, "second");
    // A deep node with global z 99999 beats everything; global z is not passed to children.
    auto deep = Node::create();
    below->addChild(deep);
    deep->setGlobalZOrder(99999);
    auto deepChild = Node::create();
    deep->addChild(deepChild);
    listen(deep, "deep");
    listen(deepChild, "deepChild");
    d->touchBegan({0, 0});
    EXPECT_EQ(log, (Events{"deep.began", "second.began", "first.began", "deepChild.began"}));
}

TEST_F(TouchDispatchTest, ListenersOutsideTheRunningSceneOrDisabledAreSkipped) {
    auto loose = Node::create();
    listen(loose, "loose");
    auto otherScene = Scene::create();
    auto inOther = Node::create();
    otherScene->addChild(inOther);
    listen(inOther, "other");
    auto l = listen(back, "back");
    l->setEnabled(false);
    listen(button, "button");
    d->touchBegan({0, 0});
    EXPECT_EQ(log, (Events{"button.began"}));
    // Clean-up removes a subtree's listeners.
    panel->removeFromParent();
    EXPECT_EQ(d->getEventDispatcher().listenerCount(), 3u);
}

TEST_F(TouchDispatchTest, AClaimerOutOfTheSceneHearsNothingUntilItIsBack) {
    listen(button, "button", {.claim = true});
    listen(back, "back", {.claim = true});
    d->touchBegan({0, 0});
    log.clear();
    panel->removeFromParentAndCleanup(false);
    d->touchMoved({1, 0});
    EXPECT_EQ(log, (Events{"back.moved"}));
    scene->addChild(panel, 1);
    d->touchMoved({2, 0});
    d->touchEnded({2, 0});
    EXPECT_EQ(log, (Events{"back.moved", "button.moved", "back.moved", "button.ended", "back.ended"}));
}

TEST_F(TouchDispatchTest, RemovalAndAdditionDuringDispatch) {
    // badge removes panel (and with it button and below) and adds a listener on back: neither the removed
    // ones nor the new one hear this touch.
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        log.push_back("badge.began");
        panel->removeFromParent();
        listen(back, "late");
        return false;
    };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, badge.get());
    listen(button, "button");
    listen(below, "below");
    listen(back, "back");
    d->touchBegan({0, 0});
    EXPECT_EQ(log, (Events{"badge.began", "back.began"}));
    log.clear();
    d->touchBegan({0, 0});
    EXPECT_EQ(log, (Events{"badge.began", "late.began", "back.began"}));
}

TEST_F(TouchDispatchTest, ACallbackThatRemovesItsOwnNodeLeavesTheTouchUnclaimed) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch*) {
        log.push_back("button.began");
        button->removeFromParent();
        button.reset(); // the last outside reference: the node dies inside its own callback
        return true;
    };
    l->onTouchEnded = [&](Touch*) { log.push_back("button.ended"); };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button.get());
    listen(back, "back", {.claim = true});
    auto r = d->touchBegan({0, 0});
    EXPECT_EQ(log, (Events{"button.began", "back.began"}));
    ASSERT_EQ(r.claimedBy.size(), 1u);
    EXPECT_EQ(r.claimedBy[0]->getNode(), back);
    log.clear();
    d->touchEnded({0, 0});
    EXPECT_EQ(log, (Events{"back.ended"}));
}

TEST_F(TouchDispatchTest, MoveToTopDuringATouchKeepsTheClaim) {
    // The guide re-adds itself above a window opened after it while the player's finger is down.
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        auto self = panel;
        panel->removeFromParentAndCleanup(false);
        scene->addChild(self, 99);
        return true;
    };
    l->onTouchEnded = [&](Touch*) { log.push_back("panel.ended"); };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, panel.get());
    auto r = d->touchBegan({0, 0});
    EXPECT_EQ(r.claimedBy.size(), 1u);
    d->touchEnded({0, 0});
    EXPECT_EQ(log, (Events{"panel.ended"}));
}

TEST_F(TouchDispatchTest, ErrorsInListenersAreReportedAndDispatchContinues) {
    std::vector<std::string> errors;
    setErrorHandler([&](const std::string& m, const std::string&) { errors.push_back(m); });
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) -> bool { throw EngineError("listener broke"); };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button.get());
    listen(back, "back");
    d->touchBegan({0, 0});
    EXPECT_EQ(errors, (std::vector<std::string>{"listener broke"}));
    EXPECT_EQ(log, (Events{"back.began"}));
    EXPECT_THROW(d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, back.get()), EngineError);
    setErrorHandler(nullptr);
}

TEST_F(TouchDispatchTest, EachReportGivesTheMovementSinceThePreviousOne) {
    std::vector<Vec2> deltas, fromStart;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    auto note = [&](Touch* t) {
        deltas.push_back(t->getDelta());
        fromStart.push_back(t->getLocation() - t->getStartLocation());
    };
    l->onTouchMoved = note;
    l->onTouchEnded = note;
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button.get());
    d->touchBegan({5, 5});
    d->touchMoved({15, 5});
    d->touchMoved({15, 5}); // the finger rests: no movement
    d->touchMoved({12, 9});
    d->touchEnded({12, 9});
    EXPECT_EQ(deltas, (std::vector<Vec2>{{10, 0}, {0, 0}, {-3, 4}, {0, 0}}));
    EXPECT_EQ(fromStart, (std::vector<Vec2>{{10, 0}, {10, 0}, {7, 4}, {7, 4}}));
}

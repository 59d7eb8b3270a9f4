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

namespace {

// A button's own test, as the layer writes it: the point in node space within the content rectangle.
bool insideContent(const Node& n, Vec2 world) {
    const Vec2 p = n.convertToNodeSpace(world);
    const Size& s = n.getContentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

} // namespace

TEST_F(TouchDispatchTest, APromiseToClaimOnlyInsideNeverCostsAClaim) {
    // Placed, scaled, rotated, flipped, far out and flattened nodes; points on, just off and well off each
    // edge and corner. With the promise, a listener claims exactly the touches it claims without it.
    struct Shape {
        const char* what;
        Vec2 position, anchor;
        float scaleX, scaleY, rotation;
    };
    const std::vector<Shape> shapes = {
        {"placed", {100, 50}, {0, 0}, 1, 1, 0},
        {"anchored and scaled", {300, 200}, {0.5f, 0.5f}, 2.5f, 0.75f, 0},
        {"rotated", {400, 300}, {0.5f, 0.5f}, 1, 1, 30},
        {"flipped", {200, 100}, {0, 0}, -1, 1, 0},
        {"far out", {123456.f, -98765.f}, {0.3f, 0.7f}, 1.5f, 1.5f, 0},
        {"flattened", {50, 50}, {0, 0}, 0, 1, 0},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        auto node = Node::create();
        node->setContentSize({40, 20});
        node->setAnchorPoint(shape.anchor);
        node->setPosition(shape.position);
        node->setScaleX(shape.scaleX);
        node->setScaleY(shape.scaleY);
        node->setRotation(shape.rotation);
        panel->addChild(node);
        auto l = EventListenerTouchOneByOne::create();
        l->setClaimsOnlyInside(true);
        int asked = 0;
        l->onTouchBegan = [&, raw = node.get()](Touch* t) {
            ++asked;
            return insideContent(*raw, t->getLocation());
        };
        d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node.get());
        // Points around the content rectangle in node space, on the screen.
        std::vector<Vec2> points;
        for (float x : {-5.f, -1e-3f, 0.f, 20.f, 40.f, 40.001f, 45.f})
            for (float y : {-5.f, -1e-3f, 0.f, 10.f, 20.f, 20.001f, 25.f})
                points.push_back(node->convertToWorldSpace({x, y}));
        for (Vec2 p : points) {
            const bool expected = insideContent(*node, p);
            // Twice: the second touch, with nothing moved in between, passes over unasked listeners.
            for (int round = 0; round < 2; ++round) {
                auto r = d->touchBegan(p, 1);
                EXPECT_EQ(r.claimedBy.size(), expected ? 1u : 0u) << p.x << "," << p.y << " round " << round;
                d->touchCancelled(p, 1);
            }
        }
        EXPECT_GT(asked, 0);
        if (shape.scaleX != 0) {
            EXPECT_LT(asked, int(2 * points.size())); // some touches went unasked
        }
        node->removeFromParent();
    }
}

TEST_F(TouchDispatchTest, APromisedListenerIsAskedWhereItsNodeIsNow) {
    auto node = Node::create();
    node->setContentSize({10, 10});
    back->addChild(node);
    auto l = EventListenerTouchOneByOne::create();
    l->setClaimsOnlyInside(true);
    l->onTouchBegan = [&, raw = node.get()](Touch* t) {
        log.push_back("node.began");
        return insideContent(*raw, t->getLocation());
    };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node.get());
    auto tapAt = [&](Vec2 p) {
        log.clear();
        bool claimed = !d->touchBegan(p).claimedBy.empty();
        d->touchEnded(p);
        return claimed;
    };
    EXPECT_FALSE(tapAt({50, 50}));
    EXPECT_FALSE(tapAt({50, 50}));
    EXPECT_TRUE(log.empty()); // passed over
    // Moved by its parent, then by a listener asked before it during the same touch.
    back->setPosition(45, 45);
    EXPECT_TRUE(tapAt({50, 50}));
    EXPECT_TRUE(tapAt({50, 50}));
    // Moved by a listener asked before it during a touch that began with the boxes standing.
    back->setPosition(0, 0);
    listen(badge, "badge");
    bool move = false;
    auto mover = EventListenerTouchOneByOne::create();
    mover->onTouchBegan = [&](Touch*) {
        if (move) back->setPosition(95, 95);
        return false;
    };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(mover, button.get());
    EXPECT_FALSE(tapAt({100, 100}));
    EXPECT_FALSE(tapAt({100, 100}));
    move = true;
    EXPECT_TRUE(tapAt({100, 100}));
    // The promise withdrawn: asked everywhere.
    d->getEventDispatcher().removeEventListener(mover);
    l->setClaimsOnlyInside(false);
    tapAt({300, 300});
    tapAt({300, 300});
    EXPECT_EQ(log, (Events{"badge.began", "node.began"}));
}

TEST_F(TouchDispatchTest, PromisedBoxesFollowTheListenerSetWhenNothingMoved) {
    // Adding or removing a listener remakes the order in place; the boxes kept for the old entries must not
    // stand for the new ones, though no node moved.
    auto node = Node::create();
    node->setContentSize({10, 10});
    panel->addChild(node);
    auto inside = EventListenerTouchOneByOne::create();
    inside->setClaimsOnlyInside(true);
    inside->onTouchBegan = [&, raw = node.get()](Touch* t) {
        log.push_back("inside.began");
        return insideContent(*raw, t->getLocation());
    };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(inside, node.get());
    listen(back, "back");
    auto tapAt = [&](Vec2 p) {
        log.clear();
        size_t claims = d->touchBegan(p).claimedBy.size();
        d->touchEnded(p);
        return claims;
    };
    tapAt({50, 50});
    EXPECT_EQ(tapAt({50, 50}), 0u);
    EXPECT_EQ(log, (Events{"back.began"}));
    // A plain listener on the same node is asked first, wherever the touch lies.
    auto plain = listen(node, "plain", {true, false});
    EXPECT_EQ(tapAt({50, 50}), 1u);
    EXPECT_EQ(log, (Events{"plain.began", "back.began", "plain.ended"}));
    EXPECT_EQ(tapAt({50, 50}), 1u);
    EXPECT_EQ(log, (Events{"plain.began", "back.began", "plain.ended"}));
    d->getEventDispatcher().removeEventListener(plain);
    EXPECT_EQ(tapAt({5, 5}), 1u);
    EXPECT_EQ(log, (Events{"inside.began", "back.began"}));
    EXPECT_EQ(tapAt({50, 50}), 0u);
    EXPECT_EQ(log, (Events{"back.began"}));
}

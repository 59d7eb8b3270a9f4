// Nodes: geometry and space conversion, draw order, cascade, lifecycle re-entrancy, lifetime observer,
// removal with and without clean-up, and the director's scene switch.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_events;

// Logs its lifecycle; optional hooks run inside the virtuals.
class Probe : public Node {
public:
    std::string label;
    std::function<void(Probe&)> whenEnter, whenExit;
    void onEnter() override {
        Node::onEnter();
        g_events.push_back(label + ".enter");
        if (whenEnter) whenEnter(*this);
    }
    void onEnterTransitionFinish() override {
        Node::onEnterTransitionFinish();
        g_events.push_back(label + ".finish");
    }
    void onExitTransitionStart() override {
        Node::onExitTransitionStart();
        g_events.push_back(label + ".exitStart");
    }
    void onExit() override {
        Node::onExit();
        g_events.push_back(label + ".exit");
        if (whenExit) whenExit(*this);
    }
    void onCleanup() override {
        Node::onCleanup();
        g_events.push_back(label + ".cleanup");
    }
};

std::shared_ptr<Probe> probe(const std::string& label) {
    auto p = Node::createNode<Probe>();
    p->label = label;
    return p;
}

class CoreNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        Director::getInstance()->setRenderEnabled(false);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::reset(); }
    ScenePtr scene;
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

} // namespace

TEST_F(CoreNodeTest, TransformsAndSpaceConversion) {
    // parent at (100, 200), scale 2; child at (10, 0) with 90 degrees clockwise, anchor in its centre.
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    auto child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90.f);
    parent->addChild(child);
    scene->addChild(parent);

    // The anchor point sits at the position; +x of the child points down after a clockwise quarter turn.
    expectNear(child->convertToWorldSpaceAR({0, 0}), {120, 200});
    expectNear(child->convertToWorldSpaceAR({5, 0}), {120, 190});
    expectNear(child->convertToWorldSpace({0, 0}), {120 - 10, 200 + 20});
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, 7})), {3, 7});
    expectNear(child->convertToNodeSpaceAR({120, 200}), {0, 0});
    // Bounding box in the parent's space: 10 wide, 20 tall around (10, 0).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 5, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 15, 1e-3f);
    EXPECT_NEAR(box.getMinY(), -10, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 10, 1e-3f);

    // Per-axis scale and anchor in points.
    child->setRotation(0);
    child->setScaleX(2.f);
    child->setScaleY(0.5f);
    EXPECT_EQ(child->getAnchorPointInPoints(), Vec2(10, 5));
    box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 40, 1e-3f);
    EXPECT_NEAR(box.size.height, 5, 1e-3f);
}

TEST_F(CoreNodeTest, SceneAndLayerAreWindowSizedAndIgnoreAnchor) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(scene->getContentSize(), Director::getInstance()->getWinSize());
    layer->setPosition(30, 40);
    scene->addChild(layer);
    // Origin at the position whatever the anchor.
    expectNear(layer->convertToWorldSpace({0, 0}), {30, 40});
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(Node::create()->isIgnoreAnchorPointForPosition());
}

TEST_F(CoreNodeTest, ChildrenSortByLocalZThenArrival) {
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, -1);
    scene->addChild(c, 1);
    scene->addChild(d, 0);
    std::vector<Node*> order;
    for (auto& n : scene->getChildren()) order.push_back(n.get());
    EXPECT_EQ(order, (std::vector<Node*>{b.get(), d.get(), a.get(), c.get()}));
    // Raising to the same z as c puts a above c (it arrives again).
    a->setLocalZOrder(5);
    c->setLocalZOrder(5);
    EXPECT_EQ(scene->getChildren().back().get(), c.get());
    a->setLocalZOrder(6);
    EXPECT_EQ(scene->getChildren().back().get(), a.get());
    // Lookup by tag and name.
    scene->addChild(Node::create(), 0, 42);
    scene->addChild(Node::create(), 0, std::string("named"));
    ASSERT_NE(scene->getChildByTag(42), nullptr);
    EXPECT_EQ(scene->getChildByTag(42)->getTag(), 42);
    ASSERT_NE(scene->getChildByName("named"), nullptr);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
}

TEST_F(CoreNodeTest, OpacityAndColourCascade) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255); // no cascade yet
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    // A child added later takes the cascade; a removed one drops it.
    auto late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 255);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
}

TEST_F(CoreNodeTest, LifecycleOrderAndExitWhenAncestorRemoved) {
    auto a = probe("a"), b = probe("b");
    a->addChild(b);
    scene->addChild(a);
    // Probes log after the base call, which has already run the children's.
    EXPECT_EQ(g_events, (std::vector<std::string>{"b.enter", "a.enter", "b.finish", "a.finish"}));
    EXPECT_TRUE(b->isRunning());
    g_events.clear();
    a->removeFromParent();
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"b.exitStart", "a.exitStart", "b.exit", "a.exit", "a.cleanup", "b.cleanup"}));
    EXPECT_FALSE(b->isRunning());
    // Adding to a tree that is not running enters nothing.
    g_events.clear();
    auto loose = Node::create();
    loose->addChild(probe("c"));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(CoreNodeTest, LifecycleCallbacksMayChangeTheTree) {
    // On enter, a adds a child and removes its sibling s; on exit, a removes itself again and adds a node
    // to the scene.
    auto a = probe("a"), s = probe("s"), holder = probe("h");
    holder->addChild(s);
    holder->addChild(a);
    auto added = probe("added");
    a->whenEnter = [&](Probe& self) {
        self.addChild(added);
        s->removeFromParent();
    };
    scene->addChild(holder);
    // s may or may not have entered before a (draw order), but it ends detached and not running.
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_FALSE(s->isRunning());
    EXPECT_TRUE(added->isRunning());
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "added.enter"), 1);

    auto extra = Node::create();
    a->whenExit = [&](Probe& self) {
        self.removeFromParent();
        scene->addChild(extra);
    };
    g_events.clear();
    holder->removeFromParent();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.exit"), 1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(added->isRunning());
    EXPECT_TRUE(extra->isRunning());

    // onExitCallback runs after the virtual, once.
    int calls = 0;
    auto n = Node::create();
    n->onExitCallback = [&] { ++calls; };
    scene->addChild(n);
    n->removeFromParent();
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreNodeTest, ObserverTracksLifeNotAttachment) {
    NodeObserverPtr obs;
    {
        auto n = Node::create();
        obs = n->getObserver();
        EXPECT_EQ(obs, n->getObserver());
        EXPECT_TRUE(obs->isExist());
        scene->addChild(n);
        n->removeFromParent();
        EXPECT_TRUE(obs->isExist()); // detached but still held here
        // A timer and a listener on the node do not keep it alive.
        n->scheduleOnce([](float) {}, 10.f);
        auto l = EventListenerTouchOneByOne::create();
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    }
    EXPECT_FALSE(obs->isExist());
    EXPECT_EQ(Director::getInstance()->getScheduler().entryCount(), 0u);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher().listenerCount(), 0u);

    // Children survive their parent when held elsewhere.
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
    }
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(CoreNodeTest, MoveToTopKeepsTimersActionsListenersChildrenAndZ) {
    auto guide = Node::create();
    guide->addChild(Node::create());
    scene->addChild(guide, 7);
    int fired = 0;
    guide->scheduleOnce([&](float) { ++fired; }, 0.5f);
    guide->runAction(MoveBy(1.f, {100, 0}));
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, guide.get());

    // The guide holds itself while it moves.
    auto self = guide;
    int z = guide->getLocalZOrder();
    guide->removeFromParentAndCleanup(false);
    EXPECT_FALSE(guide->isRunning());
    scene->addChild(guide, z);
    EXPECT_EQ(guide->getLocalZOrder(), 7);
    EXPECT_EQ(guide->getChildrenCount(), 1u);
    EXPECT_EQ(guide->getNumberOfRunningActions(), 1u);
    Director::getInstance()->advance(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(guide->getPositionX(), 100, 1e-3f);
    EXPECT_EQ(Director::getInstance()->tap({1, 1}).claimedBy.size(), 1u);

    // With clean-up everything stops, recursively.
    auto inner = guide->getChildren().front();
    inner->runAction(MoveBy(1.f, {1, 0}));
    guide->scheduleOnce([&](float) { ++fired; }, 0.1f);
    guide->removeFromParent();
    EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher().listenerCount(), 0u);
    Director::getInstance()->advance(1.0);
    EXPECT_EQ(fired, 1);
}

// Each misuse is an EngineError that names the nodes involved.
TEST_F(CoreNodeTest, AddChildMisuseIsAnEngineError) {
    auto a = Node::create(), b = Node::create();
    a->setName("a");
    b->setName("b");
    b->setTag(7);
    a->addChild(b);
    scene->setName("scene");
    auto failure = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const EngineError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(failure([&] { scene->addChild(b); }),
              "addChild to node<scene>: node<b#7> already has the parent node<a>");
    EXPECT_EQ(failure([&] { scene->addChild(nullptr); }), "addChild to node<scene>: the child is null");
    EXPECT_EQ(failure([&] { b->addChild(a); }), "addChild to node<b#7>: node<a> is an ancestor of it");
    EXPECT_EQ(failure([&] { a->addChild(a); }), "addChild: node<a> cannot be its own child");
    EXPECT_EQ(failure([&] { a->runAction(nullptr); }), "runAction on node<a>: the action is null");
}

TEST_F(CoreNodeTest, ReplaceSceneTakesEffectAtNextFrame) {
    auto director = Director::getInstance();
    auto oldChild = probe("old");
    scene->addChild(oldChild);
    auto next = Scene::create();
    auto newChild = probe("new");
    next->addChild(newChild);
    int ticks = 0;
    oldChild->schedule([&](float) { ++ticks; }, 0.f);
    g_events.clear();
    director->replaceScene(next);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(g_events.empty());
    director->stepFrame();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"old.exitStart", "old.exit", "old.cleanup", "new.enter", "new.finish"}));
    EXPECT_EQ(ticks, 0); // the old scene's timers went with it
}

TEST_F(CoreNodeTest, DirectorFramesClockAndPollers) {
    auto director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    uint64_t start = director->getFrameCount();
    director->advance(0.5);
    EXPECT_EQ(director->getFrameCount() - start, 30u);
    director->advance(0.0001); // at least one frame
    EXPECT_EQ(director->getFrameCount() - start, 31u);

    director->setWallClock([] { return int64_t{1700000000}; });
    EXPECT_EQ(director->now(), 1700000000);

    // Pollers run every frame, also while paused; one may remove itself.
    int polls = 0, timer = 0;
    Director::PollerId id = 0;
    id = director->addFramePoller([&] {
        if (++polls == 3) director->removeFramePoller(id);
    });
    director->getScheduler().scheduleGlobal([&](float) { ++timer; }, 0.f);
    director->pause();
    director->advance(5.0 / 60);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(timer, 0);
    director->resume();
    director->stepFrame();
    EXPECT_EQ(timer, 1);
}

TEST_F(CoreNodeTest, VisitSkipsHiddenSubtrees) {
    // Drawing order is checked through a node that records its draw calls.
    struct Recorder : Node {
        std::vector<std::string>* log = nullptr;
        std::string label;
        void draw(Renderer&, const AffineTransform&) override { log->push_back(label); }
    };
    std::vector<std::string> drawn;
    auto make = [&](const std::string& label) {
        auto r = Node::createNode<Recorder>();
        r->log = &drawn;
        r->label = label;
        return r;
    };
    auto parent = make("parent");
    parent->addChild(make("front"), 1);
    parent->addChild(make("back"), -1);
    auto hidden = make("hidden");
    hidden->addChild(make("hiddenChild"));
    hidden->setVisible(false);
    parent->addChild(hidden, 0);
    scene->addChild(parent);
    Director::getInstance()->setRenderEnabled(true);
    Director::getInstance()->renderFrame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "parent", "front"}));
}

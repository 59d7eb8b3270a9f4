// Event object: attach order, once/ever handlers, node-bound handlers, stop on true, attach during a walk,
// nested triggers, and removal by identity after a nested walk changed the list.
#include "shared/Event.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(Event, TriggerWithoutHandlersDoesNothing) {
    Event<int> evt;
    evt.trigger(1);
    EXPECT_EQ(evt.handlerCount(), 0u);
}

TEST(Event, OnceAndEverHandlersInAttachOrderWithTheSameArguments) {
    Event<int, std::string> evt;
    Calls calls;
    evt.attachRaw([&](int n, const std::string& s) { calls.push_back("ever1:" + std::to_string(n) + s); });
    evt.attachRawOnce([&](int n, std::string s) { calls.push_back("once:" + std::to_string(n) + s); });
    evt.attachRaw([&](int n, const std::string& s) {
        calls.push_back("ever2:" + std::to_string(n) + s);
        return false;
    });
    evt.trigger(1, "a");
    evt.trigger(2, "b");
    EXPECT_EQ(calls, (Calls{"ever1:1a", "once:1a", "ever2:1a", "ever1:2b", "ever2:2b"}));
    EXPECT_EQ(evt.handlerCount(), 2u);
}

// Models trigger with their own state. Handlers that change or reset it do not change what later handlers of
// the same walk are given.
TEST(Event, EveryHandlerOfAWalkGetsTheTriggeredValuesWhateverHandlersDo) {
    std::optional<std::vector<std::string>> record = std::vector<std::string>{"a", "b"};
    Event<std::vector<std::string>, int> evt;
    int count = 7;
    Calls seen;
    auto look = [&](const std::vector<std::string>& v, int n) {
        std::string s;
        for (const auto& x : v) s += x;
        seen.push_back(s + std::to_string(n));
    };
    evt.attachRaw([&](const std::vector<std::string>& v, int n) {
        look(v, n);
        record->assign(100, "changed");
        count = 0;
    });
    evt.attachRaw([&](const std::vector<std::string>& v, int n) {
        look(v, n);
        record.reset();
    });
    evt.attachRaw(look);
    evt.trigger(*record, count);
    EXPECT_EQ(seen, (Calls{"ab7", "ab7", "ab7"}));
}

TEST(Event, NodeBoundHandlers) {
    // Table: node destroyed before the trigger (ever / once) -> not called, not kept.
    for (bool once : {false, true}) {
        Event<> evt;
        int called = 0;
        auto node = engine::Node::create();
        if (once) evt.attachOnce(node, [&] { ++called; });
        else evt.attach(node, [&] { ++called; });
        node.reset();
        evt.trigger();
        EXPECT_EQ(called, 0) << "once=" << once;
        EXPECT_EQ(evt.handlerCount(), 0u) << "once=" << once;
    }
}

TEST(Event, NodeDetachedButAliveStillExists) {
    Event<> evt;
    int called = 0;
    auto parent = engine::Node::create();
    auto child = engine::Node::create();
    parent->addChild(child);
    evt.attach(child, [&] { ++called; });
    child->removeFromParent(); // still held here: it exists
    evt.trigger();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(evt.handlerCount(), 1u);
}

TEST(Event, HandlerThatDestroysItsOwnNodeIsCalledOnceThenDropped) {
    Event<> evt;
    int called = 0;
    auto parent = engine::Node::create();
    auto child = engine::Node::create();
    parent->addChild(child);
    engine::Node* raw = child.get();
    child.reset(); // only the parent holds it now
    evt.attach(raw, [&] {
        ++called;
        parent->removeAllChildren();
    });
    evt.trigger();
    evt.trigger();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(evt.handlerCount(), 0u);
}

TEST(Event, TrueStopsTheWalkAndOnceHandlersBehindStay) {
    Event<> evt;
    Calls calls;
    evt.attachRaw([&] { calls.push_back("1"); });
    evt.attachRaw([&] {
        calls.push_back("2");
        return true;
    });
    evt.attachRaw([&] { calls.push_back("3"); });
    evt.attachRawOnce([&] { calls.push_back("once"); });
    evt.trigger();
    EXPECT_EQ(calls, (Calls{"1", "2"}));
    calls.clear();
    evt.trigger();
    EXPECT_EQ(calls, (Calls{"1", "2"}));
    EXPECT_EQ(evt.handlerCount(), 4u);

    // A stopping once handler is removed before the walk ends.
    Event<> evt2;
    calls.clear();
    evt2.attachRawOnce([&] {
        calls.push_back("a");
        return true;
    });
    evt2.attachRaw([&] { calls.push_back("b"); });
    evt2.trigger();
    evt2.trigger();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST(Event, HandlerAttachedDuringAWalkRunsInTheSameWalk) {
    Event<int> evt;
    Calls calls;
    evt.attachRawOnce([&](int n) {
        calls.push_back("first" + std::to_string(n));
        evt.attachRawOnce([&](int m) { calls.push_back("added" + std::to_string(m)); });
    });
    evt.attachRaw([&](int n) { calls.push_back("second" + std::to_string(n)); });
    evt.trigger(7);
    EXPECT_EQ(calls, (Calls{"first7", "second7", "added7"}));
    calls.clear();
    evt.trigger(8);
    EXPECT_EQ(calls, (Calls{"second8"}));
}

TEST(Event, AttachingManyDuringACallKeepsTheRunningHandlerIntact) {
    Event<> evt;
    std::string seen;
    int added = 0;
    std::string capture(64, 'x'); // held by the running callback
    evt.attachRawOnce([&, capture] {
        for (int i = 0; i < 200; ++i) evt.attachRaw([&] { ++added; });
        seen = capture; // the callback's own state after the list grew
    });
    evt.trigger();
    EXPECT_EQ(seen, capture);
    EXPECT_EQ(added, 200);
}

TEST(Event, NestedRetriggerWalksFromTheStartThenTheOuterWalkGoesOn) {
    Event<int> evt;
    Calls calls;
    evt.attachRaw([&](int n) { calls.push_back("A" + std::to_string(n)); });
    evt.attachRaw([&](int n) {
        calls.push_back("B" + std::to_string(n));
        if (n == 1) evt.trigger(2); // e.g. a runner completing the step inside its step handler
    });
    evt.attachRaw([&](int n) { calls.push_back("C" + std::to_string(n)); });
    evt.trigger(1);
    EXPECT_EQ(calls, (Calls{"A1", "B1", "A2", "B2", "C2", "C1"}));
}

TEST(Event, NestedWalkThatDropsEarlierHandlersDoesNotRemoveTheWrongOne) {
    // [X bound to node n] [B once: destroys n, re-triggers] [C] [D]
    // The inner walk drops X, so a removal "at position p" after it would hit C.
    Event<> evt;
    Calls calls;
    auto n = engine::Node::create();
    evt.attach(n, [&] { calls.push_back("X"); });
    evt.attachRawOnce([&] {
        calls.push_back("B");
        n.reset();
        evt.trigger();
    });
    evt.attachRaw([&] { calls.push_back("C"); });
    evt.attachRaw([&] { calls.push_back("D"); });
    evt.trigger();
    EXPECT_EQ(calls, (Calls{"X", "B", "C", "D", "C", "D"}));
    EXPECT_EQ(evt.handlerCount(), 2u);
    calls.clear();
    evt.trigger();
    EXPECT_EQ(calls, (Calls{"C", "D"}));
}

TEST(Event, NestedWalkThatDropsTheRunningEverHandlersNodeContinuesWithItsFollower) {
    Event<> evt;
    Calls calls;
    auto holder = engine::Node::create();
    auto n = engine::Node::create();
    holder->addChild(n);
    engine::Node* raw = n.get();
    n.reset();
    int depth = 0;
    evt.attachRaw([&] { calls.push_back("A"); });
    evt.attach(raw, [&] {
        calls.push_back("B");
        if (depth++ == 0) {
            holder->removeAllChildren(); // B's node is gone: the inner walk drops B
            evt.trigger();
        }
    });
    evt.attachRaw([&] { calls.push_back("C"); });
    evt.trigger();
    EXPECT_EQ(calls, (Calls{"A", "B", "A", "C", "C"}));
    EXPECT_EQ(evt.handlerCount(), 2u);
}

TEST(Event, OnceHandlerIsSpentBeforeItsCallback) {
    // Re-triggering from inside a once handler does not call it again.
    Event<> evt;
    int called = 0;
    evt.attachRawOnce([&] {
        ++called;
        evt.trigger();
    });
    evt.trigger();
    EXPECT_EQ(called, 1);

    // A once handler whose callback raises is gone all the same.
    Event<> evt2;
    int raised = 0;
    evt2.attachRawOnce([&] {
        ++raised;
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(evt2.trigger(), std::runtime_error);
    evt2.trigger();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(evt2.handlerCount(), 0u);
}

TEST(Event, MissingCallbackOrNodeIsRefusedAndTheListStaysUnchanged) {
    Event<int> evt;
    evt.attachRaw([](int) {});
    std::function<void(int)> empty;
    std::function<bool(int)> emptyBool;
    bool (*nullFn)(int) = nullptr;
    EXPECT_THROW(evt.attachRaw(empty), engine::TracedError);
    EXPECT_THROW(evt.attachRawOnce(emptyBool), engine::TracedError);
    EXPECT_THROW(evt.attachRaw(nullFn), engine::TracedError);
    auto node = engine::Node::create();
    EXPECT_THROW(evt.attach(node, empty), engine::TracedError);
    EXPECT_THROW(evt.attachOnce(static_cast<engine::Node*>(nullptr), [](int) {}), engine::TracedError);
    EXPECT_EQ(evt.handlerCount(), 1u);
}

TEST(Event, EventDestroyedByItsHandlerEndsTheWalkSafely) {
    auto evt = std::make_unique<Event<>>();
    Calls calls;
    evt->attachRaw([&] {
        calls.push_back("A");
        evt.reset();
    });
    evt->attachRaw([&] { calls.push_back("B"); });
    evt->trigger();
    EXPECT_EQ(calls, (Calls{"A"}));
}

} // namespace

// Native message queue: one release frees any number of holds, a release of a running queue does nothing,
// and a guide request stays open until its finish report.
#include "native/MessageQueue.h"

#include <gtest/gtest.h>

namespace {

using Msg = native::MessageQueue::Message;

Msg request(int type, const char* msg) {
    Msg m;
    m.kind = Msg::Kind::GUIDE_REQUEST;
    m.guideType = type;
    m.payload = native::BridgeValue(msg);
    return m;
}

TEST(MessageQueue, HoldReleaseAndFinishReports) {
    std::vector<std::string> shown;
    native::MessageQueue q([&](const Msg& m) { shown.push_back(*m.payload.asText()); });

    q.hold();
    q.hold();
    q.push(request(1, "a"));
    EXPECT_TRUE(shown.empty());
    q.release(); // one release frees it however often it was held
    EXPECT_EQ(shown, (std::vector<std::string>{"a"}));
    q.release(); // running queue: nothing
    EXPECT_FALSE(q.isHeld());

    q.push(request(2, "b"));
    EXPECT_EQ(shown.size(), 1u) << "a is still open";
    EXPECT_FALSE(q.finish(native::BridgeValue("zzz")));
    EXPECT_TRUE(q.hasOpenRequest());
    EXPECT_TRUE(q.finish(native::BridgeValue("a")));
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q.finishReports().size(), 2u);
}

TEST(MessageQueue, PresenterThatFinishesAtOnceLetsTheNextOneThrough) {
    native::MessageQueue* self = nullptr;
    std::vector<int> shown;
    native::MessageQueue q([&](const Msg& m) {
        shown.push_back(m.guideType);
        self->finish(m.payload); // a guide already done ends inside the hook
    });
    self = &q;
    q.push(request(1, "a"));
    q.push(request(2, "b"));
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_FALSE(q.hasOpenRequest());
}

TEST(MessageQueue, ARequestThatGetsNoFinishReportDoesNotBlockTheQueue) {
    std::vector<int> shown;
    native::MessageQueue q([&](const Msg& m) { shown.push_back(m.guideType); });
    Msg unreported = request(13, "x");
    unreported.awaitsFinish = false;
    q.push(unreported);
    q.push(request(3, "b"));
    q.push(request(4, "c"));
    EXPECT_EQ(shown, (std::vector<int>{13, 3})) << "3 is open and waits for its report";
    EXPECT_TRUE(q.finish(native::BridgeValue("b")));
    EXPECT_EQ(shown, (std::vector<int>{13, 3, 4}));
}

} // namespace

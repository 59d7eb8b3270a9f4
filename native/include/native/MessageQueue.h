// The native message queue: the native game's queue of pop-up messages, guide requests among them.
// Contract the layer relies on: hold() (bridge id 27) keeps the next message back; release() (id 29) lets
// messages flow again, once, however often the queue was held, and does nothing on a running queue; a guide
// request stays open until its finish report (id 44) names its message, and no later message is shown while
// one is open. A request of a type the layer never reports on does not wait for a report.
#pragma once

#include "native/BridgeValue.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace native {

class MessageQueue {
public:
    struct Message {
        enum class Kind { POPUP, GUIDE_REQUEST };
        Kind kind = Kind::POPUP;
        int guideType = 0;   // guide requests
        BridgeValue payload; // the opaque message handed to the layer (guide requests), or popup text
        // Guide requests: the queue waits for the finish report (false for types that never get one).
        bool awaitsFinish = true;
    };
    // Shows one message; for a guide request the native side calls the layer's guide-request hook.
    using Presenter = std::function<void(const Message&)>;

    explicit MessageQueue(Presenter presenter = {}) : presenter_(std::move(presenter)) {}
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    void push(Message message);
    void hold() { held_ = true; }
    void release();
    // The finish report of a guide request; true when it closed the open request.
    bool finish(const BridgeValue& msg);
    // Shows the next message when the queue is free; called by push, release and finish.
    void pump();

    bool isHeld() const { return held_; }
    bool hasOpenRequest() const { return open_.has_value(); }
    const std::optional<Message>& openRequest() const { return open_; }
    size_t pending() const { return queue_.size(); }
    // Every message shown so far, in order, and every finish report received.
    const std::vector<Message>& shown() const { return shown_; }
    const std::vector<BridgeValue>& finishReports() const { return finishes_; }

private:
    Presenter presenter_;
    std::deque<Message> queue_;
    std::optional<Message> open_;
    std::vector<Message> shown_;
    std::vector<BridgeValue> finishes_;
    bool held_ = false;
    bool pumping_ = false;
};

} // namespace native

// The native message queue: hold, release, guide requests closed by their finish report.
#include "native/MessageQueue.h"

namespace native {

void MessageQueue::push(Message message) {
    queue_.push_back(std::move(message));
    pump();
}

void MessageQueue::release() {
    if (!held_) return;
    held_ = false;
    pump();
}

bool MessageQueue::finish(const BridgeValue& msg) {
    finishes_.push_back(msg);
    if (!open_ || !(open_->payload == msg)) return false;
    open_.reset();
    pump();
    return true;
}

void MessageQueue::pump() {
    if (pumping_) return; // a presenter that pushes or finishes re-enters here: the outer loop goes on
    pumping_ = true;
    while (!held_ && !open_ && !queue_.empty()) {
        Message next = std::move(queue_.front());
        queue_.pop_front();
        if (next.kind == Message::Kind::GUIDE_REQUEST && next.awaitsFinish) open_ = next;
        shown_.push_back(next);
        if (presenter_) presenter_(shown_.back());
    }
    pumping_ = false;
}

} // namespace native

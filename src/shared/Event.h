// Event object: the layer's publish-and-subscribe primitive. An ordered list of handlers, each bound to a
// node's lifetime (dropped once the node no longer exists) or to nothing; trigger() calls the live ones in
// attach order, synchronously, and stops at the first that returns true.
//
//   Event<int, std::string> evtUpdate;
//   evtUpdate.attach(this, [](int code, const std::string& text) { ...; return false; });
//   evtUpdate.attachRawOnce([] { ... });          // void callbacks count as "go on"
//   evtUpdate.trigger(0, "ok");
//
// Walk rules: a handler attached during a walk is reached in the same walk; a handler may trigger the same
// event again (the inner walk starts from the first handler, the outer one then goes on after the handler it
// was calling). Handlers are removed by identity, never by position, so nested walks cannot make a walk drop
// or skip the wrong handler. A once handler is spent before its callback runs: it is called at most once,
// also when its callback raises or re-triggers the event. A walk hands every handler its own copy of the
// arguments, taken when the walk starts: callers trigger with model state (a record, an optional's value),
// and a handler that changes or resets that state must not change what the handlers after it see.
#pragma once

#include "engine/Error.h"
#include "engine/Node.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace event_detail {
template <class T> struct IsStdFunction : std::false_type {};
template <class R, class... A> struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// Callables that can be empty: tested at attach time.
template <class F>
constexpr bool isNullable =
    std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value || std::is_null_pointer_v<F>;
} // namespace event_detail

template <class... Args> class Event {
public:
    using Callback = std::function<bool(const Args&...)>;

    Event() : state_(std::make_shared<State>()) {}
    ~Event() { state_->alive = false; }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Ever handler bound to the node's lifetime.
    template <class N, class F> void attach(const std::shared_ptr<N>& node, F&& callback) {
        attach(static_cast<engine::Node*>(node.get()), std::forward<F>(callback));
    }
    template <class F> void attach(engine::Node* node, F&& callback) {
        add(Kind::EVER, observerOf(node), std::forward<F>(callback));
    }
    // Once handler bound to the node's lifetime.
    template <class N, class F> void attachOnce(const std::shared_ptr<N>& node, F&& callback) {
        attachOnce(static_cast<engine::Node*>(node.get()), std::forward<F>(callback));
    }
    template <class F> void attachOnce(engine::Node* node, F&& callback) {
        add(Kind::ONCE, observerOf(node), std::forward<F>(callback));
    }
    // Ever handler bound to nothing: stays for the life of the event object.
    template <class F> void attachRaw(F&& callback) { add(Kind::EVER, nullptr, std::forward<F>(callback)); }
    // Once handler bound to nothing.
    template <class F> void attachRawOnce(F&& callback) { add(Kind::ONCE, nullptr, std::forward<F>(callback)); }

    // Calls the live handlers in attach order. An exception from a callback leaves the walk (and reaches the
    // guard of whoever entered the layer); the list stays consistent.
    void trigger(const Args&... args) {
        const std::tuple<std::decay_t<Args>...> held(args...);
        std::shared_ptr<State> state = state_; // the event may be destroyed by a handler
        uint64_t lastSeq = 0;
        bool first = true;
        while (state->alive) {
            std::shared_ptr<Handler> h = state->nextAfter(first, lastSeq);
            if (!h) break;
            first = false;
            lastSeq = h->seq;

            if (h->spent) { // a once handler already called by an enclosing walk
                state->remove(h);
                continue;
            }
            if (h->observer && !h->observer->isExist()) {
                state->remove(h);
                continue;
            }
            if (h->kind == Kind::ONCE) {
                h->spent = true;
                state->remove(h);
            }
            bool stop = std::apply(h->callback, held);
            if (h->observer && !h->observer->isExist()) state->remove(h);
            if (stop) break;
        }
    }

    // Number of handlers currently listed (dead ones included until the next trigger).
    size_t handlerCount() const { return state_->handlers.size(); }

private:
    enum class Kind { EVER, ONCE };
    struct Handler {
        uint64_t seq = 0;
        Kind kind = Kind::EVER;
        bool spent = false;
        Callback callback;
        engine::NodeObserverPtr observer;
    };
    struct State {
        bool alive = true;
        uint64_t nextSeq = 1;
        // Kept in attach order, so sequence numbers ascend.
        std::vector<std::shared_ptr<Handler>> handlers;

        std::shared_ptr<Handler> nextAfter(bool fromStart, uint64_t seq) const {
            if (fromStart) return handlers.empty() ? nullptr : handlers.front();
            auto it = std::upper_bound(handlers.begin(), handlers.end(), seq,
                                       [](uint64_t s, const std::shared_ptr<Handler>& h) { return s < h->seq; });
            return it == handlers.end() ? nullptr : *it;
        }
        void remove(const std::shared_ptr<Handler>& h) {
            auto it = std::find(handlers.begin(), handlers.end(), h);
            if (it != handlers.end()) handlers.erase(it);
        }
    };

    static engine::NodeObserverPtr observerOf(engine::Node* node) {
        if (!node) throw engine::TracedError("event: attach to a missing node");
        return node->getObserver();
    }

    template <class F> void add(Kind kind, engine::NodeObserverPtr observer, F&& callback) {
        auto h = std::make_shared<Handler>();
        h->kind = kind;
        h->observer = std::move(observer);
        h->callback = wrap(std::forward<F>(callback));
        h->seq = state_->nextSeq++;
        state_->handlers.push_back(std::move(h));
    }

    template <class F> static Callback wrap(F&& f) {
        using D = std::decay_t<F>;
        static_assert(std::is_invocable_v<D&, const Args&...>,
                      "event handler must be callable with the event's arguments");
        if constexpr (event_detail::isNullable<D>) {
            if (!f) throw engine::TracedError("event: attach of a missing callback");
        }
        using R = std::invoke_result_t<D&, const Args&...>;
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, bool>) {
            return Callback(std::forward<F>(f));
        } else {
            // void, or any other result: counts as false (the walk goes on).
            return [fn = D(std::forward<F>(f))](const Args&... a) mutable {
                std::invoke(fn, a...);
                return false;
            };
        }
    }

    std::shared_ptr<State> state_;
};

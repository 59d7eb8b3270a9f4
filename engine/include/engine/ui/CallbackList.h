// Callbacks of one widget event: several may listen (a view's owner and a bar bound to the view); each gets
// an id to remove it by, unique in the process. Each call runs under the engine's guard, so one failing listener does
// not keep the others from hearing the event. Listeners added or removed during a call take effect for later calls.
#pragma once

#include "engine/Error.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

using ListenerId = uint64_t;

template <class... Args> class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId add(Fn fn) {
        ListenerId id = ++lastId_;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    void remove(ListenerId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }

    void fire(Args... args) const {
        if (entries_.empty()) return;
        std::vector<Entry> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!contains(e.id)) continue; // removed by an earlier listener of this call
            guardCall([&] { e.fn(args...); });
        }
    }

private:
    struct Entry {
        ListenerId id;
        Fn fn;
    };
    bool contains(ListenerId id) const {
        for (const auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    static inline ListenerId lastId_ = 0;
};

} // namespace engine::ui

// Touch dispatch at scene-graph priority. The call order is cached until the tree, a z-order, the listener set
// or the running scene changes; a began walk holds the order it started with (strong references), so
// callbacks may add or remove listeners and nodes freely.
#include "engine/EventDispatcher.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <cmath>
#include <limits>
#include <unordered_map>

namespace engine {

struct EventDispatcher::Impl {
    std::unordered_map<const Node*, std::vector<TouchListenerPtr>> byNode;
    size_t count = 0;
    struct Active {
        std::shared_ptr<Touch> touch;
        std::vector<TouchListenerPtr> claimers;
    };
    std::unordered_map<int, Active> touches;
    // A began touch that nobody claimed, kept for the next one.
    std::shared_ptr<Touch> spareTouch;

    // The call order, kept until the tree, a z-order, a node's running state, the listener set or the running
    // scene changes. The walk reads one word a listener, in call order: the listener's address with its node's
    // running state (when the order was made) in the low bit. What a changed order's check needs lies in
    // `cold`, the listeners are held alive in `held`.
    static constexpr uintptr_t kRunning = 1;
    // How many listeners ahead the walk asks for; `hot` repeats its last word this many times past the end, so
    // the walk fetches ahead without a bounds test.
    static constexpr size_t kAhead = 8;
    // A box on screen, kept as (x0, y0, -x1, -y1) so that one four-lane compare with (x, y, -x, -y) tests a
    // point; an unbounded one around listeners that made no promise.
    struct Box {
        float x0, y0, negX1, negY1;
        static constexpr Box of(float x0, float y0, float x1, float y1) { return {x0, y0, -x1, -y1}; }
        bool contains(Vec2 p) const { return p.x >= x0 && p.y >= y0 && -p.x >= negX1 && -p.y >= negY1; }
    };
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr Box kEverywhere{-kInf, -kInf, -kInf, -kInf}; // (-inf, -inf) to (inf, inf)
    // The first entry from `i` on whose box holds the point, or `n`.
    static size_t nextHolding(const Box* boxes, size_t i, size_t n, Vec2 p) {
#if defined(__SSE2__)
        const __m128 q = _mm_setr_ps(p.x, p.y, -p.x, -p.y);
        for (; i < n; ++i)
            if (_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(&boxes[i].x0), q)) == 0xF) break;
#else
        while (i < n && !boxes[i].contains(p)) ++i;
#endif
        return i;
    }
    struct Cold {
        Node* node; // alive while this registration stands and the listener's weak reference has not expired
        uint64_t registration;
    };
    struct Order {
        std::vector<uintptr_t> hot;
        std::vector<Cold> cold;
        std::vector<TouchListenerPtr> held;
        // The generations the order was made at: while both stand, every entry's listener is still
        // registered as it was and its node alive and running as it was.
        uint64_t tree = 0, listeners = 0;
        // Where each listener that claims only inside lies on screen (unbounded for the others), kept while
        // no geometry and no such promise changed; `anyInside` tells whether any listener made one.
        std::vector<Box> boxes;
        bool boxesMade = false, anyInside = false;
        uint64_t boxesGeometry = 0, boxesInside = 0;
        bool boxesCurrent() const {
            return boxesMade && boxesGeometry == Node::geometryGeneration() &&
                   boxesInside == EventListenerTouchOneByOne::insideGeneration_;
        }
        size_t size() const { return cold.size(); }
        // Emptied to be made again in place: its boxes belonged to the old entries.
        void clear() {
            hot.clear();
            cold.clear();
            held.clear();
            boxesMade = false;
        }
    };
    static EventListenerTouchOneByOne* listenerOf(uintptr_t word) {
        return reinterpret_cast<EventListenerTouchOneByOne*>(word & ~kRunning);
    }
    std::shared_ptr<Order> cached;
    uint64_t cachedTree = 0;
    uint64_t listenerGeneration = 0, cachedListeners = 0;
    uint64_t registrations = 0;
    std::weak_ptr<Scene> cachedScene;
    // The geometry and promise generations at the previous began touch: whether the scene stood still since.
    uint64_t seenGeometry = 0, seenInside = 0;
    std::vector<std::pair<uint64_t, Node*>> scratch;

    // Walks the tree in draw order (children below z 0, the node, the rest) numbering each node.
    void order(Node* n, uint64_t& counter, std::vector<std::pair<uint64_t, Node*>>& withListeners) {
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) order(kids[i].get(), counter, withListeners);
        ++counter;
        if (byNode.count(n)) withListeners.emplace_back(counter, n);
        for (; i < kids.size(); ++i) order(kids[i].get(), counter, withListeners);
    }

    // Listeners in call order: global z-order highest first, then the node drawn last first. The returned
    // order is never changed afterwards, so a dispatch may walk it while callbacks change the tree.
    std::shared_ptr<Order> ordered() {
        auto scene = Director::getInstance()->getRunningScene();
        // The same scene by its control block: a scene made where a dead one lay has another.
        const bool sameScene = !cachedScene.owner_before(scene) && !scene.owner_before(cachedScene);
        if (cached && cachedTree == Node::treeGeneration() && cachedListeners == listenerGeneration && sameScene)
            return cached;
        // Rebuild in place when no dispatch still walks the old order.
        if (!cached || cached.use_count() > 1) cached = std::make_shared<Order>();
        Order& out = *cached;
        out.clear();
        // getChildren() may sort children but changes no order, so the generation read here stays valid.
        cachedTree = Node::treeGeneration();
        cachedListeners = listenerGeneration;
        out.tree = cachedTree;
        out.listeners = cachedListeners;
        cachedScene = scene;
        if (!scene || count == 0) return cached;
        auto& nodes = scratch;
        nodes.clear();
        uint64_t counter = 0;
        order(scene.get(), counter, nodes);
        // Tree order is already ascending; sort only when some node has its own global z-order.
        bool mixed = false;
        for (auto& entry : nodes)
            if (entry.second->getGlobalZOrder() != nodes.front().second->getGlobalZOrder()) {
                mixed = true;
                break;
            }
        if (mixed) {
            std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
                if (a.second->getGlobalZOrder() != b.second->getGlobalZOrder())
                    return a.second->getGlobalZOrder() > b.second->getGlobalZOrder();
                return a.first > b.first;
            });
        } else {
            std::reverse(nodes.begin(), nodes.end());
        }
        out.hot.reserve(count + kAhead);
        out.cold.reserve(count);
        out.held.reserve(count);
        for (auto& [seq, n] : nodes) {
            const auto& ls = byNode[n];
            const uintptr_t running = n->isRunning() ? kRunning : 0;
            // Several listeners on one node: the one added last is asked first.
            for (auto it = ls.rbegin(); it != ls.rend(); ++it) {
                out.hot.push_back(reinterpret_cast<uintptr_t>(it->get()) | running);
                out.cold.push_back({n, (*it)->registration_});
                out.held.push_back(*it);
            }
        }
        if (!out.hot.empty()) out.hot.insert(out.hot.end(), kAhead, out.hot.back());
        return cached;
    }

    bool unchangedSince(const Order& o) const {
        return o.tree == Node::treeGeneration() && o.listeners == listenerGeneration;
    }
    // Whether entry i still stands: in the order unchanged since it was made, its listener's enabled flag
    // and its node's running state then tell.
    static bool live(const Order& o, size_t i, bool unchanged) {
        const uintptr_t word = o.hot[i];
        const auto& l = *listenerOf(word);
        if (unchanged) [[likely]]
            return (word & kRunning) && l.enabled_;
        const Cold& c = o.cold[i];
        if (l.registration_ != c.registration) return live(o.held[i]); // added again
        return l.registered_ && l.enabled_ && !l.node_.expired() && c.node->isRunning();
    }
    static bool live(const TouchListenerPtr& l) {
        if (!l->registered_ || !l->enabled_) return false;
        NodePtr n = l->node_.lock();
        return n && n->isRunning();
    }

    // A box around the node's content rectangle on screen, wider by more than rounding can move an edge, so
    // that no point the node's own test would take lies outside; unbounded where the transform cannot be
    // inverted (a node's own test then sees the point untransformed) or is not finite.
    static Box screenBox(const Node& node) {
        const AffineTransform t = node.getNodeToWorldTransform();
        const Size& s = node.getContentSize();
        if (t.a * t.d - t.b * t.c == 0.f) return kEverywhere;
        const Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                           t.apply({s.width, s.height})};
        float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
        for (const Vec2& v : p) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return kEverywhere;
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        const float reach = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1), 1.f});
        const float slack = reach * 1e-5f;
        return Box::of(x0 - slack, y0 - slack, x1 + slack, y1 + slack);
    }

    // The boxes to test before asking listeners, or nullptr to ask every one. An unchanged order keeps them
    // while nothing moves; they are made again only when nothing moved since the previous touch, so a scene
    // in motion pays no box making per touch (every listener is asked, as without boxes).
    const Box* boxesFor(Order& o) {
        const uint64_t geometry = Node::geometryGeneration();
        const uint64_t inside = EventListenerTouchOneByOne::insideGeneration_;
        const bool still = seenGeometry == geometry && seenInside == inside;
        seenGeometry = geometry;
        seenInside = inside;
        if (!o.boxesCurrent()) {
            if (!still) return nullptr;
            o.boxes.resize(o.size());
            o.anyInside = false;
            for (size_t i = 0; i < o.size(); ++i) {
                const EventListenerTouchOneByOne& l = *listenerOf(o.hot[i]);
                o.boxes[i] = l.onlyInside_ ? screenBox(*o.cold[i].node) : kEverywhere;
                o.anyInside = o.anyInside || l.onlyInside_;
            }
            o.boxesMade = true;
            o.boxesGeometry = geometry;
            o.boxesInside = inside;
        }
        return o.anyInside ? o.boxes.data() : nullptr;
    }

    // Adds a claimer; true when it swallows the touch, which ends the walk.
    static bool claim(const Order& o, size_t i, const EventListenerTouchOneByOne& l,
                      std::vector<TouchListenerPtr>& claimers, bool& swallowed) {
        claimers.push_back(o.held[i]);
        if (!l.swallow_) return false;
        swallowed = true;
        return true;
    }

    // The walk while no callback has changed the tree or the listeners (nor, with boxes, any geometry or
    // promise): an entry stands when its running bit and its listener's enabled flag say so. Kept apart
    // from the general walk so that its loop stays short. Returns where the general walk goes on: past
    // the entry whose call changed something, or the end once the walk ran through or was swallowed.
    template <bool kBoxes>
    size_t askWhileStill(Order& o, const Box* boxes, Vec2 p, Touch* t, std::vector<TouchListenerPtr>& claimers,
                         bool& swallowed) const {
        const uintptr_t* const hot = o.hot.data();
        const size_t n = o.size();
        for (size_t i = 0; i < n; ++i) {
            if constexpr (kBoxes) {
                i = nextHolding(boxes, i, n, p);
                if (i == n) break;
            } else {
                // The listeners lie apart in memory: ask for one a few places ahead while this one runs
                // (its flags and began callback share one cache line).
                __builtin_prefetch(listenerOf(hot[i + kAhead]));
            }
            const uintptr_t word = hot[i];
            EventListenerTouchOneByOne* l = listenerOf(word);
            if (!(word & kRunning) || !l->enabled_ || !l->onTouchBegan) continue;
            bool claimed = false;
            guardCall([&] { claimed = l->onTouchBegan(t); });
            const bool unchanged = unchangedSince(o);
            if (!unchanged || (kBoxes && !o.boxesCurrent())) [[unlikely]] {
                // A listener removed meanwhile (or whose node left the scene) does not hold the touch.
                if (claimed && live(o, i, unchanged) && claim(o, i, *l, claimers, swallowed)) return n;
                return i + 1;
            }
            if (claimed && claim(o, i, *l, claimers, swallowed)) return n;
        }
        return n;
    }

    std::shared_ptr<Touch> newTouch(int id, Vec2 p) {
        if (spareTouch && spareTouch.use_count() == 1) {
            *spareTouch = Touch(id, p);
            return std::move(spareTouch);
        }
        return std::make_shared<Touch>(id, p);
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(const TouchListenerPtr& listener, Node* node) {
    if (!listener) throw EngineError("addEventListenerWithSceneGraphPriority: the listener is null");
    if (!node) throw EngineError("addEventListenerWithSceneGraphPriority: the node is null");
    if (listener->registered_) throw EngineError("addEventListenerWithSceneGraphPriority: listener already added");
    listener->node_ = node->weak_from_this();
    listener->registered_ = true;
    listener->registration_ = ++impl_->registrations;
    impl_->byNode[node].push_back(listener);
    ++impl_->count;
    ++impl_->listenerGeneration;
}

void EventDispatcher::removeEventListener(const TouchListenerPtr& listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    ++impl_->listenerGeneration;
    for (auto it = impl_->byNode.begin(); it != impl_->byNode.end(); ++it) {
        auto& v = it->second;
        auto found = std::find(v.begin(), v.end(), listener);
        if (found == v.end()) continue;
        v.erase(found);
        --impl_->count;
        if (v.empty()) impl_->byNode.erase(it);
        return;
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = impl_->byNode.find(node);
    if (it != impl_->byNode.end()) {
        std::vector<TouchListenerPtr> list = std::move(it->second);
        impl_->byNode.erase(it);
        impl_->count -= list.size();
        ++impl_->listenerGeneration;
        for (auto& l : list) l->registered_ = false;
    }
    if (recursive) {
        std::vector<NodePtr> kids = node->getChildren();
        for (auto& c : kids) removeEventListenersForTarget(c.get(), true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [n, v] : impl_->byNode)
        for (auto& l : v) l->registered_ = false;
    impl_->byNode.clear();
    impl_->count = 0;
    ++impl_->listenerGeneration;
    impl_->touches.clear();
}

size_t EventDispatcher::listenerCount() const { return impl_->count; }

EventDispatcher::Result EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 windowPoint) {
    Result result;
    Impl& im = *impl_;
    if (phase == TouchPhase::BEGAN) {
        auto touch = im.newTouch(touchId, windowPoint);
        std::vector<TouchListenerPtr> claimers;
        auto order = im.ordered();
        Impl::Order& o = *order;
        // The order is never changed once made, so its words stay put while callbacks run.
        const uintptr_t* const hot = o.hot.data();
        const size_t n = o.size();
        Touch* const t = touch.get();
        // Once a callback changed the tree or the listeners, every later entry is checked in full.
        bool unchanged = im.unchangedSince(o);
        // Listeners that promised to claim only inside their node are passed over, unasked, for a touch
        // clearly outside it, while the boxes stand.
        const Impl::Box* boxes =
            unchanged && std::isfinite(windowPoint.x) && std::isfinite(windowPoint.y) ? im.boxesFor(o) : nullptr;
        size_t i = 0;
        if (unchanged) {
            i = boxes ? im.askWhileStill<true>(o, boxes, windowPoint, t, claimers, result.swallowed)
                      : im.askWhileStill<false>(o, nullptr, windowPoint, t, claimers, result.swallowed);
            unchanged = im.unchangedSince(o);
            if (boxes && !(unchanged && o.boxesCurrent())) boxes = nullptr;
        }
        for (; i < n; ++i) {
            if (boxes) {
                if (!boxes[i].contains(windowPoint)) continue;
            } else {
                __builtin_prefetch(Impl::listenerOf(hot[i + Impl::kAhead]));
            }
            EventListenerTouchOneByOne* l = Impl::listenerOf(hot[i]);
            if (!Impl::live(o, i, unchanged) || !l->onTouchBegan) continue;
            bool claimed = false;
            guardCall([&] { claimed = l->onTouchBegan(t); });
            unchanged = unchanged && im.unchangedSince(o);
            if (boxes && !(unchanged && o.boxesCurrent())) boxes = nullptr;
            // A listener removed meanwhile (or whose node left the scene) does not hold the touch.
            if (!claimed || !Impl::live(o, i, unchanged)) continue;
            if (Impl::claim(o, i, *l, claimers, result.swallowed)) break;
        }
        result.claimedBy = claimers;
        if (!claimers.empty()) im.touches[touchId] = {touch, std::move(claimers)};
        else {
            im.touches.erase(touchId);
            im.spareTouch = std::move(touch);
        }
        return result;
    }

    auto it = im.touches.find(touchId);
    if (it == im.touches.end()) return result;
    Impl::Active active = it->second; // copy: callbacks may start or end touches
    if (phase != TouchPhase::MOVED) im.touches.erase(touchId);
    // Every report moves the touch, so the delta is the movement since the previous report (zero for a
    // report at the same point).
    active.touch->moveTo(windowPoint);
    for (auto& l : active.claimers) {
        // A claimer whose node is out of the scene (or that is disabled) hears nothing meanwhile; it keeps
        // its claim, so a node moved back in the meantime hears the rest of the touch.
        if (!Impl::live(l)) continue;
        const std::function<void(Touch*)>* cb = nullptr;
        switch (phase) {
        case TouchPhase::MOVED: cb = &l->onTouchMoved; break;
        case TouchPhase::ENDED: cb = &l->onTouchEnded; break;
        case TouchPhase::CANCELLED: cb = &l->onTouchCancelled; break;
        case TouchPhase::BEGAN: break;
        }
        result.claimedBy.push_back(l);
        if (cb && *cb) guardCall([&] { (*cb)(active.touch.get()); });
    }
    result.swallowed = !result.claimedBy.empty() && result.claimedBy.back()->swallow_;
    return result;
}

} // namespace engine

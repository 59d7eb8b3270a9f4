// Scene-graph node: hierarchy with re-entrant lifecycle, transforms, cascade, and the node's actions/timers.
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
// Keeps a tree of nodes in which a parent owns its children through shared pointers and a child
// points back with a raw pointer. Adding to a running parent enters the child, and removal runs
// exit, cleanup and detach in that order, with the parent link tested again after callbacks, since
// these may change the tree. Opacity and colour are pushed down when they change, while child
// order and subtree bounds are marked stale and rebuilt on demand. The counter here grows with
// each add or reorder and settles the order of siblings with equal local z.
uint64_t g_orderOfArrival = 0;

Director& director() { return *Director::getInstance(); }

// The axis-aligned box around `r` mapped by `t`; `finite` (when given) turns false when a corner is not
// finite.
Rect boxOf(const AffineTransform& t, const Rect& r, bool* finite = nullptr) {
    const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    const Vec2 p[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x0, y1}), t.apply({x1, y1})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& v : p) {
        // Checked per corner because std::min and std::max keep the earlier value when a later
        // corner is NaN, so the finished box could look valid.
        if (finite && !(std::isfinite(v.x) && std::isfinite(v.y))) *finite = false;
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

Node::Node() = default;

std::shared_ptr<Node> Node::create() { return createNode<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Children may outlive this node through other shared pointers, so their raw back pointers
    // must be cleared.
    for (auto& c : children_) c->parent_ = nullptr;
    if (!children_.empty()) ++treeGeneration_;
    if (Director* d = Director::instanceIfAny()) {
        d->getActionManager().removeAllActionsFromTarget(this);
        d->getScheduler().unscheduleAllForTarget(this);
        d->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

bool Node::initFillingWindow() {
    if (!Node::init()) return false;
    // With the anchor ignored, the position places the lower-left corner, while rotation and scale
    // still turn around the centre. For a 480x320 window at position (0, 0), the anchor point
    // (240, 160) is added and subtracted again, giving a translation of 0.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Node::describe() const {
    std::string out = "node<" + name_;
    if (tag_ != INVALID_TAG) out += "#" + std::to_string(tag_);
    return out + ">";
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    invalidateSubtreeBounds();
}

Vec2 Node::getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }

void Node::setContentSize(const Size& size) {
    // An equal size returns here, so onContentSizeChanged runs only on a real change.
    if (size == contentSize_) return;
    contentSize_ = size;
    invalidateSubtreeBounds();
    onContentSizeChanged();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    invalidateSubtreeBounds();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    invalidateSubtreeBounds();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division truncates: 128 under
    // a parent factor of 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (cascadeOpacity_ == on) return;
    cascadeOpacity_ = on;
    // Switching the cascade off passes 255 down once, which returns the children to their own
    // opacity.
    uint8_t passOn = on ? displayedOpacity_ : 255;
    for (auto& c : children_) c->updateDisplayedOpacity(passOn);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity: 200 under a parent channel of 100 gives 20000 / 255 =
    // 78.
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    if (cascadeColor_)
        for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    if (cascadeColor_ == on) return;
    cascadeColor_ = on;
    Color3B passOn = on ? displayedColor_ : Color3B::WHITE;
    for (auto& c : children_) c->updateDisplayedColor(passOn);
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    if (parent_) {
        // Going through the parent marks its child list for sorting and gives this node a new
        // arrival number, so it lands after siblings that already have the same z.
        parent_->reorderChild(shared_from_this(), z);
    } else {
        localZ_ = z;
        ++treeGeneration_;
    }
}

void Node::setGlobalZOrder(float z) {
    if (z != globalZ_) ++treeGeneration_;
    globalZ_ = z;
}

void Node::reorderChild(const NodePtr& child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    // A fresh number moves the child behind its equals even when the z value passed in is the one
    // it already had.
    child->orderOfArrival_ = ++g_orderOfArrival;
    childrenDirty_ = true;
    ++treeGeneration_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so the arrival number is needed to keep siblings with equal z in a
    // fixed order. Children with z 1, 0, 0 and arrivals 1, 2, 3 end up as arrivals 2, 3, 1.
    std::sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live list, not a copy: adding or removing children while iterating over it
    // invalidates the caller's iterators.
    return children_;
}

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(const NodePtr& child, int localZOrder) {
    if (!child) throw EngineError("addChild to " + describe() + ": the child is null");
    if (child.get() == this) throw EngineError("addChild: " + describe() + " cannot be its own child");
    if (child->parent_)
        throw EngineError("addChild to " + describe() + ": " + child->describe() + " already has the parent " +
                          child->parent_->describe());
    // Adopting an ancestor would close a loop, and the upward walks over parent_ and the downward
    // recursions would then not end.
    for (Node* p = parent_; p; p = p->parent_)
        if (p == child.get())
            throw EngineError("addChild to " + describe() + ": " + child->describe() + " is an ancestor of it");
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->orderOfArrival_ = ++g_orderOfArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    invalidateSubtreeBounds();
    ++treeGeneration_;
    // The child is linked by now, so it takes over this node's displayed values before any enter
    // callback can read them.
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (running_) {
        // An enter callback may remove the child and drop other references to it; this copy keeps
        // it valid for the check below.
        NodePtr hold = child;
        dispatchEnter(hold);
        // A callback may have removed it again meanwhile.
        if (hold->parent_ == this && hold->running_ && transitionFinished_) hold->onEnterTransitionFinish();
    }
}

void Node::detachChild(const NodePtr& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Taken before the erase, because the list may own the last reference and the argument may
    // even refer to the erased element.
    NodePtr hold = *it;
    children_.erase(it);
    hold->parent_ = nullptr;
    invalidateSubtreeBounds();
    ++treeGeneration_;
    // Undoes the parent's cascade, so a detached node shows its own opacity and colour again.
    if (cascadeOpacity_) hold->updateDisplayedOpacity(255);
    if (cascadeColor_) hold->updateDisplayedColor(Color3B::WHITE);
}

// The child stays linked during its exit and cleanup callbacks and is detached last. Without
// cleanup its actions and timers are kept: onExit has paused them, and a later onEnter resumes
// them unless the node itself is paused.
void Node::removeChild(const NodePtr& child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    NodePtr hold = child;
    // Keeps this parent alive if a callback drops the last reference to it. lock() gives null
    // instead of throwing when no shared pointer owns the node.
    NodePtr self = weak_from_this().lock();
    if (hold->running_) {
        hold->onExitTransitionStart();
        if (hold->parent_ == this) dispatchExit(hold);
    }
    // A callback may already have moved or removed it.
    if (hold->parent_ != this) return;
    if (cleanup) hold->cleanup();
    if (hold->parent_ != this) return;
    detachChild(hold);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!parent_) return;
    // The parent's list may hold the last reference, so the node keeps itself alive until the
    // removal returns.
    NodePtr self = shared_from_this();
    parent_->removeChild(self, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (NodePtr c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (NodePtr c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // removeChild erases from children_, so the loop needs a copy. Children that a callback has
    // already removed fail the parent check there and are skipped.
    std::vector<NodePtr> copy = children_;
    for (auto& c : copy) removeChild(c, cleanup);
}

NodePtr Node::getChildByTag(int tag) const {
    // Searches direct children only, in stored order without sorting first, so with duplicate tags
    // the match need not be the lowest in z order.
    for (auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

NodePtr Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Maps the anchor point to the position, or to position plus anchor point when the anchor is
// ignored. Unrotated and unscaled, a 40x20 node at (100, 50) with anchor (0.5, 0.5) has its anchor
// point at (20, 10) and gets the translation (80, 40).
AffineTransform Node::getNodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    float px = position_.x, py = position_.y;
    if (ignoreAnchor_) {
        px += ap.x;
        py += ap.y;
    }
    float rad = rotation_ * std::numbers::pi_v<float> / 180.f;
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    // Clockwise rotation in a y-up space, then scale, around the anchor point.
    AffineTransform t;
    t.a = cs * scaleX_;
    // The minus sign here makes positive angles clockwise: at 90 degrees and scale 1, a is 0 and b
    // is -1, so (1, 0) turns to (0, -1).
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = px - (t.a * ap.x + t.c * ap.y);
    t.ty = py - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform is applied to a point first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// The input is relative to the anchor point, so (0, 0) gives the anchor's place in the world.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const { return boxOf(getNodeToParentTransform(), Rect(Vec2(), contentSize_)); }

// An override may return nullopt for an unknown extent, which makes the bounds of this node and
// its ancestors unknown too.
std::optional<Rect> Node::getDrawnRect() const { return Rect(Vec2(), contentSize_); }

void Node::dropSubtreeBounds() {
    // The walk can stop at the first stale node because a valid node has only valid children;
    // above a stale one everything is stale already.
    for (Node* n = this; n && n->subtreeBoundsValid_; n = n->parent_) n->subtreeBoundsValid_ = false;
}

// Returns the box of this node and its descendants in the parent's space, or nullopt if some
// extent is unknown. Hidden children count too, as visible_ is not consulted.
std::optional<Rect> Node::getSubtreeBounds() const {
    if (!subtreeBoundsValid_) {
        // Every child is cached before this node is, so that a later drop below reaches this node.
        bool known = true;
        std::optional<Rect> own = getDrawnRect();
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (own) {
            x0 = own->getMinX(), y0 = own->getMinY(), x1 = own->getMaxX(), y1 = own->getMaxY();
        } else {
            known = false;
        }
        for (const auto& c : children_) {
            std::optional<Rect> b = c->getSubtreeBounds();
            if (!b) {
                known = false;
                // Goes on instead of returning early, since the remaining children must still be
                // cached for dropSubtreeBounds to work.
                continue;
            }
            // The child's box is already in this node's space, so the two merge directly: own x
            // range 0 to 10 and child range 8 to 25 give 0 to 25.
            x0 = std::min(x0, b->getMinX());
            y0 = std::min(y0, b->getMinY());
            x1 = std::max(x1, b->getMaxX());
            y1 = std::max(y1, b->getMaxY());
        }
        if (known) {
            // A corner that is not finite turns known to false, so such a box is not handed out.
            subtreeBounds_ = boxOf(getNodeToParentTransform(), Rect(x0, y0, x1 - x0, y1 - y0), &known);
        }
        subtreeBoundsKnown_ = known;
        // An unknown result is cached as well and is not worked out again until the bounds are
        // dropped.
        subtreeBoundsValid_ = true;
    }
    if (!subtreeBoundsKnown_) return std::nullopt;
    return subtreeBounds_;
}

void Node::dispatchEnter(const NodePtr& node) {
    if (!node || node->running_) return;
    node->onEnter();
    if (node->running_ && node->onEnterCallback) {
        // The copy lets the callback replace or clear onEnterCallback while it is running.
        auto cb = node->onEnterCallback;
        guard(cb);
    }
}

void Node::dispatchExit(const NodePtr& node) {
    if (!node || !node->running_) return;
    node->onExit();
    if (node->onExitCallback) {
        auto cb = node->onExitCallback;
        guard(cb);
    }
}

void Node::onEnter() {
    if (running_) return;
    // Set before the children are visited: a nested call returns at once, and a child added by a
    // callback is entered by addChild itself.
    running_ = true;
    ++treeGeneration_; // a cached touch order knows which of its nodes run
    transitionFinished_ = false;
    // A node paused by pause() stays paused across enter; resume() has to be called for it.
    if (!paused_) {
        director().getScheduler().resumeTarget(this);
        director().getActionManager().resumeTarget(this);
    }
    std::vector<NodePtr> copy = children_;
    // Tested for every child, because a callback may take this node off the stage or move a child
    // elsewhere.
    for (auto& c : copy)
        if (running_ && c->parent_ == this) dispatchEnter(c);
}

void Node::onEnterTransitionFinish() {
    transitionFinished_ = true;
    std::vector<NodePtr> copy = children_;
    for (auto& c : copy)
        if (running_ && c->parent_ == this && c->running_) c->onEnterTransitionFinish();
}

void Node::onExitTransitionStart() {
    std::vector<NodePtr> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this && c->running_) c->onExitTransitionStart();
}

void Node::onExit() {
    if (!running_) return;
    // Cleared first so that a callback removing this node again does not exit it twice.
    running_ = false;
    ++treeGeneration_;
    transitionFinished_ = false;
    // Timers and actions are only paused here, not removed; cleanup is what drops them.
    director().getScheduler().pauseTarget(this);
    director().getActionManager().pauseTarget(this);
    std::vector<NodePtr> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) dispatchExit(c);
}

void Node::onCleanup() {}

void Node::cleanup() {
    // Keeps the node alive until cleanup returns, also for a caller that holds no reference of its own (a
    // callback below may drop the last one). lock(), not shared_from_this(): a node no shared pointer owns
    // is cleaned up too.
    NodePtr self = weak_from_this().lock();
    stopAllActions();
    unscheduleAllCallbacks();
    director().getEventDispatcher().removeEventListenersForTarget(this);
    onCleanup();
    // Iterates over a copy because onCleanup or a child's cleanup may change the child list.
    std::vector<NodePtr> copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->cleanup();
}

Action* Node::runAction(const std::shared_ptr<Action>& action) {
    if (!action) throw EngineError("runAction on " + describe() + ": the action is null");
    // Before the node runs, or while it is paused, the action is added paused and waits for
    // onEnter or resume. schedule does the same for timers.
    director().getActionManager().addAction(action, this, !running_ || paused_);
    return action.get();
}

void Node::stopAllActions() { director().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { director().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { director().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return director().getActionManager().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return director().getActionManager().getNumberOfRunningActionsInTarget(this);
}

ScheduleId Node::schedule(std::function<void(float)> callback, float interval) {
    return schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.f);
}

ScheduleId Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay) {
    return director().getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_);
}

ScheduleId Node::scheduleOnce(std::function<void(float)> callback, float delay) {
    return schedule(std::move(callback), 0.f, 0, delay);
}

void Node::unschedule(ScheduleId id) { director().getScheduler().unschedule(id); }
void Node::unscheduleAllCallbacks() { director().getScheduler().unscheduleAllForTarget(this); }

void Node::pause() {
    // The flag outlasts exit and enter. Children are not affected, as only this node's own timers
    // and actions are paused.
    paused_ = true;
    director().getScheduler().pauseTarget(this);
    director().getActionManager().pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    // Outside a running scene only the flag changes; the next onEnter then resumes the timers and
    // actions.
    if (!running_) return;
    director().getScheduler().resumeTarget(this);
    director().getActionManager().resumeTarget(this);
}

NodeObserverPtr Node::getObserver() {
    // Created on first request from a weak pointer, and the same observer is returned to later
    // callers.
    if (!observer_) observer_ = std::make_shared<NodeObserver>(weak_from_this());
    return observer_;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // The loops below need sorted children, because the first stops at the first z that is not
    // negative. Children with z -1, 0 and 2 are visited as -1, then this node is submitted, then 0
    // and 2.
    sortChildrenIfNeeded();
    size_t i = 0;
    // Index loops: drawing does not change the tree, but a size check keeps a misbehaving draw safe.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
        children_[i]->visit(renderer, world);
    }
    renderer.submit(this, world);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine

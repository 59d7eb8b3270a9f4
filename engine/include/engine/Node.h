// Scene-graph node: geometry, hierarchy, lifecycle, actions, timers, drawing and a lifetime observer.
// Nodes are shared_ptr-owned; a parent owns its children. Create with Type::create(...), which runs init().
#pragma once

#include "engine/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class ShaderProgram;
class Scheduler;
class ActionManager;

// Answers isExist() while its node lives, attached to a scene or not. Holds no strong reference.
class NodeObserver {
public:
    explicit NodeObserver(std::weak_ptr<Node> node) : node_(std::move(node)) {}
    bool isExist() const { return !node_.expired(); }
    NodePtr lock() const { return node_.lock(); }

private:
    std::weak_ptr<Node> node_;
};
using NodeObserverPtr = std::shared_ptr<NodeObserver>;

using ScheduleId = uint64_t;

// Aligned to a cache line, with what a moving, turning, scaling or fading action writes (the position,
// rotation, scale, opacity and the subtree box's flag) and what a fade reads (the parent) in the first one
// beside the table of virtual functions.
class alignas(64) Node : public std::enable_shared_from_this<Node> {
protected:
    Vec2 position_;

private:
    // Valid only while every node below is valid too (a drop walks up until it meets a dropped one).
    mutable bool subtreeBoundsValid_ = false;

protected:
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    Node* parent_ = nullptr;

public:
    static constexpr int INVALID_TAG = -1;

    static std::shared_ptr<Node> create();
    virtual bool init();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Typed creation helper for subclasses: make_shared, then init(args...); nullptr when init fails.
    template <class T, class... Args> static std::shared_ptr<T> createNode(Args&&... args) {
        auto node = std::shared_ptr<T>(new T());
        if (!node->init(std::forward<Args>(args)...)) return nullptr;
        return node;
    }

    // Identity
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // "node<name#tag>" (no "#tag" without one), as errors and traces name a node.
    std::string describe() const;

    // Geometry. Rotation is in degrees, clockwise.
    // Not virtual: the action manager moves nodes through it without a call.
    void setPosition(const Vec2& p) {
        position_ = p;
        invalidateSubtreeBounds();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScaleX(float s) {
        scaleX_ = s;
        invalidateSubtreeBounds();
    }
    void setScaleY(float s) {
        scaleY_ = s;
        invalidateSubtreeBounds();
    }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) {
        rotation_ = degrees;
        invalidateSubtreeBounds();
    }
    float getRotation() const { return rotation_; }
    // When false (the default) the anchor point sits at the node's position; layers and scenes ignore it
    // (their origin sits at the position).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Opacity and colour; with cascade on, the displayed value multiplies into the children's.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recomputes displayed opacity/colour from the parent's (called by the parent on change).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Z-order. Equal local z: the child added later draws above and gets touches first.
    // Global z-order is this node's own value, not inherited by children.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    // Changes whenever any node gains or loses a child, starts or stops running, or any sibling or global
    // z-order changes, so a cache of a tree's order can tell when it is stale.
    static uint64_t treeGeneration() { return treeGeneration_; }
    // Changes whenever any node's geometry (position, size, anchor, scale, rotation) or drawn extent
    // changes, so a cache of where nodes lie on screen can tell when it is stale.
    static uint64_t geometryGeneration() { return geometryGeneration_; }
    // Order of arrival among siblings, used to break local z-order ties.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // Hierarchy
    virtual void addChild(const NodePtr& child);
    virtual void addChild(const NodePtr& child, int localZOrder);
    virtual void addChild(const NodePtr& child, int localZOrder, int tag);
    virtual void addChild(const NodePtr& child, int localZOrder, const std::string& name);
    // Cleanup stops the node's actions, timers and touch listeners, recursively.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(const NodePtr& child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    NodePtr getChildByTag(int tag) const;
    NodePtr getChildByName(const std::string& name) const;
    // Children sorted in draw order (local z, then arrival).
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    NodePtr getParentPtr() const { return parent_ ? parent_->shared_from_this() : nullptr; }
    // True between onEnter and onExit (attached to the running scene's tree).
    bool isRunning() const { return running_; }
    // Moves a child within its siblings' draw order (it becomes the last of its new z).
    void reorderChild(const NodePtr& child, int localZOrder);

    // Space conversion
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // Same, relative to the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // Rectangle of the content in the parent's space.
    Rect getBoundingBox() const;
    // A box, in the parent's space, around all that this node and its descendants may draw (hidden ones
    // included); nullopt while that is not known (a layout pass below is pending, or a coordinate is not
    // finite). Cached until a change of geometry, drawn extent or children at or below this node, so a
    // clipping container can pass over children wholly outside its clip at little cost.
    std::optional<Rect> getSubtreeBounds() const;

    // Lifecycle. Overrides must call the base. Safe to add/remove nodes from inside.
    virtual void onEnter();
    virtual void onEnterTransitionFinish();
    virtual void onExitTransitionStart();
    virtual void onExit();
    virtual void onCleanup();
    // Stops this subtree's actions, node-bound timers and touch listeners, then runs onCleanup() on each node.
    void cleanup();

    // Optional callbacks, run after the matching virtual.
    std::function<void()> onEnterCallback;
    std::function<void()> onExitCallback;

    // Actions (run by the director's action manager; paused while the node is paused or not running).
    Action* runAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers bound to this node: dropped when it is cleaned up or destroyed.
    // interval 0 = every frame; repeat = number of extra runs after the first (REPEAT_FOREVER for no end).
    ScheduleId schedule(std::function<void(float)> callback, float interval);
    ScheduleId schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay);
    ScheduleId scheduleOnce(std::function<void(float)> callback, float delay);
    void unschedule(ScheduleId id);
    void unscheduleAllCallbacks();
    // Pausing a node pauses its timers and actions.
    void pause();
    void resume();
    // True after pause() until resume().
    bool isPaused() const { return paused_; }

    // Lifetime observer; the same object for the life of the node.
    NodeObserverPtr getObserver();

    // Drawing. visit() walks the subtree in draw order; draw() renders this node only.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Program used by draw() for textured content (nullptr: the standard program).
    void setShaderProgram(std::shared_ptr<ShaderProgram> program) { program_ = std::move(program); }
    const std::shared_ptr<ShaderProgram>& getShaderProgram() const { return program_; }

    // Free-form user value.
    void setUserTag(intptr_t v) { userTag_ = v; }
    intptr_t getUserTag() const { return userTag_; }

protected:
    Node();
    void sortChildrenIfNeeded() const;
    // Lifecycle drivers: the virtual, then the optional callback; each holds a strong reference meanwhile.
    static void dispatchEnter(const NodePtr& node);
    static void dispatchExit(const NodePtr& node);
    void detachChild(const NodePtr& child);
    virtual void onContentSizeChanged() {}
    // What draw() may cover, in node space: the content rectangle unless a subclass draws elsewhere too;
    // nullopt when not known yet. A subclass whose draw() reaches past its content rectangle overrides it.
    virtual std::optional<Rect> getDrawnRect() const;
    // Drops the cached subtree box of this node and of its ancestors; called on every change of what the
    // subtree draws where (geometry, children, a subclass's drawn extent).
    void invalidateSubtreeBounds() {
        ++geometryGeneration_;
        if (subtreeBoundsValid_) dropSubtreeBounds();
    }
    // Node::init for nodes that fill the window (scenes, layers): window-sized, placed by their origin.
    bool initFillingWindow();

    int tag_ = INVALID_TAG;
    std::string name_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    Color3B color_ = Color3B::WHITE, displayedColor_ = Color3B::WHITE;
    int localZ_ = 0;
    float globalZ_ = 0.f;
    uint64_t orderOfArrival_ = 0;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool transitionFinished_ = false;
    NodeObserverPtr observer_;
    std::shared_ptr<ShaderProgram> program_;
    intptr_t userTag_ = 0;

private:
    void dropSubtreeBounds();
    mutable bool subtreeBoundsKnown_ = false;
    mutable Rect subtreeBounds_;
    // Bumped by every change that treeGeneration() reports, anywhere in any tree.
    inline static uint64_t treeGeneration_ = 0;
    inline static uint64_t geometryGeneration_ = 0;
};

} // namespace engine

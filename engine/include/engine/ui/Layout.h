// A container widget that places its children absolutely, or in a row (HORIZONTAL) or column (VERTICAL)
// with each child's margins and gravity; it can clip what it draws to its own rectangle.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout;
using LayoutPtr = std::shared_ptr<Layout>;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, HORIZONTAL, VERTICAL };

    static LayoutPtr create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }

    // Marks the layout for a new pass, done before the next draw or by doLayout().
    void requestDoLayout() { markLayoutDirty(); }
    bool isLayoutDirty() const { return layoutDirty_; }
    // Places the children now (a row from the left edge, a column from the top edge).
    virtual void doLayout();

    // Clipping: children draw only inside the layout's rectangle, and touches outside it do not reach them.
    // Inside a clip, a child whose subtree lies wholly outside it is not visited at all.
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    // Turns that passing-over off (on by default) so that tests can compare frames drawn either way.
    static void setSkipOutsideClip(bool skip);
    bool isClippingEnabled() const { return clipping_; }
    // The layout's rectangle in window coordinates (the bounding box of its transformed corners).
    Rect getWorldRect() const;

    void addChild(const NodePtr& child) override;
    void addChild(const NodePtr& child, int localZOrder) override;
    void addChild(const NodePtr& child, int localZOrder, int tag) override;
    void addChild(const NodePtr& child, int localZOrder, const std::string& name) override;
    void removeChild(const NodePtr& child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::removeAllChildren;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    std::string getDescription() const override { return "Layout"; }

protected:
    Layout() = default;
    friend class Node;
    void onSizeChanged() override { markLayoutDirty(); }
    void markLayoutDirty() {
        layoutDirty_ = true;
        invalidateSubtreeBounds();
    }
    void markLayoutDone() {
        layoutDirty_ = false;
        invalidateSubtreeBounds();
    }
    // Not known while a layout pass is pending: the pass may move the children anywhere.
    std::optional<Rect> getDrawnRect() const override;

    Type type_ = Type::ABSOLUTE;
    bool layoutDirty_ = true;
    bool clipping_ = false;
};

} // namespace engine::ui

// Linear layout passes and clipping.
#include "engine/ui/Layout.h"

#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

struct Placement {
    Size size;   // scaled size in the parent's space
    Vec2 anchor; // anchor point as a fraction
    Margin margin;
    LinearLayoutParameter::LinearGravity gravity = LinearLayoutParameter::LinearGravity::NONE;
};

Placement placementOf(const Node& child) {
    Placement p;
    const Size& cs = child.getContentSize();
    p.size = Size(cs.width * std::fabs(child.getScaleX()), cs.height * std::fabs(child.getScaleY()));
    p.anchor = child.isIgnoreAnchorPointForPosition() ? Vec2() : child.getAnchorPoint();
    if (auto* w = dynamic_cast<const Widget*>(&child)) {
        if (const auto& lp = w->getLayoutParameter()) {
            p.margin = lp->getMargin();
            p.gravity = lp->getGravity();
        }
    }
    return p;
}

Rect boundsOf(const AffineTransform& m, const Size& s) {
    const Vec2 c[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}), m.apply({s.width, s.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

LayoutPtr Layout::create() { return createNode<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2());
    return true;
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    layoutDirty_ = true;
}

void Layout::doLayout() {
    layoutDirty_ = false;
    if (type_ == Type::ABSOLUTE) return;
    using G = LinearLayoutParameter::LinearGravity;
    const Size box = contentSize_;
    std::vector<NodePtr> kids = getChildren();
    if (type_ == Type::HORIZONTAL) {
        float left = 0.f;
        for (const auto& child : kids) {
            Placement p = placementOf(*child);
            float x = left + p.margin.left + p.anchor.x * p.size.width;
            float y;
            switch (p.gravity) {
            case G::BOTTOM: y = p.anchor.y * p.size.height + p.margin.bottom; break;
            case G::CENTER_VERTICAL:
                y = box.height / 2 - (0.5f - p.anchor.y) * p.size.height + (p.margin.bottom - p.margin.top) / 2;
                break;
            default: y = box.height - (1.f - p.anchor.y) * p.size.height - p.margin.top; break;
            }
            child->setPosition(x, y);
            left += p.margin.left + p.size.width + p.margin.right;
        }
    } else {
        float top = box.height;
        for (const auto& child : kids) {
            Placement p = placementOf(*child);
            float y = top - p.margin.top - (1.f - p.anchor.y) * p.size.height;
            float x;
            switch (p.gravity) {
            case G::RIGHT: x = box.width - (1.f - p.anchor.x) * p.size.width - p.margin.right; break;
            case G::CENTER_HORIZONTAL:
                x = box.width / 2 - (0.5f - p.anchor.x) * p.size.width + (p.margin.left - p.margin.right) / 2;
                break;
            default: x = p.anchor.x * p.size.width + p.margin.left; break;
            }
            child->setPosition(x, y);
            top -= p.margin.top + p.size.height + p.margin.bottom;
        }
    }
}

Rect Layout::getWorldRect() const { return boundsOf(getNodeToWorldTransform(), contentSize_); }

void Layout::addChild(const NodePtr& child) {
    Widget::addChild(child);
    layoutDirty_ = true;
}

void Layout::addChild(const NodePtr& child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    layoutDirty_ = true;
}

void Layout::addChild(const NodePtr& child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    layoutDirty_ = true;
}

void Layout::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    layoutDirty_ = true;
}

void Layout::removeChild(const NodePtr& child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    layoutDirty_ = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    layoutDirty_ = true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    if (layoutDirty_) doLayout();
    if (!clipping_) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClipRect(boundsOf(world, contentSize_));
    Widget::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

} // namespace engine::ui

// Linear layout passes and clipping.
#include "engine/ui/Layout.h"

#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine::ui {

namespace {

// Places children in a row or column and draws them, clipped to the layout's box if asked. Changes
// to the children or the type mark the layout dirty, and visit() runs doLayout() before drawing
// when that mark is set. With clipping on, ClipScope pushes the box both to the renderer and to
// its own stack, and visit() uses the innermost box to pass over children that lie outside it.
struct Placement {
    Size size;   // scaled size in the parent's space
    Vec2 anchor; // anchor point as a fraction
    Margin margin;
    LinearLayoutParameter::LinearGravity gravity = LinearLayoutParameter::LinearGravity::NONE;
};

Placement placementOf(const Node& child) {
    Placement p;
    const Size& cs = child.getContentSize();
    // A negative scale mirrors the child but takes up the same room: width 40 at scale -0.5 counts
    // as 20.
    p.size = Size(cs.width * std::fabs(child.getScaleX()), cs.height * std::fabs(child.getScaleY()));
    // A child that ignores its anchor is positioned by its bottom-left corner, which equals anchor
    // (0, 0).
    p.anchor = child.isIgnoreAnchorPointForPosition() ? Vec2() : child.getAnchorPoint();
    // Plain nodes, and widgets without a layout parameter, keep the default margin and gravity
    // NONE, so they take the default branches in doLayout().
    if (auto* w = dynamic_cast<const Widget*>(&child)) {
        if (const auto& lp = w->getLayoutParameter()) {
            p.margin = lp->getMargin();
            p.gravity = lp->getGravity();
        }
    }
    return p;
}

Rect boundsOf(const AffineTransform& m, const Rect& r) {
    const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    // All four corners are transformed, because under rotation or mirroring any of them can become
    // the extreme one.
    const Vec2 c[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect boundsOf(const AffineTransform& m, const Size& s) { return boundsOf(m, Rect(Vec2(), s)); }

// A box is passed over only when it misses the clip by more than a pixel, so that rounding in its
// transforms can never drop a pixel that is drawn (a pixel is drawn when its centre lies in the clip).
// Comparisons with a NaN are false: such a box is visited.
bool outside(const Rect& box, const Rect& clip) {
    constexpr float kMargin = 1.f;
    return box.getMaxX() + kMargin < clip.getMinX() || box.getMinX() - kMargin > clip.getMaxX() ||
           box.getMaxY() + kMargin < clip.getMinY() || box.getMinY() - kMargin > clip.getMaxY();
}

// One switch shared by all layouts. When off, visit() draws through Widget::visit() and tests no
// child against the clip.
bool g_skipOutsideClip = true;

// The clip in force while a clipping layout's subtree is visited, per renderer: the intersection of the
// rectangles the clipping layouts on the way down pushed (the renderer keeps the same intersection).
class ClipScope {
public:
    ClipScope(Renderer& renderer, bool push, const Rect& rect) : renderer_(renderer), pushed_(push) {
        if (!push) return;
        Rect r = rect;
        if (const Rect* top = current(renderer)) {
            float x0 = std::max(r.getMinX(), top->getMinX()), y0 = std::max(r.getMinY(), top->getMinY());
            float x1 = std::min(r.getMaxX(), top->getMaxX()), y1 = std::min(r.getMaxY(), top->getMaxY());
            // Rectangles that don't meet would give a negative extent, so it is held at zero:
            // spans 0..50 and 80..100 give x0 = 80, x1 = 50 and width 0.
            r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
        stack().push_back({&renderer, r});
        // The renderer gets the rectangle as passed in, not the intersection, since it intersects
        // on its own.
        renderer.pushClipRect(rect);
    }
    ~ClipScope() {
        // Undoes just what the constructor pushed. Scopes must end in the reverse order of their
        // start, because the last stack entry is the one removed.
        if (!pushed_) return;
        renderer_.popClipRect();
        stack().pop_back();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    static const Rect* current(const Renderer& renderer) {
        // Searching from the back finds the innermost clip of this renderer, even when entries of
        // another renderer lie on top.
        for (auto it = stack().rbegin(); it != stack().rend(); ++it)
            if (it->first == &renderer) return &it->second;
        return nullptr;
    }

private:
    static std::vector<std::pair<const Renderer*, Rect>>& stack() {
        static std::vector<std::pair<const Renderer*, Rect>> clips;
        return clips;
    }
    Renderer& renderer_;
    bool pushed_;
};

} // namespace

LayoutPtr Layout::create() { return createNode<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2());
    return true;
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    markLayoutDirty();
}

std::optional<Rect> Layout::getDrawnRect() const {
    // While a layout pass is due the children may still move, so no rectangle is given.
    if (layoutDirty_) return std::nullopt;
    return Widget::getDrawnRect();
}

void Layout::doLayout() {
    // The mark is cleared before the type check, so an ABSOLUTE layout, whose children keep their
    // own positions, also counts as done.
    markLayoutDone();
    if (type_ == Type::ABSOLUTE) return;
    using G = LinearLayoutParameter::LinearGravity;
    const Size box = contentSize_;
    std::vector<NodePtr> kids = getChildren();
    if (type_ == Type::HORIZONTAL) {
        float left = 0.f;
        for (const auto& child : kids) {
            Placement p = placementOf(*child);
            // The position is that of the anchor point. With left = 100, margins 5 and 3, width 40
            // and anchor 0.5, x is 100 + 5 + 20 = 125 and the next child starts from 148.
            float x = left + p.margin.left + p.anchor.x * p.size.width;
            float y;
            switch (p.gravity) {
            case G::BOTTOM: y = p.anchor.y * p.size.height + p.margin.bottom; break;
            case G::CENTER_VERTICAL:
                // Centres the child, then shifts it by half the margin difference: box height 100,
                // child height 20, anchor 0, bottom margin 10 and top margin 4 give 50 - 10 + 3 =
                // 43.
                y = box.height / 2 - (0.5f - p.anchor.y) * p.size.height + (p.margin.bottom - p.margin.top) / 2;
                break;
            // Every other gravity, NONE included, aligns to the top edge.
            default: y = box.height - (1.f - p.anchor.y) * p.size.height - p.margin.top; break;
            }
            child->setPosition(x, y);
            left += p.margin.left + p.size.width + p.margin.right;
        }
    } else {
        // Y grows upwards, so a column starts at the box height and works down. In a box 200 high,
        // a child 50 high with anchor 0 and top margin 10 lands at y = 140.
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

// As in the other overloads, the base changes the child list first; the new positions are then
// left to the next layout pass.
void Layout::addChild(const NodePtr& child) {
    Widget::addChild(child);
    markLayoutDirty();
}

void Layout::addChild(const NodePtr& child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    markLayoutDirty();
}

void Layout::addChild(const NodePtr& child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    markLayoutDirty();
}

void Layout::addChild(const NodePtr& child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    markLayoutDirty();
}

void Layout::removeChild(const NodePtr& child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    markLayoutDirty();
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    markLayoutDirty();
}

void Layout::setSkipOutsideClip(bool skip) { g_skipOutsideClip = skip; }

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // Must come before the children's bounds are read below, as it may move them.
    if (layoutDirty_) doLayout();
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    ClipScope scope(renderer, clipping_, boundsOf(world, contentSize_));
    const Rect* clip = g_skipOutsideClip ? ClipScope::current(renderer) : nullptr;
    if (!clip) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    // As Node::visit, passing over the children whose subtree box lies wholly outside the clip.
    auto visitChild = [&](const NodePtr& child) {
        // The child's bounds are in this layout's space, so they go through world to be compared
        // with the clip. A child that reports no bounds is visited.
        if (std::optional<Rect> b = child->getSubtreeBounds(); b && outside(boundsOf(world, *b), *clip)) return;
        child->visit(renderer, world);
    };
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z-order are drawn before the layout itself and so lie behind it. The
    // loop stops at the first z-order of 0 or more, which is why the list must be sorted first;
    // the second loop carries on from the same i.
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) visitChild(children_[i]);
    renderer.submit(this, world);
    for (; i < children_.size(); ++i) visitChild(children_[i]);
}

} // namespace engine::ui

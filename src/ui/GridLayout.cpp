// Grid layout.
#include "ui/GridLayout.h"

#include <algorithm>

// Positions existing children on a grid in one pass, taking the first-added child's size as the
// cell size for all. Nothing is rearranged automatically: doLayout has to be called again after
// children are added or removed.
GridLayoutPtr GridLayout::create() { return createNode<GridLayout>(); }

void GridLayout::doLayout(int rows, int columns, float horizontalGap, float verticalGap) {
    if (children_.empty() || rows <= 0 || columns <= 0) return;
    // Children in the order they were added, whatever their z-order.
    std::vector<engine::NodePtr> cells = children_;
    // Sorting a copy leaves children_ itself in its own order.
    std::stable_sort(cells.begin(), cells.end(), [](const engine::NodePtr& a, const engine::NodePtr& b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    const engine::Size cell = cells.front()->getContentSize();
    const float w = cell.width, h = cell.height;
    const float W = w * float(columns) + horizontalGap * float(columns - 1);
    const float H = h * float(rows) + verticalGap * float(rows - 1);
    setContentSize(engine::Size(W, H));
    // With too few children the last cells stay empty, yet the content size still covers the full
    // grid.
    const size_t count = std::min(cells.size(), size_t(rows) * size_t(columns));
    for (size_t k = 0; k < count; ++k) {
        const int r = int(k) / columns;
        const int c = int(k) % columns;
        // With 3 columns, cells 100 wide and a gap of 10, W is 320 and the column centres are
        // -110, 0 and 110. Rows count downwards from the top, so y falls as r grows.
        cells[k]->setPosition(-W / 2 + float(c) * (w + horizontalGap) + w / 2,
                              H / 2 - float(r) * (h + verticalGap) - h / 2);
    }
}

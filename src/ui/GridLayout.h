// Arranges its children in a grid: cells the size of the first child, filled row by row from the top left,
// the whole grid centred on its own origin.
#pragma once

#include "engine/Node.h"

#include <memory>

class GridLayout;
using GridLayoutPtr = std::shared_ptr<GridLayout>;

class GridLayout : public engine::Node {
public:
    static GridLayoutPtr create();

    // Sizes the grid to rows x columns cells with the gaps between them (negative gaps overlap the cells) and
    // moves the children, in the order they were added, to the centres of the cells. Without children
    // nothing changes; children after the first rows x columns keep their positions.
    void doLayout(int rows, int columns, float horizontalGap, float verticalGap);

protected:
    GridLayout() = default;
    friend class engine::Node;
};

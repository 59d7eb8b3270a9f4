// A layout that stacks its children in a column from its top edge.
#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui {

class VBox;
using VBoxPtr = std::shared_ptr<VBox>;

class VBox : public Layout {
public:
    static VBoxPtr create();
    static VBoxPtr create(const Size& size);
    bool init() override;
    std::string getDescription() const override { return "VBox"; }

protected:
    VBox() = default;
    friend class Node;
};

} // namespace engine::ui

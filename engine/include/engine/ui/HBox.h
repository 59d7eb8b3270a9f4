// A layout that lines its children up in a row from its left edge.
#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui {

class HBox;
using HBoxPtr = std::shared_ptr<HBox>;

class HBox : public Layout {
public:
    static HBoxPtr create();
    static HBoxPtr create(const Size& size);
    bool init() override;
    std::string getDescription() const override { return "HBox"; }

protected:
    HBox() = default;
    friend class Node;
};

} // namespace engine::ui

// Row layout.
#include "engine/ui/HBox.h"

namespace engine::ui {

// Builds a Layout that places its children in a row, left to right; init() sets the type once the
// base has succeeded.
HBoxPtr HBox::create() { return createNode<HBox>(); }

HBoxPtr HBox::create(const Size& size) {
    auto box = create();
    box->setContentSize(size);
    return box;
}

bool HBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::HORIZONTAL);
    return true;
}

} // namespace engine::ui

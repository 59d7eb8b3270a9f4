// Column layout.
#include "engine/ui/VBox.h"

namespace engine::ui {

// A Layout that init sets to the vertical type; the sized create sets its size after building it.
VBoxPtr VBox::create() { return createNode<VBox>(); }

VBoxPtr VBox::create(const Size& size) {
    auto box = create();
    box->setContentSize(size);
    return box;
}

bool VBox::init() {
    if (!Layout::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

} // namespace engine::ui

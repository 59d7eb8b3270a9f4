// Main-menu layer: nothing beyond the layer itself.
#include "layer/MainMenu.h"

MainMenuPtr MainMenu::create() { return createNode<MainMenu>(); }

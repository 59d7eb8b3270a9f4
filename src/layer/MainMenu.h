// The front end's main-menu layer: empty; nothing loads it.
#pragma once

#include "engine/Layer.h"

#include <memory>

class MainMenu;
using MainMenuPtr = std::shared_ptr<MainMenu>;

class MainMenu : public engine::Layer {
public:
    static MainMenuPtr create();

protected:
    MainMenu() = default;
    friend class engine::Node;
};

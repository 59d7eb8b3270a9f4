// The area selector of the login scene: a button showing the selected area's name ("..." until one is
// selected). It follows the area-selected event for as long as it exists and starts loading the area list
// when made; each tap opens another area picker on top of the running scene.
#pragma once

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

#include <memory>

class ServerSelector;
using ServerSelectorPtr = std::shared_ptr<ServerSelector>;

class ServerSelector : public engine::ui::Widget {
public:
    static constexpr const char* BUTTON_FRAME = "scene/welcome/bg_selector.png";
    static constexpr const char* NO_SELECTION = "...";
    static constexpr float FONT_SIZE = 20;

    static ServerSelectorPtr create();
    bool init() override;

    const engine::ui::ButtonPtr& getButton() const { return button_; }
    const engine::LabelPtr& getLabel() const { return label_; }
    std::string getDescription() const override { return "ServerSelector"; }

protected:
    ServerSelector() = default;
    friend class engine::Node;

    void _openPicker();

    engine::ui::ButtonPtr button_;
    engine::LabelPtr label_;
};

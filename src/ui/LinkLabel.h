// A text button used as a help link: its title is always the text `help_btn` of the section `chargeRank`
// of the language table; a tap calls the callback. The label node itself has no size.
#pragma once

#include "engine/Node.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

class LinkLabel;
using LinkLabelPtr = std::shared_ptr<LinkLabel>;

class LinkLabel : public engine::Node {
public:
    static constexpr engine::Color3B TITLE_COLOR{255, 255, 0};

    // `value` is not shown.
    static LinkLabelPtr create(const std::string& value, std::function<void()> callback, float fontSize = 20);
    bool init(std::function<void()> callback, float fontSize);

    const engine::ui::ButtonPtr& getButton() const { return button_; }

protected:
    LinkLabel() = default;
    friend class engine::Node;

    engine::ui::ButtonPtr button_;
};

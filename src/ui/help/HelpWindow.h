// The help window of the recharge ranking: the event's rules as native rich text in a scroll view, a title
// and a Confirm button that removes it. A plain layer: it neither blocks touches nor has a close button.
#pragma once

#include "engine/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <memory>

class HelpWindow;
using HelpWindowPtr = std::shared_ptr<HelpWindow>;

class HelpWindow : public engine::Layer {
public:
    static constexpr float TEXT_WIDTH = 425;
    static constexpr engine::Size VIEW{430, 200};

    // Loads the help asset rule, then adds a help window to the running scene.
    static void open();
    static HelpWindowPtr create();
    bool init() override;

    const engine::NodePtr& getRichText() const { return rich_; }
    const engine::ui::ScrollViewPtr& getScrollView() const { return scroll_; }
    const engine::ui::ButtonPtr& getConfirmButton() const { return confirm_; }

protected:
    HelpWindow() = default;
    friend class engine::Node;

    engine::NodePtr rich_;
    engine::ui::ScrollViewPtr scroll_;
    engine::ui::ButtonPtr confirm_;
};

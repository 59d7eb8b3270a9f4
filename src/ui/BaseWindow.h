// Base of the layer's own windows: a centred panel built from a window preset, with an optional bitmap-font
// title and a close button, that blocks every touch to what lies beneath it while it is shown. The native
// window kinds (WindowsType) that windows pass through the bridge come with it.
#pragma once

#include "native/ScriptFunType.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"

#include <memory>
#include <optional>
#include <string>

// A window preset. A window kind copies a preset, changes fields of the copy and builds its base with it.
struct WindowParam {
    // A frame of the sprite-frame cache for a plain background, an image file for a 9-slice one.
    std::string background;
    bool isScale9 = false;
    engine::Rect capInsets;      // read only with isScale9
    float width = 0, height = 0; // the 9-slice's size, applied only with isScale9 and both above 0
    bool showClose = false;
    float closeBtRight = 0, closeBtTop = 0; // offsets added to the close button's position
    std::optional<std::string> title;       // shown when present and not empty
    float titleTop = 0;                     // vertical offset of the title from the top edge
};

class BaseWindow;
using BaseWindowPtr = std::shared_ptr<BaseWindow>;

class BaseWindow : public engine::Layer {
public:
    static const WindowParam PARAM_LITE;
    static const WindowParam PARAM_SMALL;
    static const WindowParam PARAM_BIG;

    static constexpr const char* CLOSE_NORMAL_FRAME = "ui/commonSub/close_n.png";
    static constexpr const char* CLOSE_PRESSED_FRAME = "ui/commonSub/close_p.png";

    // A base window on its own (windows of the layer derive from it and call init(param) first). The opener
    // adds it to the running scene or to another parent.
    static BaseWindowPtr create(const WindowParam& param);
    bool init(const WindowParam& param);

    // Called each time the window enters the running scene; with showClose it adds the close button (again
    // on every enter). An override calls this to keep the close button.
    void onEnter() override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;
    void onExit() override;
    void onCleanup() override;
    // Removes the window from its parent, with clean-up. The close button calls it.
    virtual void close();

    const WindowParam& getParam() const { return param_; }
    const engine::NodePtr& getBackground() const { return background_; }
    // The title label, or nullptr without a title.
    const engine::LabelPtr& getTitleLabel() const { return title_; }
    // The close button added by the last enter, or nullptr.
    const engine::ui::ButtonPtr& getCloseButton() const { return closeButton_; }

protected:
    BaseWindow() = default;
    friend class engine::Node;

    void _addCloseButton();

    WindowParam param_;
    engine::NodePtr background_;
    engine::LabelPtr title_;
    engine::ui::ButtonPtr closeButton_;
    engine::TouchListenerPtr touchListener_;
};

// The layer's confirm box: a message with confirm and cancel buttons and a close button, modal while shown.
// Confirm calls the callback (when there is one) and closes the box; cancel and close only close it.
#pragma once

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

class GridLayout;
class TipBox;
using TipBoxPtr = std::shared_ptr<TipBox>;

class TipBox : public engine::Layer {
public:
    using Callback = std::function<void()>;

    static constexpr const char* FRAME = "ui/commonSub/mini_tipframe.png";
    static constexpr const char* CLOSE_NORMAL_FRAME = "ui/commonSub/tip_close_n.png";
    static constexpr const char* CLOSE_PRESSED_FRAME = "ui/commonSub/tip_close_p.png";
    static constexpr float WIDTH = 500;
    static constexpr float START_HEIGHT = 300;
    static constexpr float MIN_HEIGHT = 200;
    static constexpr float TEXT_WIDTH = 400;
    static constexpr float FONT_SIZE = 18;

    // Builds a tip box with the message and the confirm callback (may be empty), shows it on the running
    // scene and returns it.
    static TipBoxPtr showByMessage(const std::string& msg, Callback callback = nullptr);
    static TipBoxPtr create();

    // The two steps of showByMessage.
    void initWithMessage(const std::string& msg, Callback callback);
    void show();

    engine::ui::ButtonPtr confirmBtn;
    engine::ui::ButtonPtr cancleBtn;

    const engine::Scale9SpritePtr& getFrame() const { return frame_; }
    const engine::LabelPtr& getMessageLabel() const { return label_; }
    const engine::ui::ButtonPtr& getCloseButton() const { return closeBtn_; }

protected:
    TipBox() = default;
    friend class engine::Node;

    // Scale by 0.95 over 0.12 s and back.
    static engine::FiniteActionPtr _pop();
    void _remove();

    engine::Scale9SpritePtr frame_;
    engine::LabelPtr label_;
    engine::ui::ButtonPtr closeBtn_;
    std::shared_ptr<GridLayout> grid_;
    Callback callback_;
    engine::TouchListenerPtr touchListener_;
};

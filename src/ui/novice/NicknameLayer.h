// A nickname entry dialog on a layer, which nothing in the layer opens (the forced tutorial uses the native
// dialog). Confirm with a name asks the character model to set it; on the answer 0 the forced step advances
// (sent, step event) and the dialog goes; any other answer leaves it open. An empty name does nothing. The
// callback given to create is kept and never called.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

#include <functional>
#include <memory>

class NicknameLayer;
using NicknameLayerPtr = std::shared_ptr<NicknameLayer>;

class NicknameLayer : public engine::Layer {
public:
    static constexpr const char* PLACEHOLDER = "输入名字啊啊啊啊";
    static constexpr size_t MAX_LENGTH = 12;

    static NicknameLayerPtr create(std::function<void()> callback);
    bool init(std::function<void()> callback);

    const engine::ui::TextFieldPtr& getField() const { return field_; }
    const engine::ui::ButtonPtr& getConfirm() const { return confirm_; }
    void confirm();

protected:
    NicknameLayer() = default;
    friend class engine::Node;

private:
    std::function<void()> callback_;
    engine::SpritePtr bg_;
    engine::ui::TextFieldPtr field_;
    engine::ui::ButtonPtr confirm_;
};

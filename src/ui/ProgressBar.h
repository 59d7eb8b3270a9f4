// A bar filled from the left over its background, with a centred percentage caption.
#pragma once

#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

#include <memory>

class ProgressBar;
using ProgressBarPtr = std::shared_ptr<ProgressBar>;

class ProgressBar : public engine::Node {
public:
    static constexpr float CAPTION_FONT_SIZE = 16;

    // A full bar (100 percent) with its caption shown.
    static ProgressBarPtr create(const engine::SpritePtr& inner, const engine::SpritePtr& background);
    bool init(const engine::SpritePtr& inner, const engine::SpritePtr& background);

    // Fills the bar to that percentage; the caption reads the whole number, a blank and a percent sign.
    void setPercentage(float percentage);
    // Shows the caption when true, hides it when false (its text still follows the percentage).
    void setEnableTitle(bool enable);
    bool isTitleEnabled() const { return titleEnabled_; }
    void setTitleColor(const engine::Color3B& color);

    const engine::ProgressTimerPtr& getIndicator() const { return indicator_; }
    const engine::ui::TextPtr& getCaption() const { return caption_; }

protected:
    ProgressBar() = default;
    friend class engine::Node;

    engine::SpritePtr background_;
    engine::ProgressTimerPtr indicator_;
    engine::ui::TextPtr caption_;
    bool titleEnabled_ = true;
};

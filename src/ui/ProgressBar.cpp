// Progress bar.
#include "ui/ProgressBar.h"

#include "UIHelper.h"

#include "engine/Error.h"

#include <cmath>
#include <string>

// Stacks a background, a fill and a caption at the node's origin, in that order, so that the
// caption draws on top. setPercentage drives fill and caption together, while the title setters
// touch the caption alone. The setters use the children unchecked, so init must have built them
// first.
ProgressBarPtr ProgressBar::create(const engine::SpritePtr& inner, const engine::SpritePtr& background) {
    return createNode<ProgressBar>(inner, background);
}

bool ProgressBar::init(const engine::SpritePtr& inner, const engine::SpritePtr& background) {
    if (!Node::init()) return false;
    if (!inner || !background) throw engine::TracedError("ProgressBar.create: a sprite is missing");
    background_ = background;
    background_->setPosition(0, 0);
    addChild(background_);

    indicator_ = engine::ProgressTimer::create(inner);
    indicator_->setType(engine::ProgressTimer::Type::BAR);
    // A midpoint on the left edge with a change rate of 1 in x and 0 in y makes the fill grow
    // rightwards at full height.
    indicator_->setMidpoint(engine::Vec2(0, 0.5f));
    indicator_->setBarChangeRate(engine::Vec2(1, 0));
    indicator_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    indicator_->setPosition(0, 0);
    addChild(indicator_);

    caption_ = UIHelper::createText("", CAPTION_FONT_SIZE);
    caption_->setTextColor(engine::Color4B{255, 255, 255, 255});
    caption_->setPosition(0, 0);
    addChild(caption_);
    setPercentage(100);
    return true;
}

void ProgressBar::setPercentage(float percentage) {
    indicator_->setPercentage(percentage);
    // "%d %%": the whole number, a blank and a percent sign.
    const long long whole = std::fabs(percentage) < 1e15f ? static_cast<long long>(percentage) : 0;
    // The cast drops the fraction, so 99.9 reads "99 %". NaN and magnitudes from 1e15 up read 0,
    // which keeps the cast within the range of long long.
    caption_->setString(std::to_string(whole) + " %");
}

void ProgressBar::setEnableTitle(bool enable) {
    titleEnabled_ = enable;
    caption_->setVisible(enable);
}

void ProgressBar::setTitleColor(const engine::Color3B& color) {
    caption_->setTextColor(engine::Color4B{color.r, color.g, color.b, 255});
}

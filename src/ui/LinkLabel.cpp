// Link label.
#include "ui/LinkLabel.h"

#include "UIHelper.h"
#include "lang/Language.h"

// Wraps a yellow text button as the only child of a plain node: create drops its first argument
// and hands the callback and font size on to init.
LinkLabelPtr LinkLabel::create(const std::string& /*value*/, std::function<void()> callback, float fontSize) {
    return createNode<LinkLabel>(std::move(callback), fontSize);
}

bool LinkLabel::init(std::function<void()> callback, float fontSize) {
    if (!Node::init()) return false;
    button_ = engine::ui::Button::create();
    button_->setScale9Enabled(true);
    button_->setTitleFontName(UIHelper::getFontName());
    button_->setTitleFontSize(fontSize);
    button_->setTitleText(gLang["chargeRank"]["help_btn"]);
    button_->setTitleColor(TITLE_COLOR);
    const engine::Size title = button_->getTitleRendererSize();
    // Measured only after font, size and text are set, since the title's extent depends on them; a
    // 60 x 20 title gives a 70 x 25 button.
    button_->setContentSize(engine::Size(title.width + 10, title.height + 5));
    button_->addClickEventListener([cb = std::move(callback)](engine::ui::Widget*) {
        if (cb) cb();
    });
    button_->setPosition(0, 0);
    addChild(button_);
    return true;
}

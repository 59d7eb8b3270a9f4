// Help window of the recharge ranking: the rules in a scroll view, the title and the Confirm button.

#include "ui/help/HelpWindow.h"

#include "UIHelper.h"
#include "lang/Language.h"
#include "native/Bridge.h"
#include "ui/gve/RaidUi.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Sprite.h"

// Opens a centred layer with the recharge ranking rules. The rich text comes from the native game
// through g_CppFun: the node is created, then loaded with text, then measured, and that size sets
// its offset and the scroll range. The Confirm button detaches the layer.
void HelpWindow::open() {
    raidui::openOnRunningScene("help", [] { return create(); });
}

HelpWindowPtr HelpWindow::create() { return createNode<HelpWindow>(); }

bool HelpWindow::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Puts the layer's origin at the screen centre, so the children below are placed relative to
    // the middle.
    setPosition(win.width / 2, win.height / 2);
    auto bg = engine::Sprite::createWithSpriteFrameName("ui/help/bg.png");
    addChild(bg);
    const float top = bg->getContentSize().height / 2;

    rich_ = g_CppFun(ScriptFunType::CREATE_RICH_TXT, TEXT_WIDTH, 0).asNode();
    // Stops here because the calls that follow use the node without a check.
    if (!rich_) throw engine::TracedError("HelpWindow: the native game gave no rich-text node");
    g_CppFun(ScriptFunType::RICH_TXT_LOAD_TXT, rich_, gLang["help"]["charge_rank"]);
    engine::Size textSize = rich_->getContentSize();
    // A text shorter than the view starts at the view's top.
    if (textSize.height < VIEW.height) rich_->setPositionY(rich_->getPositionY() + (VIEW.height - textSize.height));

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll_->setBounceEnabled(true);
    scroll_->setContentSize(VIEW);
    scroll_->setInnerContainerSize(textSize);
    scroll_->addChild(rich_);
    // Centred sideways and raised by 10, so the view spans y -90 to 110.
    scroll_->setPosition(engine::Vec2(-VIEW.width / 2, -VIEW.height / 2 + 10));
    addChild(scroll_);

    auto title = raidui::text(gLang["help"]["title"], 24, UIHelper::COLOR_2, engine::Vec2(0.5f, 0.5f));
    title->setPosition(engine::Vec2(0, top - 36));
    addChild(title);
    confirm_ = UIHelper::createButton(gLang["help"]["confirm"]);
    confirm_->setPosition(engine::Vec2(0, -top + 44));
    // A strong capture would form a cycle through confirm_ and its listener. The pointer locked on
    // a click keeps the window alive until removeFromParent() has returned.
    std::weak_ptr<engine::Node> self = shared_from_this();
    confirm_->addClickEventListener([self](engine::ui::Widget*) {
        if (auto n = self.lock()) n->removeFromParent();
    });
    addChild(confirm_);
    return true;
}

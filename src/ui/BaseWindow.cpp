// Base window: background from the preset, title, close button and the listener that makes it modal.
#include "ui/BaseWindow.h"

#include "UIHelper.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {
// Builds modal panels from a preset that init copies into the window. The background is created
// first because its size becomes the window's content size, and the title and close button are
// placed from that size. The close button comes later, in onEnter, so the preset copy must outlive
// init. A touch listener bound to the window swallows what its own controls do not take, and
// closing removes the window from its parent.
WindowParam makeLite() {
    WindowParam p;
    p.background = "ui/common/window_bg_9.png";
    p.isScale9 = false;
    p.showClose = true;
    p.closeBtRight = 0;
    p.closeBtTop = -20;
    p.title = "";
    p.titleTop = -40;
    return p;
}
WindowParam makeSmall() {
    WindowParam p;
    p.background = "ui/common/tipwindow.png";
    p.isScale9 = true;
    p.capInsets = engine::Rect(100, 100, 600, 300);
    // Zero width and height leave the 9-slice at the size it was created with; a copy of this
    // preset must set both above zero to resize it.
    p.width = 0;
    p.height = 0;
    p.showClose = true;
    return p;
}
WindowParam makeBig() {
    WindowParam p;
    p.background = "ui/common/window.png";
    p.isScale9 = false;
    p.showClose = true;
    return p;
}
} // namespace

// These are built during static initialisation, whose order across source files is not fixed, so
// static initialisers elsewhere must not copy them.
const WindowParam BaseWindow::PARAM_LITE = makeLite();
const WindowParam BaseWindow::PARAM_SMALL = makeSmall();
const WindowParam BaseWindow::PARAM_BIG = makeBig();

BaseWindowPtr BaseWindow::create(const WindowParam& param) { return createNode<BaseWindow>(param); }

bool BaseWindow::init(const WindowParam& param) {
    if (!Layer::init()) return false;
    param_ = param;
    if (param_.isScale9) {
        auto slice = engine::Scale9Sprite::create(param_.background, param_.capInsets);
        // Must run before the content size is read below, or title and close button would be
        // placed for the unstretched image.
        if (param_.width > 0 && param_.height > 0) slice->setPreferredSize(engine::Size(param_.width, param_.height));
        background_ = slice;
    } else {
        background_ = engine::Sprite::createWithSpriteFrameName(param_.background);
    }
    // With the background centred on the origin, the window's edges lie at plus and minus half its
    // size, which is why positions below are written as half the width or height plus an offset.
    background_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background_->setPosition(0, 0);
    addChild(background_);
    setContentSize(background_->getContentSize());

    if (param_.title && !param_.title->empty()) {
        title_ = UIHelper::createBMFText(*param_.title, UIHelper::BMF_TITLE);
        // A window 600 high with titleTop -40 puts the title at y = 300 - 40 = 260.
        title_->setPosition(0, getContentSize().height / 2 + param_.titleTop);
        addChild(title_);
    }

    engine::Size win = engine::Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);

    // Claims every touch that reaches it, wherever it lies; its own controls lie above and come first.
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [](engine::Touch*) { return true; };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
    return true;
}

void BaseWindow::onEnter() {
    Layer::onEnter();
    engine::Log::info("BaseWindow:onEnter");
    if (param_.showClose) _addCloseButton();
}

// This override and the three after it only forward to Layer. A derived window that overrides one
// should call it so that Layer's own handling still runs.
void BaseWindow::onEnterTransitionFinish() { Layer::onEnterTransitionFinish(); }
void BaseWindow::onExitTransitionStart() { Layer::onExitTransitionStart(); }
void BaseWindow::onExit() { Layer::onExit(); }
void BaseWindow::onCleanup() { Layer::onCleanup(); }

void BaseWindow::close() { removeFromParentAndCleanup(true); }

void BaseWindow::_addCloseButton() {
    auto button =
        engine::ui::Button::create(CLOSE_NORMAL_FRAME, CLOSE_PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
    const engine::Size size = getContentSize();
    // For an 800 by 600 window and an 80 by 80 button image, the centre lands at (380, 280) before
    // the offsets, so the button's edges reach 20 past the window's.
    const engine::Size image = button->getNormalTextureSize();
    // A quarter of the button reaches past the top right corner.
    button->setPosition(size.width / 2 - image.width / 4 + param_.closeBtRight,
                        size.height / 2 - image.height / 4 + param_.closeBtTop);
    // The window owns the button and the button owns this callback, so a strong pointer here would
    // keep the window alive forever. Locking it for the call also keeps the window valid until
    // close returns, even though close removes it from its parent. Since close is virtual, a
    // derived override runs here too.
    std::weak_ptr<engine::Node> self = shared_from_this();
    button->addClickEventListener([self](engine::ui::Widget*) {
        if (auto node = self.lock()) std::static_pointer_cast<BaseWindow>(node)->close();
    });
    closeButton_ = button;
    addChild(button);
}

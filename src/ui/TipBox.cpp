// Tip box: build (frame sized to the message, close button, two factory buttons in a grid) and show.
#include "ui/TipBox.h"

#include "UIHelper.h"
#include "dal/LocalizedString.h"
#include "ui/GridLayout.h"
#include "ui/SceneTop.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"

#include <algorithm>

// Builds a modal message box around one resizable frame and puts it on top of the running scene.
// initWithMessage must come before show, which throws when there is no frame; showByMessage runs
// both in that order. The three buttons all end in _remove, which detaches the box from its
// parent, and confirm calls the stored callback first.
TipBoxPtr TipBox::create() { return createNode<TipBox>(); }

TipBoxPtr TipBox::showByMessage(const std::string& msg, Callback callback) {
    auto box = create();
    box->initWithMessage(msg, std::move(callback));
    box->show();
    return box;
}

void TipBox::initWithMessage(const std::string& msg, Callback callback) {
    callback_ = std::move(callback);
    // The buttons sit inside the box and keep these handlers, so a strong reference would make the
    // box own itself and never be freed.
    std::weak_ptr<engine::Node> self = shared_from_this();
    auto removeSelf = [self] {
        if (auto node = self.lock()) std::static_pointer_cast<TipBox>(node)->_remove();
    };

    frame_ = engine::Scale9Sprite::createWithSpriteFrameName(FRAME);
    frame_->setInsets(30, 30, 30, 30);
    frame_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame_->setPosition(0, 0);
    frame_->setPreferredSize(engine::Size(WIDTH, START_HEIGHT));
    addChild(frame_);

    closeBtn_ =
        engine::ui::Button::create(CLOSE_NORMAL_FRAME, CLOSE_PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
    closeBtn_->addClickEventListener([removeSelf](engine::ui::Widget*) { removeSelf(); });
    frame_->addChild(closeBtn_);

    // Width 400 with height 0 wraps the message at that width and lets the label grow as tall as
    // its lines need.
    label_ = engine::Label::createWithSystemFont(msg, UIHelper::getFontName(), FONT_SIZE, engine::Size(TEXT_WIDTH, 0),
                                                 engine::TextHAlignment::CENTER);
    frame_->addChild(label_);

    // The final height is known only once the label has been laid out, and the positions below
    // derive from it. A label 40 high gives 160, raised to the minimum of 200; one 150 high gives
    // 270.
    const float height = std::max(label_->getContentSize().height + 120, MIN_HEIGHT);
    frame_->setPreferredSize(engine::Size(WIDTH, height));
    label_->setPosition(WIDTH / 2, height - 50);
    closeBtn_->setPosition(WIDTH - 18, height - 18);

    confirmBtn = UIHelper::createButton(LocalizedString("btn.confirm"), 20);
    confirmBtn->addClickEventListener([self, removeSelf](engine::ui::Widget*) {
        // The locked reference keeps the box alive through the callback. Removal comes last, so
        // the box is still up while the callback runs, and it stays up if the callback throws.
        auto node = self.lock();
        if (!node) return;
        auto box = std::static_pointer_cast<TipBox>(node);
        if (box->callback_) {
            Callback cb = box->callback_; // the callback may drop the box's last outside reference
            cb();
        }
        removeSelf();
    });
    cancleBtn = UIHelper::createButton(LocalizedString("btn.cancel"), 20);
    cancleBtn->addClickEventListener([removeSelf](engine::ui::Widget*) { removeSelf(); });

    grid_ = GridLayout::create();
    grid_->addChild(confirmBtn);
    grid_->addChild(cancleBtn);
    // The cells take the confirm button's present size: its normal image's, since the title fit comes only
    // with its first frame in the running scene.
    grid_->doLayout(1, 2, 50, 50);
    grid_->setPosition(WIDTH / 2, 50);
    frame_->addChild(grid_);
}

// The scaling is relative: the reverse undoes the factor 0.95, so the frame returns to whatever
// scale it had at the start.
engine::FiniteActionPtr TipBox::_pop() {
    auto shrink = engine::ScaleBy(0.12f, 0.95f);
    return engine::Sequence({shrink, shrink->reverse()});
}

// Both checks come before any change, so a call that throws leaves the box unattached and without
// a touch listener.
void TipBox::show() {
    if (!frame_) throw engine::TracedError("TipBox.show: initWithMessage was not called");
    auto* director = engine::Director::getInstance();
    auto scene = director->getRunningScene();
    if (!scene) throw engine::TracedError("TipBox.show: no running scene");

    frame_->runAction(_pop());
    engine::Size win = director->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    SceneTop::add(*scene, shared_from_this());

    // Claims every touch, so nothing beneath gets any; one that starts outside the frame pulses it twice.
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    engine::Scale9Sprite* frame = frame_.get();
    touchListener_->onTouchBegan = [frame](engine::Touch* touch) {
        // In the frame's own space its lower left corner is (0, 0), so the test holds whatever the
        // frame's position or its scale in mid-pulse.
        const engine::Vec2 p = frame->convertToNodeSpace(touch->getLocation());
        const engine::Size s = frame->getContentSize();
        if (!engine::Rect(0, 0, s.width, s.height).containsPoint(p)) {
            // A pulse cut short could leave the frame at, say, 0.97, and the next relative pulse
            // would return to that value; resetting to 1 keeps repeated taps from shrinking the
            // frame.
            frame->stopAllActions();
            frame->setScale(1.f);
            frame->runAction(engine::Sequence({_pop(), _pop()}));
        }
        return true;
    };
    // This priority follows drawing order, so the box's buttons, which draw above it, are offered
    // a touch before this listener claims it.
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void TipBox::_remove() { removeFromParentAndCleanup(true); }

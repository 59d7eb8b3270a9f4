// Nickname dialog: the text field and Confirm, and the nickname request whose answer 0 advances the step.

#include "ui/novice/NicknameLayer.h"

#include "dal/Character.h"
#include "dal/Novice.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

// Builds a centred dialog whose Confirm button leads to confirm, which sends the typed name and
// waits for the answer. Only the answer 0 completes the guide step and closes the dialog, so after
// a refusal the player can edit the name and confirm again.
NicknameLayerPtr NicknameLayer::create(std::function<void()> callback) {
    return engine::Node::createNode<NicknameLayer>(std::move(callback));
}

bool NicknameLayer::init(std::function<void()> callback) {
    if (!engine::Layer::init()) return false;
    callback_ = std::move(callback);
    // The sheet is loaded before the sprites, field and button below look up their frames by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/novice.1.plist");
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    bg_ = engine::Sprite::createWithSpriteFrameName("ui/novice/nickname/bg.png");
    bg_->setPosition(centre);
    addChild(bg_);

    const auto input = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("ui/novice/nickname/input_bg.png");
    field_ = engine::ui::TextField::create(PLACEHOLDER, "", 18);
    field_->setBackgroundImage("ui/novice/nickname/input_bg.png", engine::ui::TextureResType::PLIST);
    // If the frame is not found, the field keeps its default size.
    if (input) field_->setContentSize(input->originalSize);
    field_->setMaxLengthEnabled(true);
    field_->setMaxLength(MAX_LENGTH);
    field_->setReturnType(engine::ui::TextField::ReturnType::SEND);
    // Offsets are from the window centre: at 960 by 640 the field sits at (490, 378) and the
    // button at (480, 270).
    field_->setPosition(centre + engine::Vec2(10, 58));
    addChild(field_);

    confirm_ =
        engine::ui::Button::create("ui/novice/nickname/confirm_btn_n.png", "ui/novice/nickname/confirm_btn_p.png", "",
                                   engine::ui::TextureResType::PLIST);
    confirm_->setPosition(centre + engine::Vec2(0, -50));
    confirm_->addClickEventListener([this](engine::ui::Widget*) { confirm(); });
    addChild(confirm_);
    return true;
}

void NicknameLayer::confirm() {
    const std::string name = field_->getString();
    if (name.empty()) return;
    // The answer may come after the dialog is gone; the lock then fails and the step is not
    // advanced. When it succeeds, self keeps the dialog alive through its own removal.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    Character::setNickname(name, this, [weak](uint8_t code) {
        auto self = weak.lock();
        if (!self || code != 0) return;
        Novice::completeCurrentStep(true);
        self->removeFromParent();
    });
}

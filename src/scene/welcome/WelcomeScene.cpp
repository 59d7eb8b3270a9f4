// Login scene: layout, the enter button's connect / length check / login, and the hand-over to the main city.
#include "scene/welcome/WelcomeScene.h"

#include "dal/Character.h"
#include "dal/FrontServer.h"
#include "scene/mian/MainScene.h"
#include "ui/Alert.h"

#include "native/Configure.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"

namespace {

// Below the selector at the window's centre: the rows, then the enter button.
constexpr float kUsernameRowBelowCentre = 90;
constexpr float kRowGap = 62;
constexpr float kEnterGap = 84;
constexpr float kFieldInset = 14;

} // namespace

// ServerSelector and SelectAreaWindow call this from their own init as well, so each can be
// created without relying on another to have loaded the frames. It therefore runs more than once
// and must stay repeatable.
void WelcomeScene::loadSheets() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(SHEET_WELCOME);
    frames->addSpriteFramesWithFile(SHEET_LOGIN);
}

WelcomeScenePtr WelcomeScene::create() { return createNode<WelcomeScene>(); }

bool WelcomeScene::init() {
    if (!engine::Scene::init()) return false;
    loadSheets();
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    bg_ = engine::Sprite::create(BACKGROUND);
    bg_->setPosition(win.width / 2, win.height / 2);
    addChild(bg_);

    // In a window 640 high the user name row is at 320 - 90 = 230, the password row at 230 - 62 =
    // 168 and the enter button at 168 - 84 = 84.
    const float usernameY = win.height / 2 - kUsernameRowBelowCentre;
    username_ = _addInputRow(usernameY, USERNAME_FRAME);
    // Fills in the name saved by the last good login; the password field always starts empty.
    username_->setString(engine::UserDefault::getInstance()->getStringForKey(HISTORY_USERNAME));
    password_ = _addInputRow(usernameY - kRowGap, PASSWORD_FRAME);
    password_->setPasswordEnabled(true);

    selector_ = ServerSelector::create();
    selector_->setPosition(win.width / 2, win.height / 2);
    addChild(selector_);

    langLabel_ = engine::Label::createWithSystemFont("current lang:" + native::Configure().lang, "", LANG_FONT_SIZE);
    langLabel_->setAnchorPoint({0, 1});
    langLabel_->setPosition(12, win.height - 12);
    addChild(langLabel_);

    enterBtn_ =
        engine::ui::Button::create(ENTER_NORMAL_FRAME, ENTER_PRESSED_FRAME, "", engine::ui::TextureResType::PLIST);
    enterBtn_->setPosition(win.width / 2, usernameY - kRowGap - kEnterGap);
    enterBtn_->addClickEventListener([this](engine::ui::Widget*) { _onEnter(); });
    addChild(enterBtn_);
    return true;
}

engine::ui::TextFieldPtr WelcomeScene::_addInputRow(float y, const char* titleFrame) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto input = engine::Sprite::createWithSpriteFrameName(INPUT_FRAME);
    input->setPosition(win.width / 2, y);
    addChild(input);
    const engine::Size frame = input->getContentSize();

    auto title = engine::Sprite::createWithSpriteFrameName(titleFrame);
    title->setScale(TITLE_SCALE);
    // Anchored at its right edge, so the scaled title ends 6 points left of the frame whatever its
    // width.
    title->setAnchorPoint({1, 0.5f});
    title->setPosition(-6, frame.height / 2);
    input->addChild(title);

    auto field = engine::ui::TextField::create("", FIELD_FONT, FIELD_FONT_SIZE);
    // Turns off sizing to the text, so that the fixed size set next holds. A 300x50 frame gives a
    // field of 272x42.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(engine::Size(frame.width - 2 * kFieldInset, frame.height - 8));
    field->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(FIELD_MAX_LENGTH);
    field->setPosition(frame.width / 2, frame.height / 2);
    input->addChild(field);
    return field;
}

// Takes a weak handle so that a pending network callback does not keep the scene alive. Once
// locked, the returned pointer holds the scene for the rest of the callback. The cast is valid
// because both callers pass an observer taken from a WelcomeScene.
WelcomeScenePtr WelcomeScene::_acting(const engine::NodeObserverPtr& observer) {
    auto node = observer->lock();
    if (!node || node != engine::Director::getInstance()->getRunningScene()) return nullptr;
    auto self = std::static_pointer_cast<WelcomeScene>(node);
    return self->leaving_ ? nullptr : self;
}

void WelcomeScene::_onEnter() {
    // Shown before either path starts, because _login hides the indicators itself when it rejects
    // the input or gets its reply.
    Alert::showIndicators();
    if (FrontServer::isConnected()) {
        _login();
        return;
    }
    // Only the latest attempt counts: an earlier one reports (false, "replaced ...") when this one starts.
    const uint64_t attempt = ++attempt_;
    // The counter has already been raised here, so when connect makes the earlier attempt report,
    // that report no longer matches.
    const auto& cfg = native::Configure();
    FrontServer::connect(cfg.frontServerAddress, cfg.frontServerPort,
                         [observer = getObserver(), attempt](bool ok, const std::string& reason) {
                             WelcomeScenePtr self = _acting(observer);
                             // After two taps attempt_ is 2, so the report of attempt 1 is dropped
                             // without a message and the indicators stay up for attempt 2.
                             if (!self || attempt != self->attempt_) return;
                             if (!ok) {
                                 Alert::message(CONNECT_FAILED + reason, CONNECT_FAILED_SECONDS);
                                 Alert::hideIndicators();
                                 return;
                             }
                             // The fields are read when the connection is up, not at the tap, so
                             // text edited while waiting is what gets sent.
                             self->_login();
                         });
}

void WelcomeScene::_login() {
    const std::string name = username_->getString();
    // size() counts bytes, not characters: "ab" is refused, while a single three-byte UTF-8
    // character passes. The check comes before the request, so short input never reaches
    // Character::login.
    if (name.size() < MIN_BYTES || password_->getString().size() < MIN_BYTES) {
        Alert::message(BAD_LENGTH, BAD_LENGTH_SECONDS);
        Alert::hideIndicators();
        return;
    }
    const auto& cfg = native::Configure();
    // The callback carries its own copy of the name, so the name saved is the one that logged in
    // even if the field has changed since.
    Character::login(cfg.sdkType, name, password_->getString(), uint16_t(cfg.areaId),
                     [observer = getObserver(), name](uint8_t code) {
                         WelcomeScenePtr self = _acting(observer);
                         if (!self) return;
                         // Any other code leaves the scene in place with its fields untouched, so
                         // the user can try again.
                         if (code == 0) {
                             auto* defaults = engine::UserDefault::getInstance();
                             defaults->setStringForKey(HISTORY_USERNAME, name);
                             defaults->flush();
                             // Built first: a main city that cannot be built leaves this scene as it was.
                             auto next = MainScene::create();
                             // Set before the replacement is requested: from here on _acting
                             // returns null, so a second login reply cannot build another main
                             // city.
                             self->leaving_ = true;
                             engine::Director::getInstance()->replaceScene(next);
                         }
                         Alert::hideIndicators();
                     });
}

// The developer front end's login scene: user name and password fields, the area selector, the language in
// use and the enter button, which connects to the configured front server, logs in and, on success, replaces
// itself with the main-city scene. The password goes only into the login request's token: it is drawn as
// "*", never logged and never stored; only the user name of a good login is kept ("history.username").
#pragma once

#include "scene/welcome/ServerSelector.h"

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

class WelcomeScene;
using WelcomeScenePtr = std::shared_ptr<WelcomeScene>;

class WelcomeScene : public engine::Scene {
public:
    static constexpr const char* SHEET_WELCOME = "scene/welcome.1.plist";
    static constexpr const char* SHEET_LOGIN = "scene/login.1.plist";
    static constexpr const char* BACKGROUND = "scene/bg.pvr.ccz";
    static constexpr const char* INPUT_FRAME = "scene/welcome/input_bg.png";
    static constexpr const char* USERNAME_FRAME = "scene/login/username.png";
    static constexpr const char* PASSWORD_FRAME = "scene/login/password.png";
    static constexpr const char* ENTER_NORMAL_FRAME = "scene/login/enter_n.png";
    static constexpr const char* ENTER_PRESSED_FRAME = "scene/login/enter_p.png";
    static constexpr const char* FIELD_FONT = "fonts/Marker Felt.ttf";
    static constexpr float FIELD_FONT_SIZE = 20;
    static constexpr size_t FIELD_MAX_LENGTH = 20;
    static constexpr float TITLE_SCALE = 0.6f;
    static constexpr float LANG_FONT_SIZE = 20;
    static constexpr const char* HISTORY_USERNAME = "history.username";
    static constexpr const char* CONNECT_FAILED = "连接服务器失败: ";
    static constexpr float CONNECT_FAILED_SECONDS = 2;
    static constexpr const char* BAD_LENGTH = "bad length of username or password";
    static constexpr float BAD_LENGTH_SECONDS = 3;
    static constexpr size_t MIN_BYTES = 3;

    // Loads the two sheets of the login scene, the selector and the picker.
    static void loadSheets();

    static WelcomeScenePtr create();
    bool init() override;

    const engine::ui::TextFieldPtr& getUsernameField() const { return username_; }
    const engine::ui::TextFieldPtr& getPasswordField() const { return password_; }
    const ServerSelectorPtr& getSelector() const { return selector_; }
    const engine::ui::ButtonPtr& getEnterButton() const { return enterBtn_; }
    const engine::LabelPtr& getLangLabel() const { return langLabel_; }

protected:
    WelcomeScene() = default;
    friend class engine::Node;

    // One input row at height y: the frame, the title at its left, the field on it.
    engine::ui::TextFieldPtr _addInputRow(float y, const char* titleFrame);
    // Steps 1-5 of the enter button.
    void _onEnter();
    void _login();
    // The scene while it may still act on a callback: alive, the running scene, and not yet replaced by a
    // login of its own. Null otherwise.
    static WelcomeScenePtr _acting(const engine::NodeObserverPtr& observer);

    engine::SpritePtr bg_;
    engine::ui::TextFieldPtr username_, password_;
    ServerSelectorPtr selector_;
    engine::ui::ButtonPtr enterBtn_;
    engine::LabelPtr langLabel_;
    uint64_t attempt_ = 0; // the latest connect attempt; earlier ones are ignored when they report
    bool leaving_ = false; // a good login asked for the main-city scene
};

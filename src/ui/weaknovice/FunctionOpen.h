// The function-open card: a modal card (dimmed cover, panel, title, the function's icon and a line of text)
// telling the player a main-menu function is now open. The first tap flies the icon to the function's menu
// button (or to the point its starter set), leaving a trail, and a burst plays there; then the card ends, or
// hands over to the kind's follow-up guide (GuideSeams) and ends when that guide ends. While up it holds the
// native message queue. evtFinish fires exactly once on every path:
//   done already (or no parent and not attached by its starter): at once inside show(), nothing paused;
//   no follow-up: after the burst, the queue resumed first;
//   follow-up: when the guide fires its end event, before the queue is resumed;
//   follow-up destroyed without ending, or the card leaving the scene before its end: the queue resumed and
//   the end event fired, once.
#pragma once

#include "ui/weaknovice/WeakNoviceBase.h"

#include "native/ScriptFunType.h"
#include "shared/Event.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>
#include <optional>
#include <string>

class FunctionOpen;
using FunctionOpenPtr = std::shared_ptr<FunctionOpen>;

class FunctionOpen : public engine::Layer {
public:
    // The card's node name, by which a driver finds a card on the screen.
    static constexpr const char* NODE_NAME = "FunctionOpen";
    static constexpr const char* MENU_SHEET = "scene/menu.1.plist";
    static constexpr const char* CARD_SHEET = "ui/weaknovice.1.plist";
    static constexpr const char* HELP_SHEET = "ui/help.1.plist";
    static constexpr const char* GAME_SHEET = "scene/game.1.plist";
    static constexpr const char* TRAIL_FILE = "effect/guide/sbtw.animate.plist";
    static constexpr const char* TRAIL = "effect/guide/sbtw";
    static constexpr const char* BURST_FILE = "effect/guide/appear.animate.plist";
    static constexpr const char* BURST = "effect/guide/appear";
    static constexpr float FRAME_DELAY = 0.15f;
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr float FLIGHT_SECONDS = 1.f;
    static constexpr float TRAIL_INTERVAL = 0.1f;
    static constexpr float BUTTON_FADE_SECONDS = 0.5f;
    static constexpr float BUTTON_SHOW_DELAY = 1.5f;
    static constexpr uint8_t COVER_ALPHA = 64;

    // One row of the card table.
    struct KindInfo {
        FunctionOpenType kind;
        std::optional<Novice::WeakNoviceType> checks; // done flag read by show()
        std::optional<Novice::WeakNoviceType> sets;   // done flag the card records itself
        bool toolBar;                                 // MAIN_SET_TOOL_BAR_STATE(0) at show()
        const char* icon;                             // sprite frame
        const char* textKey;                          // text-table key of the line
        bool hidesButton;                             // the menu button is hidden while the card is up
        bool hasMenuButton;
        bool hasFollowUp;
    };
    // The row of a card kind (1 to 12), or null.
    static const KindInfo* kindInfo(FunctionOpenType kind);

    enum class State { MADE, DONE_ALREADY, WAITING, FLYING, BURSTING, ENDED, HANDED_OVER };

    static FunctionOpenPtr create(FunctionOpenType type);
    bool init(FunctionOpenType type);
    ~FunctionOpen() override;

    void show(const engine::NodePtr& menu = nullptr);

    void onEnter() override;
    void onExit() override;

    // The world point the icon flies to; a starter may set it after attaching the card and before show().
    void setPos(engine::Vec2 worldPoint);
    std::optional<engine::Vec2> pos;

    FunctionOpenType type{};
    Event<> evtFinish;

    State state() const { return state_; }
    bool isTouchEnabled() const { return touchEnable_; }
    // The parts of the look, once built.
    const engine::SpritePtr& getIcon() const { return icon_; }
    const engine::SpritePtr& getBg() const { return bg_; }
    const engine::NodePtr& getTitle() const { return title_; }
    const engine::LabelPtr& getLabel() const { return label_; }
    // The native menu button (held through its lifetime observer), or null.
    engine::NodePtr getButton() const { return btn_.lock(); }
    // The follow-up guide once handed over (not owned), or null.
    WeakNoviceBasePtr getNovice() const { return novice_.lock(); }
    // The menu given to show(), or null.
    engine::NodePtr getMenu() const { return menu_.lock(); }

protected:
    FunctionOpen() = default;
    friend class engine::Node;

    void initUI();
    void play();
    void moveEnd();
    void over();
    void onFinishCallback();
    void addEffect();

private:
    struct HandOver;
    void _endOnce();
    void _resumeQueue();
    void _followUpLost();
    void _burstAt(engine::Vec2 point);

    const KindInfo* info_ = nullptr;
    State state_ = State::MADE;
    bool touchEnable_ = false;
    bool uiBuilt_ = false;
    bool queuePaused_ = false;
    bool endFired_ = false;
    engine::SpritePtr icon_, bg_, bg1_, bg2_;
    engine::NodePtr title_;
    engine::LabelPtr label_;
    std::weak_ptr<engine::Node> btn_;
    std::weak_ptr<engine::Node> menu_;
    std::weak_ptr<WeakNoviceBase> novice_;
    engine::ScheduleId schedulerEff_ = 0;
    engine::TouchListenerPtr listener_;
};

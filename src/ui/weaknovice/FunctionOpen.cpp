// Function-open card: the kinds' icons and texts, the card, the icon's flight and burst, the follow-up hand-over.

#include "ui/weaknovice/FunctionOpen.h"

#include "ui/novice/GuideAnimation.h"
#include "ui/weaknovice/GuideSeams.h"

#include "dal/LocalizedString.h"
#include "native/Bridge.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"

#include <array>

namespace {

using F = FunctionOpenType;
using W = Novice::WeakNoviceType;

// Shows the card that announces a newly opened function, driven by one table row per kind and by
// state_. show() attaches the card and pauses the message queue, the first tap starts play(),
// moveEnd() turns the flight into a burst, and the burst's end calls over(). From there the card
// either ends or hands over to a follow-up guide whose end event ends it. onExit() covers a card
// removed midway. _endOnce() and _resumeQueue() each act on a flag, so these paths may overlap
// without a second end event or resume.
const std::array<FunctionOpen::KindInfo, 12> kKinds{{
    // kind, checks, sets, tool bar, icon, text key, hides button, has button, follow-up
    {F::HOROSCOPE, W::HOLOSCOPE_OPEN, std::nullopt, true, "scene/menu/btn_horoscope_n.png", "weaknovice_horoscope_open",
     true, true, true},
    {F::WORKSHOP, W::WORKSHOP_OPEN, W::WORKSHOP_OPEN, true, "scene/menu/btn_workshop_n.png", "weaknovice_workshop_open",
     true, true, false},
    {F::GUILD, W::GUILD_OPEN, W::GUILD_OPEN, true, "scene/menu/btn_guild_n.png", "weaknovice_guild_open", true, true,
     false},
    {F::GOLD, W::ALCHEMY, std::nullopt, false, "scene/menu/btn_gold_n.png", "weaknovice_gold_open", false, true, true},
    {F::SOUL, W::POLY_SOUL, std::nullopt, false, "scene/menu/btn_soul_n.png", "weaknovice_soul_open", false, true,
     true},
    {F::FRIEND, W::FRIEND_OPEN, W::FRIEND_OPEN, true, "scene/menu/btn_friend_n.png", "weaknovice_friend_open", true,
     true, true},
    {F::ARMY, std::nullopt, std::nullopt, true, "scene/menu/btn_force_n.png", "novice_army_open", true, true, true},
    {F::SPELL, std::nullopt, std::nullopt, true, "scene/menu/btn_spell_n.png", "novice_spell_open", true, true, true},
    {F::AUTO_FIGHT, W::AUTO_FIGHT, W::AUTO_FIGHT, false, "scene/game/auto_n.png", "novice_auto_fight_open", false,
     false, false},
    {F::STAMP, W::STAMP, W::STAMP, false, "ui/help/stamp_n.png", "weaknovice_stamp_open", false, true, false},
    {F::TUTORIAL, W::TUROTIAL_OPEN, W::TUROTIAL_OPEN, true, "scene/menu/btn_tutorial_n.png", "weaknovice_tutorial_open",
     false, true, false},
    {F::SCRATH, W::SCRATH_OPEN, std::nullopt, false, "scene/menu/btn_scratch_n.png", "weaknovice_scratch_open", true,
     true, true},
}};

engine::Vec2 windowCentre() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return {win.width / 2, win.height / 2};
}

} // namespace

// The handler's hold on the card once it has handed over: it keeps the card alive while the follow-up
// guide lives, and tells the card when the guide goes without having ended.
struct FunctionOpen::HandOver {
    // This strong reference makes no cycle, because the card holds the guide only weakly through
    // novice_.
    FunctionOpenPtr card;
    bool done = false;
    ~HandOver() {
        if (done || !card) return;
        // The guide is being destroyed: act on the next tick, outside its destruction.
        FunctionOpenPtr held = card;
        // The lambda's copy of the pointer keeps the card alive until the tick has run, after this
        // struct has let go of it.
        engine::Director::getInstance()->getScheduler().scheduleOnce([held](float) { held->_followUpLost(); }, nullptr,
                                                                     0.f);
    }
};

// The result points into the constant table, so it stays valid and must not be freed. An unknown
// kind gives null, which init() turns into an error.
const FunctionOpen::KindInfo* FunctionOpen::kindInfo(FunctionOpenType kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

FunctionOpenPtr FunctionOpen::create(FunctionOpenType type) { return engine::Node::createNode<FunctionOpen>(type); }

FunctionOpen::~FunctionOpen() {
    // The trail callback captures the bare this, so a schedule left running would call into a
    // destroyed card. moveEnd() sets the id to 0 after its own unschedule, and then nothing is
    // done here.
    if (schedulerEff_) engine::Director::getInstance()->getScheduler().unschedule(schedulerEff_);
}

bool FunctionOpen::init(FunctionOpenType kind) {
    if (!engine::Layer::init()) return false;
    info_ = kindInfo(kind);
    if (!info_) throw engine::TracedError("FunctionOpen: no card of kind " + std::to_string(static_cast<int>(kind)));
    auto* frames = engine::SpriteFrameCache::getInstance();
    // Both sheets must be loaded before initUI(), which creates its sprites by frame name.
    frames->addSpriteFramesWithFile(MENU_SHEET);
    frames->addSpriteFramesWithFile(CARD_SHEET);
    type = kind;
    setName(NODE_NAME);
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch*) {
        // A card found done already, left attached by its starter, blocks nothing.
        if (state_ == State::DONE_ALREADY) return false;
        if (touchEnable_) {
            // Cleared before play(), so a second tap cannot start the flight again.
            touchEnable_ = false;
            play();
        }
        // The touch is claimed even when it starts nothing, so what lies under the card gets no
        // taps while the icon flies or the burst plays.
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// initUI() writes pos itself when it finds the menu button. A point set after the card is attached
// replaces that one, while a point set earlier can be overwritten.
void FunctionOpen::setPos(engine::Vec2 worldPoint) { pos = worldPoint; }

void FunctionOpen::onEnter() {
    engine::Layer::onEnter();
    initUI();
}

void FunctionOpen::onExit() {
    engine::Layer::onExit();
    // Taken off the scene before its end (its scene replaced while it waits, flies or bursts).
    if (state_ == State::WAITING || state_ == State::FLYING || state_ == State::BURSTING) {
        engine::NodePtr self = shared_from_this();
        // The state changes before any handler runs, so a late call of over() returns at once. A
        // card in HANDED_OVER does not come in here, because its end belongs to the follow-up
        // guide.
        state_ = State::ENDED;
        touchEnable_ = false;
        _resumeQueue();
        _endOnce();
    }
}

void FunctionOpen::show(const engine::NodePtr& menu) {
    // Only the first call counts, as every path below leaves MADE.
    if (state_ != State::MADE) return;
    engine::NodePtr self = shared_from_this();
    // Checked before attaching, so a function already done shows no card and pauses nothing. ARMY
    // and SPELL have no flag to check and go straight on.
    if (info_->checks && Novice::checkWeakNovice(*info_->checks)) {
        state_ = State::DONE_ALREADY;
        _endOnce();
        return;
    }
    if (menu) {
        menu_ = menu;
        menu->addChild(self);
    }
    if (!getParent()) {
        // Nowhere to show: nothing paused or recorded, and the end is not held back.
        engine::Log::info("FunctionOpen: no parent, the card ends at once");
        state_ = State::DONE_ALREADY;
        _endOnce();
        return;
    }
    // Recorded when the card goes up and not when it ends, so a card cut short by a scene change
    // still counts as shown. Rows with a check but no flag to set, such as GOLD, leave the
    // recording to other code.
    if (info_->sets) Novice::completeWeakNovice(*info_->sets);
    if (info_->toolBar) g_CppFun(ScriptFunType::MAIN_SET_TOOL_BAR_STATE, 0);
    g_CppFun(ScriptFunType::MAIN_MESSAGE_QUEUE_PAUSE);
    queuePaused_ = true;
    state_ = State::WAITING;
    touchEnable_ = true;
}

void FunctionOpen::initUI() {
    // The card may enter a scene more than once, and its parts are built only the first time.
    if (uiBuilt_) return;
    uiBuilt_ = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre = windowCentre();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, COVER_ALPHA}, win.width, win.height));

    bg_ = engine::Sprite::createWithSpriteFrameName("ui/weaknovice/bg.png");
    bg_->setPosition(centre);
    addChild(bg_);
    const engine::Size panel = bg_->getContentSize();
    const engine::Vec2 middle(panel.width / 2, panel.height / 2);
    bg1_ = engine::Sprite::createWithSpriteFrameName("ui/weaknovice/bg2.png");
    bg1_->setPosition(middle);
    bg_->addChild(bg1_);
    bg2_ = engine::Sprite::createWithSpriteFrameName("ui/weaknovice/icon_bg.png");
    bg2_->setPosition(middle);
    bg_->addChild(bg2_);

    // The label comes from a native call as a plain node. If the cast fails the card goes without
    // a title, and play() skips the null entry.
    if (auto title =
            std::dynamic_pointer_cast<engine::Label>(g_CppFun(ScriptFunType::COMM_CREATE_GAME_LABLE, 2, 0).asNode())) {
        title->setString(LocalizedString("function.new.open"));
        title->setScale(1.5f);
        title->setPosition(panel.width / 2, panel.height);
        bg_->addChild(title);
        title_ = title;
    }

    auto* frames = engine::SpriteFrameCache::getInstance();
    // The icons of these two kinds lie in other sheets, which have to be loaded before the sprite
    // is created from its frame name.
    if (type == FunctionOpenType::STAMP) frames->addSpriteFramesWithFile(HELP_SHEET);
    if (type == FunctionOpenType::AUTO_FIGHT) frames->addSpriteFramesWithFile(GAME_SHEET);
    icon_ = engine::Sprite::createWithSpriteFrameName(info_->icon);
    if (info_->hasMenuButton) {
        if (engine::NodePtr btn = g_CppFun(ScriptFunType::MAIN_GET_MENU_BTN_BY_TYPE, type).asNode()) {
            btn_ = btn;
            if (info_->hidesButton) btn->setVisible(false);
            const engine::Size s = btn->getContentSize();
            // Aims at the middle of the button in world points. A button of 80 by 60 whose lower
            // left corner lies at (400, 20) gives (440, 50).
            pos = btn->convertToWorldSpace(engine::Vec2(0, 0)) + engine::Vec2(s.width / 2, s.height / 2);
        }
    }
    label_ = engine::Label::createWithSystemFont(LocalizedString(info_->textKey), "", 20);
    label_->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    // The text sits 20 above the panel's lower edge. With the centre at y 320 and a panel 300 high
    // that is 320 - 150 + 20 = 190.
    label_->setPosition(centre.x, centre.y - panel.height / 2 + 20);
    icon_->setPosition(centre);
    // The icon is a child of the card and not of the panel, so it can fly on while the panel fades
    // and its position is in the card's own space.
    addChild(icon_);
    addChild(label_);

    auto* animations = engine::AnimationCache::getInstance();
    animations->addAnimationsWithFile(TRAIL_FILE);
    animations->addAnimationsWithFile(BURST_FILE);
}

void FunctionOpen::play() {
    state_ = State::FLYING;
    for (const engine::NodePtr& part : std::initializer_list<engine::NodePtr>{bg_, bg1_, bg2_, title_, label_})
        if (part) part->runAction(engine::FadeOut(FADE_SECONDS));
    // AUTO_FIGHT has no menu button in the table, so it comes here unless its starter called
    // setPos(). The same holds for a kind whose button was not found.
    if (!pos) {
        // No target point: no flight, the burst plays at the window centre.
        icon_->removeFromParent();
        state_ = State::BURSTING;
        _burstAt(windowCentre());
        return;
    }
    // pos is a world point, while MoveTo works in the space of the icon's parent, which is this
    // card.
    icon_->runAction(engine::Sequence(
        {engine::MoveTo(FLIGHT_SECONDS, convertToNodeSpace(*pos)), engine::CallFunc([this] { moveEnd(); })}));
    // One trail sprite every 0.1 s makes about ten over the 1 s flight.
    schedulerEff_ = schedule([this](float) { addEffect(); }, TRAIL_INTERVAL);
}

void FunctionOpen::addEffect() {
    // Once the icon has left the card there is no position to leave a trail at.
    if (!icon_ || !icon_->getParent()) return;
    auto trail = guide_animation::withFrames(engine::AnimationCache::getInstance()->getAnimation(TRAIL));
    if (!trail) return;
    trail->setDelayPerUnit(FRAME_DELAY);
    auto sprite = engine::Sprite::create();
    sprite->setPosition(icon_->getPosition());
    addChild(sprite);
    // A weak reference keeps the sprite's own end callback from holding the sprite alive.
    std::weak_ptr<engine::Node> weak = sprite;
    guide_animation::playOnce(*sprite, trail, [weak] {
        if (auto s = weak.lock()) s->removeFromParent();
    });
}

void FunctionOpen::moveEnd() {
    state_ = State::BURSTING;
    if (icon_) icon_->removeFromParent();
    // The trail stops with the flight, and the cleared id tells the destructor that nothing is
    // left to unschedule.
    if (schedulerEff_) unschedule(schedulerEff_);
    schedulerEff_ = 0;
    _burstAt(convertToNodeSpace(*pos));
    if (engine::NodePtr btn = getButton()) {
        btn->runAction(engine::FadeIn(BUTTON_FADE_SECONDS));
        // Runs whatever becomes of the card; the button is held only through its lifetime observer.
        engine::NodeObserverPtr watch = btn->getObserver();
        engine::Director::getInstance()->getScheduler().scheduleOnce(
            [watch](float) {
                if (engine::NodePtr b = watch->lock()) b->setVisible(true);
            },
            nullptr, BUTTON_SHOW_DELAY);
    }
}

// Plays the burst at a point in the card's space and leads to over() through the last call of
// playOnce(). The sprite is passed on even when the animation was not found, since nothing else
// here moves the card out of BURSTING except leaving the scene.
void FunctionOpen::_burstAt(engine::Vec2 point) {
    auto burst = guide_animation::withFrames(engine::AnimationCache::getInstance()->getAnimation(BURST));
    if (burst) burst->setDelayPerUnit(FRAME_DELAY);
    auto sprite = engine::Sprite::create();
    sprite->setPosition(point);
    addChild(sprite);
    // The burst's last call is an action of this card's child: dropped if the card leaves first.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    guide_animation::playOnce(*sprite, burst, [weak] {
        if (auto self = std::static_pointer_cast<FunctionOpen>(weak.lock())) self->over();
    });
}

void FunctionOpen::over() {
    // onExit() may have ended the card already, and then neither the end nor a hand-over may
    // follow.
    if (state_ != State::BURSTING) return;
    engine::NodePtr self = shared_from_this();
    GuideSeams::Factory factory;
    if (info_->hasFollowUp) {
        factory = GuideSeams::followUpFactory(type);
        if (!factory)
            engine::Log::info("FunctionOpen: no follow-up guide registered for card " +
                              std::string(functionOpenTypeName(type)) + ", the card ends");
    }
    if (!factory) {
        // Set before removeFromParent(), whose onExit() would otherwise take the card for one
        // interrupted in its burst.
        state_ = State::ENDED;
        _resumeQueue();
        try {
            _endOnce();
        } catch (...) {
            // A handler of the end event raised: the error goes on, and the ended card still leaves the screen
            // rather than stay over it claiming every touch.
            if (getParent()) removeFromParent();
            throw;
        }
        removeFromParent();
        return;
    }
    // With this state the card can leave the scene below without onExit() ending it, and the queue
    // stays paused for the follow-up guide.
    state_ = State::HANDED_OVER;
    std::shared_ptr<HandOver> hold;
    try {
        WeakNoviceBasePtr guide = factory();
        if (!guide) throw engine::TracedError("FunctionOpen: the follow-up guide's create() gave none");
        novice_ = guide;
        hold = std::make_shared<HandOver>();
        hold->card = std::static_pointer_cast<FunctionOpen>(self);
        // Attached before show(), so a guide that ends inside its own show() is still heard.
        guide->evtFinish.attach(this, [hold] {
            if (hold->done) return;
            hold->done = true;
            FunctionOpenPtr card = hold->card; // lives until this handler returns
            // Breaks the handler's hold on the card, so a handler left attached to the guide no
            // longer keeps the card alive.
            hold->card.reset();
            card->onFinishCallback();
        });
        guide->show(getMenu());
    } catch (...) {
        // The error goes on to the handler; the card still ends, once, and leaves no veil behind.
        if (hold) hold->done = true;
        state_ = State::ENDED;
        _endOnce();
        _resumeQueue();
        if (getParent()) removeFromParent();
        throw;
    }
    // Takes the card off the screen while the guide runs. From here the reference in HandOver
    // keeps it alive until the guide's end event.
    if (getParent()) removeFromParent();
}

void FunctionOpen::onFinishCallback() {
    // Listeners of the end event run while the queue is still paused, so what they start comes
    // before the queued messages. The plain ending in over() uses the opposite order.
    _endOnce();
    novice_.reset();
    _resumeQueue();
}

void FunctionOpen::_followUpLost() {
    engine::Log::info("FunctionOpen: the follow-up guide went without ending");
    novice_.reset();
    _endOnce();
    _resumeQueue();
}

void FunctionOpen::_resumeQueue() {
    if (!queuePaused_) return;
    // Cleared before the native call, so a call that comes back into the card cannot resume twice.
    // A card that never paused the queue returns above.
    queuePaused_ = false;
    g_CppFun(ScriptFunType::MAIN_MESSAGE_QUEUE_RESUME);
}

void FunctionOpen::_endOnce() {
    if (endFired_) return;
    // Set before the trigger, because a handler may detach the card and bring onExit() back here.
    endFired_ = true;
    evtFinish.trigger();
}

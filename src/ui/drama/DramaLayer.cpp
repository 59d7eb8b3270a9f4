// Dialogue layer: the bars sliding in and out, one line per tap with its portrait and name plate, the timers.

#include "ui/drama/DramaLayer.h"

#include "dal/Character.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
// Drawing order inside the bottom bar: text, portrait, name plate.
constexpr int ICON_Z = 5;
constexpr int NAME_Z = 10;
// Marks the slide of a bar, so that it can be stopped without touching other actions on the same
// sprite.
constexpr int MOVE_TAG = 77;

engine::Size win() { return engine::Director::getInstance()->getWinSize(); }

// Stops a slide still under way before starting the next; two moves on one bar would both write
// its position.
void moveBar(const engine::SpritePtr& bar, engine::Vec2 to) {
    bar->stopActionByTag(MOVE_TAG);
    auto move = engine::MoveTo(DramaLayer::SLIDE_SECONDS, to);
    move->setTag(MOVE_TAG);
    bar->runAction(move);
}
} // namespace

DramaLayerPtr DramaLayer::create(std::optional<std::vector<DramaLine>> drama) {
    return engine::Node::createNode<DramaLayer>(std::move(drama));
}

// Builds everything hidden and starts nothing; playing begins in onEnter. A missing dialogue and
// an empty one differ: without a dialogue the bars stay hidden, while an empty one slides them in
// and then straight out.
bool DramaLayer::init(std::optional<std::vector<DramaLine>> drama) {
    if (!engine::Layer::init()) return false;
    drama_ = std::move(drama);
    const engine::Size w = win();
    upBg_ = engine::Sprite::create(TOP_BAR);
    // Anchored at its top left corner, so the heights given to this bar are those of its upper
    // edge. The bottom bar is anchored at its lower left corner instead.
    upBg_->setAnchorPoint(engine::Vec2(0, 1));
    addChild(upBg_);
    downBg_ = engine::Sprite::create(BOTTOM_BAR);
    downBg_->setAnchorPoint(engine::Vec2(0, 0));
    addChild(downBg_);
    const engine::Size bar = downBg_->getContentSize();
    nameBg_ = engine::Sprite::create(NAME_PLATE);
    nameBg_->setPositionY(bar.height + 30);
    downBg_->addChild(nameBg_, NAME_Z);
    const engine::Size plate = nameBg_->getContentSize();
    nameLabel_ = engine::Label::createWithSystemFont("", "", 20);
    nameLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    nameLabel_->setTextColor(engine::Color4B{255, 204, 0, 255});
    nameLabel_->setPosition(plate.width / 2, plate.height / 2);
    nameBg_->addChild(nameLabel_);
    // A fixed box of 70% of the window's width with 15% on each side: at width 1000 the text runs
    // from 150 to 850 and wraps inside.
    contentLabel_ = engine::Label::createWithSystemFont("", "", 20, engine::Size(0.7f * w.width, 154),
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    contentLabel_->setAnchorPoint(engine::Vec2(0, 0));
    contentLabel_->setPosition(0.15f * w.width, 0);
    downBg_->addChild(contentLabel_);
    hand_ = engine::Sprite::create(HAND);
    addChild(hand_);

    listener_ = engine::EventListenerTouchOneByOne::create();
    // A touch this layer claims goes no further, so tapping through the dialogue does not press
    // what lies beneath.
    listener_->setSwallowTouches(true);
    // Taking touches is this layer's own switch, not the listener's: a tap whose callback pauses the layer
    // is still claimed by it.
    listener_->onTouchBegan = [this](engine::Touch*) {
        // Refusing the touch lets it pass to what lies below, as it must while the bars slide in
        // or the dialogue is paused.
        if (!takesTouches_) return false;
        // While the bars slide out, taps are still claimed but neither run the callback nor move
        // on.
        if (isEnd_) return true;
        engine::NodePtr self = shared_from_this(); // a callback may remove the layer
        if (touchCallback_) {
            // Called through a copy, so a callback that sets a new touch callback does not destroy
            // the function it is running in.
            auto callback = touchCallback_;
            callback(currIndex_);
        }
        // Checked again because the callback may have removed the layer. If it paused the layer,
        // _showNext returns at once and the next line waits for resume.
        if (!isEnd_ && isRunning()) _showNext();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    setVisible(false);
    return true;
}

void DramaLayer::onEnter() {
    engine::Layer::onEnter();
    if (!drama_) {
        // No dialogue: nothing shows; the layer leaves as after a last line.
        endTimer_ = scheduleOnce(
            [this](float) {
                // The id is cleared before removal because removeFromParent leads to onExit, which
                // would otherwise try to cancel the timer that is just running.
                endTimer_ = 0;
                removeFromParent();
            },
            END_SECONDS);
        return;
    }
    _start();
}

// Puts bars, portrait and counters back to their starting state before the slide, so nothing of an
// earlier showing stays visible.
void DramaLayer::_start() {
    const engine::Size w = win();
    const float topH = upBg_->getContentSize().height, downH = downBg_->getContentSize().height;
    contentLabel_->setString("");
    upBg_->stopActionByTag(MOVE_TAG);
    downBg_->stopActionByTag(MOVE_TAG);
    // The position is that of the upper edge, so this puts the bar just above the window: with a
    // height of 800 and a bar of 100, it spans 800 to 900.
    upBg_->setPosition(0, topH + w.height);
    downBg_->setPosition(0, -downH);
    hand_->setVisible(false);
    nameBg_->setVisible(false);
    currIndex_ = 0;
    if (icon_) icon_->removeFromParent();
    icon_ = nullptr;
    iconPath_.clear();
    // With no last direction, the first line is bound to go through placement, even when it has no
    // portrait.
    lastDirection_.reset();

    setVisible(true);
    moveBar(upBg_, engine::Vec2(0, TOP_EDGE));
    moveBar(downBg_, engine::Vec2(0, 0));
    startTimer_ = scheduleOnce(
        [this](float) {
            startTimer_ = 0;
            currIndex_ = 0;
            _showNext();
        },
        SLIDE_SECONDS);
}

// The value "0" stands for the player: a male mage gives "ui/drama/master_man_half". Any gender
// value other than male takes the woman's portrait, and a profession outside the three cases
// leaves word null and gives no path.
std::optional<std::string> DramaLayer::portraitPath(const std::string& icon) {
    if (icon.empty()) return std::nullopt;
    if (icon != "0") return "ui/drama/" + icon;
    using protocol::ProfessionType;
    const bool male = Character::info.gender == protocol::toWire(protocol::GenderType::MALE);
    const char* word = nullptr;
    switch (static_cast<ProfessionType>(Character::info.profession)) {
    case ProfessionType::WARRIOR: word = "warrior"; break;
    case ProfessionType::MAGE: word = "master"; break;
    case ProfessionType::ARCHER: word = "archer"; break;
    }
    if (!word) return std::nullopt;
    return std::string("ui/drama/") + word + (male ? "_man_half" : "_woman_half");
}

// The one way forward, used by the start timer, taps and resume. The check comes before the count
// goes up, so a call while paused uses up no line. With three lines, the call after the third
// makes the count 4 and ends the dialogue.
void DramaLayer::_showNext() {
    if (isPause_ || isEnd_) return;
    ++currIndex_;
    if (!drama_ || currIndex_ > static_cast<int>(drama_->size())) {
        _endSequence();
        return;
    }
    const DramaLine& line = (*drama_)[static_cast<size_t>(currIndex_ - 1)];
    hand_->setVisible(true);
    const std::string role = line.roleName.value_or("");
    // A role name of "0" is replaced by the player's own nickname; a missing one leaves the plate
    // empty.
    nameLabel_->setString(role == "0" ? Character::info.nickname : role);
    contentLabel_->setString(line.txt.value_or(""));
    nameBg_->setVisible(true);
    takesTouches_ = true;
    _place(line);
}

// Works in two steps: a changed icon value swaps the portrait, then portrait and plate are placed
// if the portrait is new or the side has changed. Two lines by the same speaker on the same side
// change just the texts, without replaying the entrance.
void DramaLayer::_place(const DramaLine& line) {
    const std::string iconValue = line.icon.value_or("");
    bool made = false;
    if (iconValue != iconPath_) {
        if (icon_) {
            icon_->stopAllActions();
            icon_->removeFromParent();
        }
        icon_ = nullptr;
        // Stored even when the value yields no portrait, so the next line with the same value does
        // not look for it again.
        iconPath_ = iconValue;
        if (auto path = portraitPath(iconValue)) {
            // The sheet must be loaded first, since the sprite is then made from a frame inside
            // it.
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(*path + ".plist");
            icon_ = engine::Sprite::createWithSpriteFrameName(*path + ".png");
            icon_->setScale(0.7f);
            // Starts small and clear, so that the scale and fade below bring it in.
            icon_->setOpacity(0);
            downBg_->addChild(icon_, ICON_Z);
            made = true;
        }
    }
    if (!made && lastDirection_ && *lastDirection_ == line.direction) return;
    const float W = win().width;
    const float barH = downBg_->getContentSize().height;
    const float plateW = nameBg_->getContentSize().width;
    const bool left = line.direction == 0;
    if (icon_) {
        // The anchor is on the side the speaker stands, so the portrait's outer edge meets the
        // window's edge whatever its width.
        icon_->setAnchorPoint(engine::Vec2(left ? 0.f : 1.f, 0.f));
        icon_->setPosition(left ? 0 : W, barH - 40);
        icon_->setFlippedX(line.reverse);
        icon_->runAction(engine::Spawn({engine::ScaleTo(SLIDE_SECONDS, 1.f), engine::FadeIn(SLIDE_SECONDS)}));
    }
    // The plate is placed by its centre. With a plate of 200 and a window of 1000, it spans 100 to
    // 300 on the left and 660 to 860 on the right.
    nameBg_->setPositionX(left ? plateW : W - plateW - 40);
    lastDirection_ = line.direction;
}

void DramaLayer::_endSequence() {
    engine::Log::info("test drama end");
    // Set before the slide begins, so a tap or a resume during it cannot show another line.
    isEnd_ = true;
    const engine::Size w = win();
    moveBar(upBg_, engine::Vec2(0, w.height + upBg_->getContentSize().height));
    // The name plate is a child of this bar with its centre 30 above the bar's top. The extra 50
    // takes that centre to 20 below the window's lower edge.
    moveBar(downBg_, engine::Vec2(0, -downBg_->getContentSize().height - 50));
    if (icon_) icon_->runAction(engine::FadeOut(SLIDE_SECONDS));
    // Waits a little longer than the slide, 0.35 against 0.3 seconds, so the bars are out before
    // the layer goes.
    endTimer_ = scheduleOnce(
        [this](float) {
            endTimer_ = 0;
            removeFromParent();
        },
        END_SECONDS);
}

void DramaLayer::pause() {
    isPause_ = true;
    setVisible(false);
    takesTouches_ = false;
}

void DramaLayer::resume() {
    if (!isPause_) return;
    setVisible(true);
    // Must be cleared before _showNext, which returns at once while it is set.
    isPause_ = false;
    takesTouches_ = true;
    _showNext();
}

void DramaLayer::onExit() {
    engine::Log::info("test onExit");
    engine::Layer::onExit();
    setVisible(false);
    takesTouches_ = false;
    // Needed when the layer is removed before its time: both timer callbacks use this layer and
    // must not run after it has left.
    if (startTimer_) unschedule(startTimer_);
    if (endTimer_) unschedule(endTimer_);
    startTimer_ = endTimer_ = 0;
    if (endCalled_ || !endCallback_) return;
    // Set before the call, so a callback that leads back here cannot run a second time. The call
    // comes last and through a copy, as the callback may replace the stored function.
    endCalled_ = true;
    auto callback = endCallback_;
    callback();
}

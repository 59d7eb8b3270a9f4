// New-skill popup: the description and icon, the icon's flight to the skill bar and the battle's resume.

#include "ui/novice/GainSkill.h"

#include "native/Bridge.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace {
// The description frame is a 9-slice of the tip frame, sized to hold a 200-wide text beside its margin.
constexpr engine::Size FRAME_SIZE(360, 110);
// The 60 by 60 area starting at (30, 30) stretches; the borders around it keep their size.
constexpr engine::Rect FRAME_INSETS(30, 30, 60, 60);
} // namespace

// The popup is built detached, and show() puts it on the scene. From there isPlaying leads: a tap
// on the ring calls _fly(), the end of the flight calls _landed(), and a second tap calls
// _finish().
GainSkillPtr GainSkill::create(engine::Vec2 landing, const engine::NodePtr& parent) {
    return engine::Node::createNode<GainSkill>(landing, parent);
}

bool GainSkill::init(engine::Vec2 landing, const engine::NodePtr& parent) {
    if (!engine::Layer::init()) return false;
    isPlaying = 0;
    pos = landing;
    parent_ = parent;
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t) {
        // States 1 and 3 match neither branch, so a tap during the flight or after the end is
        // swallowed without starting anything twice.
        if (isPlaying == 0 && _onRing(t)) _fly();
        else if (isPlaying == 2 && _onRing(t)) _finish();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The sheets have to be loaded before the frame and the slot are created from their frame
    // names below.
    for (const char* sheet : {"ui/common.1.plist", "ui/common.2.plist", "ui/commonSub.1.plist"})
        frames->addSpriteFramesWithFile(sheet);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    bg_ = engine::Scale9Sprite::createWithSpriteFrameName(FRAME, FRAME_INSETS);
    bg_->setPreferredSize(FRAME_SIZE);
    bg_->setPosition(centre);
    addChild(bg_);
    const std::string font = g_CppFun(ScriptFunType::GAME_GET_DEFAULT_FONT).asText().value_or("");
    label_ = engine::Label::createWithTTF("", font, 20, engine::Size(200, 50), engine::TextHAlignment::LEFT,
                                          engine::TextVAlignment::CENTER);
    label_->setAnchorPoint(engine::Vec2(0, 0.5f));
    label_->setPosition(35, bg_->getContentSize().height / 2);
    bg_->addChild(label_);
    iconbg_ = engine::Sprite::createWithSpriteFrameName(SLOT);
    // The frame is 360 wide, so its left edge is 180 left of the centre and the slot's middle is
    // 280 from that edge. The text runs from 35 to 235, which leaves the slot clear of it.
    iconbg_->setPosition(centre.x + 100, centre.y);
    addChild(iconbg_);

    // Description and icon image; a missing or odd answer gives an empty text and no icon.
    auto info = g_CppFun(ScriptFunType::GAME_GET_SKILL_INFO).asTwoTexts();
    if (info) {
        label_->setString(info->first);
        if (!info->second.empty()) skillicon_ = engine::Sprite::create(info->second);
    }
    if (skillicon_) {
        skillicon_->setPosition(iconbg_->getPosition());
        addChild(skillicon_);
    }
    // Measured only after the icon has been tried, since _markSize() falls back to the slot
    // without one.
    const engine::Size marks = _markSize();
    masklayer_ = HighLightMask::create(_boundsAt(iconbg_->getPosition()), false);
    // The -1 puts the mask behind the frame, slot and icon, although they were added before it.
    addChild(masklayer_, -1);
    circle_ = NoviceCircle::create(NoviceCircle::CircleType::AROUND3, marks.width, marks.height);
    circle_->setPosition(iconbg_->getPosition());
    addChild(circle_);
    arrow_ = NoviceArrow::create(NoviceArrow::DIRECTION::DOWN);
    // With the frame 110 high, the arrow stands 130 above the centre.
    arrow_->setPosition(centre.x + 100, centre.y + bg_->getContentSize().height + 20);
    addChild(arrow_);
    return true;
}

void GainSkill::show() {
    auto scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) throw engine::TracedError("GainSkill: no running scene to show the popup on");
    scene->addChild(shared_from_this());
}

engine::Size GainSkill::_markSize() const {
    return skillicon_ ? skillicon_->getContentSize() : iconbg_->getContentSize();
}

engine::Rect GainSkill::_boundsAt(engine::Vec2 centre) const {
    const engine::Size s = _markSize();
    // A size of 80 by 60 centred on (400, 300) gives the rectangle (360, 270, 80, 60).
    return engine::Rect(centre.x - s.width / 2, centre.y - s.height / 2, s.width, s.height);
}

bool GainSkill::_onRing(engine::Touch* touch) const {
    // Tested in the ring's own space, so the same check works after _landed() moves the ring. The
    // whole box counts, corners included.
    const engine::Vec2 p = circle_->convertToNodeSpace(touch->getLocation());
    const engine::Size s = circle_->getContentSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(p);
}

void GainSkill::_fly() {
    isPlaying = 1;
    // The label goes too, being the frame's child. The slot is only hidden, as _markSize() still
    // measures it when there is no icon.
    bg_->removeFromParent();
    circle_->setVisible(false);
    arrow_->setVisible(false);
    iconbg_->setVisible(false);
    masklayer_->setVisible(false);
    // The first mask stays below the popup's own listener, which claims every touch: it filters nothing.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // A weak pointer, so the action does not keep the popup alive and does nothing once it is
    // gone.
    auto landed = engine::CallFunc([weak] {
        if (auto self = std::static_pointer_cast<GainSkill>(weak.lock())) self->_landed();
    });
    if (skillicon_) {
        // The parts last 0.5, 0.5 and 0.3 s; the wait without an icon is their sum, so both ways
        // land at the same time.
        skillicon_->runAction(engine::Sequence({engine::MoveTo(0.5f, pos), engine::ScaleTo(0.5f, 0.6f),
                                                engine::EaseBackOut(engine::ScaleTo(0.3f, 1.f)), landed}));
    } else {
        runAction(engine::Sequence({engine::DelayTime(1.3f), landed}));
    }
}

void GainSkill::_landed() {
    masklayer_->removeFromParent();
    masklayer_ = HighLightMask::create(_boundsAt(pos), true);
    addChild(masklayer_);
    circle_->setPosition(pos);
    circle_->setVisible(true);
    arrow_->setPosition(pos.x, pos.y + _markSize().height + 20);
    arrow_->setVisible(true);
    // The new mask was added after the arrow and would lie over it at equal order, so the arrow is
    // raised.
    reorderChild(arrow_, ARROW_Z);
    // Set last, so the second tap counts only once the ring stands at the landing point.
    isPlaying = 2;
}

void GainSkill::_finish() {
    // Keeps the popup alive until the method returns, since removeFromParent() may drop the last
    // other owner.
    engine::NodePtr self = shared_from_this();
    g_CppFun(ScriptFunType::GAME_RESUME);
    isPlaying = 3;
    // The battle node is held weakly, so the popup does not prolong its life; null is passed if it
    // has gone.
    g_CppFun(ScriptFunType::GAME_SET_SKILL_TOMENU, parent_.lock(), 1);
    removeFromParent();
}

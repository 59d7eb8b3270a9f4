// Campaign-map runner: the step check and the handlers of the campaign map's forced steps.

#include "ui/novice/MapNovice.h"

#include "dal/Character.h"
#include "dal/LocalizedString.h"

#include "native/Bridge.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/SoundPlayer.h"
#include "engine/Sprite.h"

using F = ScriptFunType;
using forced::Step;

namespace {
constexpr int MONSTER_FIRST = 4000, MONSTER_RESCUE = 4001, MONSTER_THIRD = 4002, CAPTAIN = 1008;
constexpr float MONSTER_LABEL_SIZE = 22;
constexpr float BAG_ARROW_UP = 150, BAG_RING_GROW = 15;

// The pick-up whose timer is running, if any: its timers belong to no runner.
std::weak_ptr<bool>& pendingPickUp() {
    static std::weak_ptr<bool> token;
    return token;
}

std::optional<int> weaponOf(uint8_t profession) {
    switch (static_cast<protocol::ProfessionType>(profession)) {
    case protocol::ProfessionType::WARRIOR: return 11401;
    case protocol::ProfessionType::MAGE: return 13401;
    case protocol::ProfessionType::ARCHER: return 12401;
    }
    return std::nullopt;
}
} // namespace

MapNovicePtr MapNovice::create() { return engine::Node::createNode<MapNovice>(); }

bool MapNovice::init() {
    if (!engine::Node::init()) return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    Novice::evtResume.attach(this, [this] { checkNovice(); });
    Novice::evtStepUpdate.attach(this, [this] { checkNovice(); });
    return true;
}

void MapNovice::onEnter() {
    engine::Node::onEnter();
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, false);
    g_CppFun(F::MAP_SET_CLICK_ENABLED, false);
    g_CppFun(F::MAP_SET_FOLLOW, false);
    g_CppFun(F::MAP_MENU_ENABLE, false);
    scheduleOnce([this](float) { checkNovice(); }, FIRST_CHECK);
}

void MapNovice::onExit() { engine::Node::onExit(); }

void MapNovice::checkNovice() {
    // A runner whose screen was left (its scene not yet freed) checks nothing.
    if (!isRunning() || Novice::isPause() || !Novice::currStep) return;
    switch (*Novice::currStep) {
    case Step::FIRST_CAMPAIGN: noviceFun1(); break;
    case Step::FIRST_BATTLE: noviceFun2(); break;
    case Step::FIRST_FIGHT_TASK_COMMIT: noviceFun2_1(); break;
    case Step::RESCUE: noviceFun3(); break;
    case Step::RESCUE_BATTLE: noviceFun4(); break;
    case Step::RESCUE_BATTLE_TASK_COMMIT: noviceFun4_1(); break;
    case Step::WOUNDED_DRAMA: noviceFun5(); break;
    case Step::SET_NICKNAME: noviceFun6(); break;
    case Step::PICKUP_WEAPON_DRAMA: noviceFun7(); break;
    case Step::PICKUP_WEAPON: noviceFun8(); break;
    case Step::EQUIP_WEAPON: noviceFun9(); break;
    case Step::THIRD_BATTLE: noviceFun10(); break;
    default: break;
    }
}

void MapNovice::noviceFun1() { playDrama(1); }

void MapNovice::_markMonster(const engine::NodePtr& monster) {
    if (marked_.lock() == monster) return; // marked by this runner already
    marked_ = monster;
    const engine::Size size = monster->getContentSize();
    auto a = NoviceArrow::create(NoviceArrow::DIRECTION::DOWN);
    a->setPosition(0, 210);
    monster->addChild(a);
    auto c = NoviceCircle::create(NoviceCircle::CircleType::AROUND0, size.width, size.height);
    c->setPosition(0, 0);
    monster->addChild(c);
    std::string font = g_CppFun(F::GAME_GET_DEFAULT_FONT).asText().value_or("");
    auto label = engine::Label::createWithTTF(LocalizedString("novice.firist.battle"), font, MONSTER_LABEL_SIZE);
    label->setPosition(0, 0);
    monster->addChild(label);
    forced::noteMark("MapNovice", "noviceFun2", "monster 4000 (ring, arrow, label)");
}

void MapNovice::noviceFun2() {
    engine::NodePtr monster = forced::shownNode(g_CppFun(F::MAP_FIND_MONSTER, MONSTER_FIRST));
    if (!monster) {
        forced::completeAt(Step::FIRST_BATTLE, true, false);
        return;
    }
    g_CppFun(F::MAP_SET_CLICK_ENABLED, true);
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, true);
    _markMonster(monster);
}

void MapNovice::noviceFun2_1() {
    if (!g_CppFun(F::QUEST_CHECK_EXIST, 1001).asFlag()) forced::completeAt(Step::FIRST_FIGHT_TASK_COMMIT, true, true);
}

void MapNovice::noviceFun3() {
    g_CppFun(F::MAP_SET_FOLLOW, false);
    g_CppFun(F::MAP_SET_VIEW_POINT, 723, 785, 1);
    playDrama(2);
}

void MapNovice::noviceFun4() {
    engine::NodePtr monster = forced::shownNode(g_CppFun(F::MAP_FIND_MONSTER, MONSTER_RESCUE));
    if (!monster) {
        forced::completeAt(Step::RESCUE_BATTLE, true, false);
        return;
    }
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, true);
    g_CppFun(F::MAP_SET_CLICK_ENABLED, false);
    const engine::Vec2 p = monster->getPosition();
    g_CppFun(F::MAP_HERO_MOVE_TO, p.x, p.y);
}

void MapNovice::noviceFun4_1() {
    if (!g_CppFun(F::QUEST_CHECK_EXIST, 1002).asFlag()) forced::completeAt(Step::RESCUE_BATTLE_TASK_COMMIT, true, true);
}

void MapNovice::noviceFun5() {
    g_CppFun(F::MAP_SET_CLICK_ENABLED, false);
    engine::AnimationCache::getInstance()->addAnimationsWithFile(REVIVE_FILE);
    playDrama(4);
}

void MapNovice::noviceFun6() {
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, true);
    g_CppFun(F::MAP_SET_CLICK_ENABLED, false);
    g_CppFun(F::NICK_NAME);
    forced::noteMark("MapNovice", "noviceFun6", "the native nickname dialog");
    if (nickHandler_) return; // one handler per runner: one nickname completes the step once
    nickHandler_ = true;
    Novice::evtNickName.attachOnce(this, [this] {
        nickHandler_ = false;
        forced::completeAt(Step::SET_NICKNAME, true, true);
    });
}

void MapNovice::noviceFun7() {
    g_CppFun(F::MAP_SET_FOLLOW, false);
    playDrama(5);
}

void MapNovice::noviceFun8() {
    if (!g_CppFun(F::MAP_CHECK_HAS_PROP).asFlag()) {
        forced::completeAt(Step::PICKUP_WEAPON, true, true);
        return;
    }
    engine::Log::info("novice: walking to the weapon");
    g_CppFun(F::MAP_SET_FOLLOW, false);
    g_CppFun(F::MAP_HERO_MOVE_TO, 942, 462);
    g_CppFun(F::MAP_SET_VIEW_POINT, 942, 462, 0.8);
    g_CppFun(F::MAP_SET_CLICK_ENABLED, false);
    g_CppFun(F::MAP_MENU_CHANGE_STATE, 0);
    forced::noteMark("MapNovice", "noviceFun8", "the hero walks to the weapon (942, 462)");
    // One pick-up at a time: a check during the walk (a runner of a map entered again, an extra resume) walks
    // again but starts no second pick-up, whose pause and resume would make the bag-button step be drawn
    // again after the bag had opened, over it.
    if (!pendingPickUp().expired()) return;
    // The timer holds the token, so a pick-up counts as pending exactly while its timer lives.
    auto token = std::make_shared<bool>(true);
    pendingPickUp() = token;
    // Not tied to the runner: the pick-up completes its step even when the map is left meanwhile.
    engine::Director::getInstance()->getScheduler().scheduleOnce([token](float) { endMove(); }, nullptr,
                                                                 PICKUP_SECONDS);
}

void MapNovice::endMove() {
    pendingPickUp().reset();
    if (auto item = weaponOf(Character::info.profession)) g_CppFun(F::MAP_PICK_WEAPON_EFFECT, *item);
    engine::Director::getInstance()->getScheduler().scheduleOnce([](float) { Novice::resume(); }, nullptr,
                                                                 PICKUP_SECONDS);
    Novice::pause();
    forced::completeAt(Step::PICKUP_WEAPON, true, false);
}

void MapNovice::noviceFun9() {
    marks.clear(); // a second check draws the step anew, leaving no stale veil behind
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, true);
    g_CppFun(F::MAP_MENU_CHANGE_STATE, 0);
    if (auto g = forced::geo(forced::named("NOVICE_MENU_BAG"))) {
        auto self = std::static_pointer_cast<MapNovice>(shared_from_this());
        std::weak_ptr<MapNovice> weak = self;
        marks.mask = forced::addMask(forced::runningScene(), engine::Rect(g->x, g->y, g->w, g->h), [weak] {
            if (auto s = weak.lock()) s->marks.clear();
        });
        marks.arrow = forced::addArrow(self, NoviceArrow::DIRECTION::DOWN, {g->x + g->w / 2, g->y + BAG_ARROW_UP});
        marks.circle =
            forced::addCircle(self, NoviceCircle::CircleType::AROUND0, {g->w + BAG_RING_GROW, g->h + BAG_RING_GROW},
                              {g->x + g->w / 2, g->y + g->h / 2});
        forced::noteMark("MapNovice", "noviceFun9", "NOVICE_MENU_BAG");
    }
    // Without the button no marks, but the menu still opens: it is the way to the bag.
    g_CppFun(F::MAP_MENU_ENABLE, true);
}

void MapNovice::noviceFun10() {
    engine::NodePtr monster = forced::shownNode(g_CppFun(F::MAP_FIND_MONSTER, MONSTER_THIRD));
    g_CppFun(F::MAP_SET_CLICK_ENABLED, !monster);
    if (!monster) {
        forced::completeAt(Step::THIRD_BATTLE, true, false);
        return;
    }
    g_CppFun(F::MAP_SET_ALL_MONSTER_ACTIVE_STATE, true);
    g_CppFun(F::MAP_SET_FOLLOW, true);
    g_CppFun(F::MAP_SET_VIEW_POINT, 1365, 1004, 1);
    const engine::Vec2 p = monster->getPosition();
    g_CppFun(F::MAP_HERO_MOVE_TO, p.x, p.y);
}

void MapNovice::playDrama(int dramaId) {
    // The dialogue of this step is still up: no second one (its end would complete the step twice).
    if (dramaLayer && dramaLayer->isRunning() && !dramaLayer->isEnded()) return;
    const Step step = *Novice::currStep;
    dramaLayer = DramaLayer::create(Novice::findDrama(dramaId));
    dramaLayer->setEndCallback([step] { forced::completeAt(step, true, true); });
    std::weak_ptr<engine::Node> weak = shared_from_this();
    dramaLayer->setTouchCallback([weak](int index) {
        auto self = std::static_pointer_cast<MapNovice>(weak.lock());
        if (!self || !forced::at(Step::WOUNDED_DRAMA) || index != 2 || !self->dramaLayer) return;
        engine::NodePtr hero = forced::shownNode(
            g_CppFun(F::MAP_GET_HERO, self->getParent() ? self->getParent()->shared_from_this() : nullptr));
        engine::NodePtr captain = forced::shownNode(g_CppFun(F::MAP_FIND_MONSTER, CAPTAIN));
        // Nobody to revive: the dialogue goes on with this tap, unpaused (a pause resumed here would let the
        // tap show a second line and skip line 3).
        if (!hero && !captain) return;
        self->dramaLayer->pause();
        if (hero) self->addEffect(hero);
        if (captain) self->addEffect(captain);
    });
    addChild(dramaLayer);
    forced::noteMark("MapNovice", "playDrama", "dialogue " + std::to_string(dramaId));
}

void MapNovice::addEffect(const engine::NodePtr& node) {
    auto sprite = engine::Sprite::create();
    sprite->setName(REVIVE_NODE);
    sprite->setPosition(0, 0);
    node->addChild(sprite);
    std::vector<engine::FiniteActionPtr> steps{engine::DelayTime(1.f)};
    engine::AnimationPtr animation = engine::AnimationCache::getInstance()->getAnimation(REVIVE);
    for (int i = 0; i < 3; ++i) {
        steps.push_back(engine::CallFunc([] { engine::SoundPlayer::getInstance()->playEffect(REVIVE_SOUND); }));
        if (animation && !animation->getFrames().empty()) {
            animation->setDelayPerUnit(0.15f);
            steps.push_back(engine::Animate(animation));
        }
    }
    std::weak_ptr<engine::Node> weak = shared_from_this();
    steps.push_back(engine::CallFunc([weak] {
        if (auto self = std::static_pointer_cast<MapNovice>(weak.lock()))
            if (self->dramaLayer) self->dramaLayer->resume();
    }));
    steps.push_back(engine::RemoveSelf());
    sprite->runAction(engine::Sequence(std::move(steps)));
    forced::noteMark("MapNovice", "addEffect", "the revive on " + node->getName());
}

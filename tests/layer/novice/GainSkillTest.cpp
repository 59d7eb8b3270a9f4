// New-skill popup: states 0 to 3 with the two masks, the 1.3 s flight, taps that change nothing, the second
// tap's GAME_RESUME before GAME_SET_SKILL_TOMENU(parent, 1), no icon or description; snapshots of states 0
// and 2. The nickname dialog that nothing opens: an empty name, a refused and an accepted one.
#include "../weaknovice/GuideFixture.h"
#include "KitFixture.h"

#include "ui/novice/GainSkill.h"
#include "ui/novice/NicknameLayer.h"

#include "dal/Character.h"

#include "engine/Scene.h"

namespace {

using F = ScriptFunType;

//   battle scene
//   └── popup (last child)   frame and label at the centre, slot and icon at (740, 400), ring, arrow;
//                            mask 1 below them; lands at (200, 60), the skill bar's slot 1
class GainSkillTest : public guidetest::GuideFixture {
protected:
    const engine::Vec2 landing{200, 60};
    GainSkillPtr popup;
    void SetUp() override {
        GuideFixture::SetUp();
        game.enterBattle();
        traceIds({F::GAME_RESUME, F::GAME_SET_SKILL_TOMENU});
        popup = GainSkill::create(landing, game.scene());
        popup->show();
        clearTrace();
    }
    engine::Vec2 slot() const { return popup->getIconBg()->getPosition(); }
};

TEST_F(GainSkillTest, FromTheFirstTapToTheSkillOnTheBar) {
    EXPECT_EQ(game.scene()->getChildren().back(), popup);
    ASSERT_TRUE(popup->getSkillIcon());
    EXPECT_EQ(popup->getLabel()->getString(), "Whirlwind: hits all foes ahead");
    EXPECT_EQ(popup->getMask()->getLocalZOrder(), -1) << "the first mask lies below the other parts";
    EXPECT_FALSE(popup->getMask()->getCorners().size());
    EXPECT_EQ(popup->getCircle()->getPosition(), slot());

    // State 0: touches beside the icon reach nothing below; the tap on it starts the flight.
    const auto beside = director->tap({100, 700});
    EXPECT_EQ(beside.claimedBy.back()->getNode(), popup);
    EXPECT_EQ(popup->isPlaying, 0);
    d->tapAt(slot());
    EXPECT_EQ(popup->isPlaying, 1);
    EXPECT_FALSE(popup->getBg()->getParent());
    EXPECT_FALSE(popup->getCircle()->isVisible());
    EXPECT_FALSE(popup->getArrow()->isVisible());
    // State 1: taps on the flying icon change nothing.
    d->advance(0.6);
    d->tapAt(popup->getSkillIcon()->getPosition());
    EXPECT_EQ(popup->isPlaying, 1);
    d->waitUntil(
        "the landing", [&] { return popup->isPlaying == 2; }, 80);
    EXPECT_EQ(popup->getSkillIcon()->getPosition(), landing);
    EXPECT_FLOAT_EQ(popup->getSkillIcon()->getScale(), 1.f);
    EXPECT_EQ(popup->getMask()->getCorners().size(), 4u);
    EXPECT_EQ(popup->getCircle()->getPosition(), landing);
    EXPECT_EQ(popup->getArrow()->getLocalZOrder(), GainSkill::ARROW_Z);
    // State 2: the old slot does nothing; the icon at the landing point ends it.
    const auto old = director->tap(slot());
    EXPECT_EQ(old.claimedBy.back()->getNode(), popup->getMask()) << "swallowed by the second mask";
    EXPECT_EQ(popup->isPlaying, 2);
    EXPECT_TRUE(trace().empty());
    d->tapAt(landing);
    EXPECT_EQ(popup->isPlaying, 3);
    EXPECT_EQ(trace(), (std::vector<std::string>{"bridge GAME_RESUME()",
                                                 "bridge GAME_SET_SKILL_TOMENU(" +
                                                     native::BridgeValue(game.scene()).toString() + ", 1)"}));
    EXPECT_FALSE(popup->getParent());
}

TEST_F(GainSkillTest, NoIconAndNoDescriptionKeepTheFlow) {
    popup->removeFromParent();
    game.overrideAnswer(F::GAME_GET_SKILL_INFO, native::BridgeValue());
    auto bare = GainSkill::create(landing, game.scene());
    bare->show();
    EXPECT_FALSE(bare->getSkillIcon());
    EXPECT_EQ(bare->getLabel()->getString(), "");
    d->tapAt(bare->getIconBg()->getPosition());
    d->waitUntil(
        "the landing", [&] { return bare->isPlaying == 2; }, 80);
    d->tapAt(landing);
    EXPECT_EQ(bare->isPlaying, 3);
    EXPECT_FALSE(game.battlePaused());
    EXPECT_TRUE(errors.empty());
}

class GainSkillSnapshot : public kittest::KitFixture {};

TEST_F(GainSkillSnapshot, StatesZeroAndTwo) {
    game.enterBattle();
    auto popup = GainSkill::create({200, 60}, game.scene());
    popup->show();
    director->advance(0.2);
    snapshot("popup_state0");
    director->tap(popup->getIconBg()->getPosition());
    director->advance(1.5);
    ASSERT_EQ(popup->isPlaying, 2);
    snapshot("popup_state2");
}

class NicknameLayerTest : public guidetest::GuideFixture {};

TEST_F(NicknameLayerTest, ConfirmSetsTheNameAndAdvancesTheStepOnlyOnSuccess) {
    game.enterMap();
    Novice::currStep = protocol::ForceNoviceType::SET_NICKNAME;
    bool called = false;
    auto dialog = NicknameLayer::create([&] { called = true; });
    game.scene()->addChild(dialog);
    EXPECT_EQ(dialog->getField()->getPlaceHolder(), NicknameLayer::PLACEHOLDER);
    EXPECT_EQ(dialog->getField()->getMaxLength(), 12u);
    d->tap(dialog->getConfirm());
    EXPECT_TRUE(sent().empty()) << "an empty name does nothing";
    d->type(dialog->getField(), "Aldric");
    d->tap(dialog->getConfirm());
    ASSERT_EQ(sent().size(), 1u);
    Character::evtSetNickname.trigger(3);
    EXPECT_TRUE(dialog->getParent()) << "refused: stays open";
    d->tap(dialog->getConfirm());
    clearTrace();
    Character::evtSetNickname.trigger(0);
    EXPECT_FALSE(dialog->getParent());
    EXPECT_EQ(Novice::currStep, protocol::ForceNoviceType::PICKUP_WEAPON_DRAMA);
    EXPECT_FALSE(called);
}

} // namespace

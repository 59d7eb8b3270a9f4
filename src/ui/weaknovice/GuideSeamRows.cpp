// The rows of both seams: one line per guide class, added by the module that builds the class.
//   registerGuide(Novice::WeakNoviceType::ARENA, [] { return BuildingOpenArena::create(); });
//   registerFollowUp(FunctionOpenType::ARMY, [] { return NoviceArmy::create(); });
#include "ui/weaknovice/GuideSeams.h"

#include "ui/weaknovice/ArmyCharacterchange.h"
#include "ui/weaknovice/BuildingOpenArena.h"
#include "ui/weaknovice/BuildingOpenGoddess.h"
#include "ui/weaknovice/BuildingOpenMaze.h"
#include "ui/weaknovice/BuildingOpenMazingTower.h"
#include "ui/weaknovice/BuildingOpenNest.h"
#include "ui/weaknovice/BuildingOpenRewardHall.h"
#include "ui/weaknovice/BuildingOpenSlave.h"
#include "ui/weaknovice/BuildingOpenTech.h"
#include "ui/weaknovice/BuildingOpenWarehouse.h"
#include "ui/weaknovice/NoviceAlchemy.h"
#include "ui/weaknovice/NoviceFriend.h"
#include "ui/weaknovice/NoviceHoroscope.h"
#include "ui/weaknovice/NoviceInlay.h"
#include "ui/weaknovice/NoviceMakeEquip.h"
#include "ui/weaknovice/NoviceMakeEquipNecklace.h"
#include "ui/weaknovice/NoviceMakeStone.h"
#include "ui/weaknovice/NovicePolySoul.h"
#include "ui/weaknovice/NoviceScrath.h"
#include "ui/weaknovice/NoviceActiveStory.h"
#include "ui/weaknovice/NoviceMercenary.h"
#include "ui/weaknovice/NoviceMercenaryExtend_30.h"
#include "ui/weaknovice/NoviceMercenaryExtend_50.h"
#include "ui/weaknovice/NoviceStorySweep.h"
#include "ui/weaknovice/NoviceSwordsman.h"
#include "ui/weaknovice/NoviceUpgradeArmyAndBuild.h"
#include "ui/weaknovice/NoviceWash.h"
#include "ui/weaknovice/QuestIcon.h"
#include "ui/weaknovice/StrengthWeapon.h"
#include "ui/weaknovice/UpgradeArmy.h"

namespace GuideSeams {

// Fills the two lookup tables that tie a type to the function building its guide. Rows of
// registerGuide are keyed by the novice type, rows of registerFollowUp by the kind of function
// card. Registering builds no guide: each lambda calls create() only when its row is used. For the
// follow-ups that moment is FunctionOpen::over(), after the burst.
void registerAll() {
    using T = Novice::WeakNoviceType;
    registerGuide(T::ARENA, [] { return BuildingOpenArena::create(); });
    // BuildingOpenWarehouse::create() passes this same type to its base, so the key here and the
    // type there have to change together.
    registerGuide(T::OPEN_WAREHOUSE, [] { return BuildingOpenWarehouse::create(); });
    registerGuide(T::MAKE_STONE, [] { return NoviceMakeStone::create(); });
    // The key speaks of the institute and the class of tech, but they belong together:
    // BuildingOpenTech is the institute's feature guide.
    registerGuide(T::INSTITUTE_UPGRADE, [] { return BuildingOpenTech::create(); });
    registerGuide(T::MAKE_EQUIP, [] { return NoviceMakeEquip::create(); });
    registerGuide(T::MAZE, [] { return BuildingOpenMaze::create(); });
    // NoviceFriend is entered twice, here under the novice type and below as the follow-up of the
    // FRIEND card. A change to its create() reaches both ways of starting it.
    registerGuide(T::FRIEND, [] { return NoviceFriend::create(); });
    registerGuide(T::REWARD_HALL_OPEN, [] { return BuildingOpenRewardHall::create(); });
    registerGuide(T::SLAVE, [] { return BuildingOpenSlave::create(); });
    registerGuide(T::MAZING_TOWER, [] { return BuildingOpenMazingTower::create(); });
    registerGuide(T::GODDESS, [] { return BuildingOpenGoddess::create(); });
    registerGuide(T::NEST, [] { return BuildingOpenNest::create(); });
    registerGuide(T::MAKE_EQUIP_NECKLACE, [] { return NoviceMakeEquipNecklace::create(); });
    // Easily confused with the next row: this key starts UpgradeArmy alone, while
    // UPGRADE_ARMY_AND_BUILD has a class of its own.
    registerGuide(T::ARMY_UPGRADE, [] { return UpgradeArmy::create(); });
    registerGuide(T::UPGRADE_ARMY_AND_BUILD, [] { return NoviceUpgradeArmyAndBuild::create(); });
    registerGuide(T::SWORDSMAN, [] { return NoviceSwordsman::create(); });
    // Nothing waits for the trait change's end: the dispatcher attaches no finish report to it.
    registerGuide(T::CHARACTER_CHANGE, [] { return ArmyCharacterchange::create(); });
    registerGuide(T::INLAY, [] { return NoviceInlay::create(); });
    registerGuide(T::WEAPON_STRENGTH, [] { return StrengthWeapon::create(); });
    registerGuide(T::EQUIP_WASH, [] { return NoviceWash::create(); });
    registerGuide(T::TASK_ICON, [] { return QuestIcon::create(); });
    registerGuide(T::SWEEP, [] { return NoviceStorySweep::create(); });
    registerGuide(T::ACTIVITY, [] { return NoviceActiveStory::create(); });
    // The three mercenary keys lead to three separate classes, so a change made in one guide does
    // not by itself reach the others.
    registerGuide(T::MERCENARY, [] { return NoviceMercenary::create(); });
    registerGuide(T::MERCENARY_30, [] { return NoviceMercenaryExtend_30::create(); });
    registerGuide(T::MERCENARY_50, [] { return NoviceMercenaryExtend_50::create(); });

    // A follow-up row takes effect only if the kind has hasFollowUp set in the card table, because
    // over() does not ask for a factory otherwise. The factory must return a guide: a null result
    // makes over() throw, after which the card ends and leaves the screen.
    registerFollowUp(FunctionOpenType::HOROSCOPE, [] { return NoviceHoroscope::create(); });
    registerFollowUp(FunctionOpenType::GOLD, [] { return NoviceAlchemy::create(); });
    registerFollowUp(FunctionOpenType::SOUL, [] { return NovicePolySoul::create(); });
    registerFollowUp(FunctionOpenType::FRIEND, [] { return NoviceFriend::create(); });
    // The SCRATH card checks its done flag but does not set it, as with HOROSCOPE, GOLD and SOUL.
    // FRIEND is the one kind in this block whose card records its own flag.
    registerFollowUp(FunctionOpenType::SCRATH, [] { return NoviceScrath::create(); });
}

} // namespace GuideSeams

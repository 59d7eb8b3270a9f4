// Guide state: the forced step (kept by the server, advanced here one step at a time), the done flags of the
// feature guides, the tutorial's dialogue list, the pause flag that holds the forced tutorial, and the events
// through which the layer and the native game tell each other what happened.
#pragma once

#include "dal/DramaFile.h"
#include "protocol/PacketCodes.h"
#include "shared/Event.h"

#include <map>
#include <optional>
#include <vector>

class Novice {
public:
    using ForceNoviceType = protocol::ForceNoviceType;

    // Feature-guide types; a done flag is stored under the type's number. END and NONE are no guides and
    // are never recorded (NONE is the type of the forced-step guides).
    enum class WeakNoviceType : int {
        ARMY_UPGRADE = 0,
        TASK_ICON = 1,
        WORKSHOP_OPEN = 2,
        WEAPON_STRENGTH = 3,
        ARENA = 4,
        GUILD_OPEN = 5,
        ALCHEMY = 6,
        INLAY = 7,
        OPEN_WAREHOUSE = 8,
        MAKE_STONE = 9,
        INSTITUTE_UPGRADE = 10,
        INSTITUTE_TECHNOLOGY_UPGRADE = 11,
        EQUIP_WASH = 12,
        CHARACTER_CHANGE = 13,
        SWEEP = 14,
        MAKE_EQUIP = 15,
        MAZE = 16,
        POLY_SOUL = 17,
        HOLOSCOPE_OPEN = 18,
        FRIEND_OPEN = 19,
        FRIEND = 20,
        GUILD_DONATE = 21,
        REWARD_HALL_OPEN = 22,
        MERCENARY = 23,
        SLAVE = 24,
        ACTIVITY = 25,
        AUTO_FIGHT = 26,
        SWORDSMAN = 27,
        STAMP = 28,
        TUROTIAL_OPEN = 29,
        MAZING_TOWER = 30,
        RED_EQUIP = 31,
        MAZING_SKILL = 32,
        SCRATH_OPEN = 33,
        GODDESS = 34,
        MERCENARY_30 = 35,
        MERCENARY_50 = 36,
        NEST = 37,
        MAKE_EQUIP_NECKLACE = 38,
        UPGRADE_ARMY_AND_BUILD = 39,
        END = 99,
        NONE = 100,
    };

    // A character above this level gets END for any received step.
    static constexpr int kStepEndLevel = 15;
    // A character above this level has the auto-fight guide marked done by the next flag packet.
    static constexpr int kAutoFightLevel = 26;

    // Writes "Novice onInit" and registers the handlers of the step and flag packets.
    static void onInit();

    // Advances the forced step by one: at the last step the native game first hears that the forced
    // tutorial is over; then the new step goes to the server (send), evtStepUpdate fires (sendEvent) and the
    // native game is told the step held at that moment. Nothing at all happens at END or beyond, or while no
    // step has been received.
    static void completeCurrentStep(bool send, bool sendEvent = true);

    // Marks a guide type done here and on the server (again each time); END, NONE and no type do nothing.
    static void completeWeakNovice(WeakNoviceType type);
    static void completeWeakNovice(std::optional<int> type);
    // The type's done flag (false when never set). With g_isTestMode on: true for AUTO_FIGHT only.
    static bool checkWeakNovice(WeakNoviceType type);
    static bool checkWeakNovice(int type);

    // The lines of the first dialogue with that id, or none.
    static std::optional<std::vector<DramaLine>> findDrama(int dramaId);
    // The dialogue list (replaced by every template load).
    static const std::vector<Drama>& dramas() { return DramaFile::dramas(); }

    static void pause();
    // Clears the pause flag, then fires evtResume.
    static void resume();
    static bool isPause();

    // The forced step; none until the first step packet. The scene dispatcher may raise it directly.
    static inline std::optional<ForceNoviceType> currStep;
    // Done flags by guide type; a type not listed counts as not done.
    static inline std::map<int, bool> flags;

    static inline Event<> evtStepUpdate;
    static inline Event<> evtBuildingClick;
    static inline Event<> evtResume;
    static inline Event<> evtBagUpdate;
    static inline Event<> evtHoroscopeBagUpdate;
    static inline Event<> evtNickName;
    static inline Event<> evtClickBuildingBarrack;
    static inline Event<> evtMazingerTowerMelt;

private:
    static inline bool _paused = false;
};

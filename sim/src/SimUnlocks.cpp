// The simulated game's unlock table: the guide requests it posts into its message queue as the player levels
// up, or at a moment of its own once the level is reached. Each request carries its own message.
#include "NativeGameState.h"

namespace sim {

const std::vector<UnlockRow>& NativeGame::unlockTable() {
    using M = UnlockMoment;
    static const std::vector<UnlockRow> rows = {
        {16, M::LEVEL, 10, "unlock:INSTITUTE_UPGRADE"},
        {17, M::LEVEL, 8, "unlock:OPEN_WAREHOUSE"},
        {18, M::LEVEL, 4, "unlock:ARENA"},
        {19, M::LEVEL, 34, "unlock:GODDESS"},
        {20, M::LEVEL, 16, "unlock:MAZE"},
        {21, M::LEVEL, 30, "unlock:MAZING_TOWER"},
        {22, M::LEVEL, 37, "unlock:NEST"},
        {23, M::LEVEL, 22, "unlock:REWARD_HALL_OPEN"},
        {24, M::LEVEL, 24, "unlock:SLAVE"},
        {25, M::LEVEL, 18, "unlock:HOLOSCOPE_OPEN"},
        {26, M::LEVEL, 6, "unlock:ALCHEMY"},
        {27, M::LEVEL, 17, "unlock:POLY_SOUL"},
        {27, M::HELPER_PANEL_OPEN, 33, "unlock:SCRATH_OPEN"},
        {28, M::LEVEL, 19, "unlock:FRIEND_OPEN"},
        {29, M::LEVEL, 20, "unlock:FRIEND"},
        {30, M::LEVEL, 15, "unlock:MAKE_EQUIP"},
        {31, M::LEVEL, 38, "unlock:MAKE_EQUIP_NECKLACE"},
        {32, M::LEVEL, 9, "unlock:MAKE_STONE"},
        {33, M::LEVEL, 0, "unlock:ARMY_UPGRADE"},
        {34, M::LEVEL, 27, "unlock:SWORDSMAN"},
        {34, M::SWORDSMAN_AT_TRAIT_LEVEL, 13, "unlock:CHARACTER_CHANGE"},
        {35, M::LEVEL, 3, "unlock:WEAPON_STRENGTH"},
        {36, M::LEVEL, 7, "unlock:INLAY"},
        {37, M::LEVEL, 12, "unlock:EQUIP_WASH"},
        {38, M::LEVEL, 23, "unlock:MERCENARY"},
        {39, M::LEVEL, 35, "unlock:MERCENARY_30"},
        {40, M::LEVEL, 36, "unlock:MERCENARY_50"},
        {41, M::LEVEL, 1, "unlock:TASK_ICON"},
        {42, M::LEVEL, 25, "unlock:ACTIVITY"},
        {42, M::STAGE_CLEARED, 14, "unlock:SWEEP"},
    };
    return rows;
}

void NativeGame::setPlayerLevel(int level) {
    s_->playerLevel = level;
    postUnlocks(UnlockMoment::LEVEL);
    postUnlocks(UnlockMoment::HELPER_PANEL_OPEN); // a helper already open counts as opened now
    postUnlocks(UnlockMoment::SWORDSMAN_AT_TRAIT_LEVEL);
}

int NativeGame::playerLevel() const { return s_->playerLevel; }

void NativeGame::postUnlocks(UnlockMoment moment) {
    const auto& rows = unlockTable();
    // A cleared stage posts its rows at every clear; the other rows go out once.
    const bool everyTime = moment == UnlockMoment::STAGE_CLEARED;
    for (size_t i = 0; i < rows.size(); ++i) {
        const UnlockRow& r = rows[i];
        if (r.moment != moment || r.level > s_->playerLevel || (!everyTime && s_->unlocksPosted.count(i))) continue;
        if (moment == UnlockMoment::HELPER_PANEL_OPEN && !isWindowOpen(WindowsType::WINDOWS_FUNCTION)) continue;
        if (moment == UnlockMoment::SWORDSMAN_AT_TRAIT_LEVEL &&
            (s_->swordsmanLevel < SWORDSMAN_TRAIT_LEVEL || !isWindowOpen(WindowsType::WINDOWS_ARMY)))
            continue;
        s_->unlocksPosted.insert(i);
        requestGuide(r.guideType, native::BridgeValue(std::string(r.message)));
    }
}

} // namespace sim

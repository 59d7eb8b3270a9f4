// What the simulated front server keeps for each player across sessions: forced step, done flags, character
// and wallet, guild, skills, guild raid and recharge ranking. Handlers read and change it; nothing here is
// ever written to a log, and no login token is kept.
#pragma once

#include "protocol/PacketCodes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

struct Drop {
    std::uint32_t tplid = 0;
    std::uint32_t count = 0;
};

struct Wallet {
    std::uint32_t gold = 0;
    std::uint32_t soul = 0;
    std::uint32_t crystal = 0;
    std::uint32_t diamond = 0;
    std::uint32_t diamondBind = 0;
    std::uint32_t spiritSoul = 0;
};

struct CharacterState {
    std::uint32_t uid = 0;
    std::uint8_t profession = protocol::toWire(protocol::ProfessionType::ARCHER);
    std::uint8_t gender = protocol::toWire(protocol::GenderType::MALE);
    std::string nickname;
    std::uint16_t level = 1;
    std::uint32_t exp = 0;
    std::uint16_t vipLevel = 0;
    std::uint32_t vipExp = 0;
    std::int64_t vipExpiry = 0; // server clock seconds
    std::uint16_t rankLevel = 0;
    std::uint32_t desId = 0;
    std::uint32_t fame = 0;
    std::uint32_t guildId = 0;
    std::string guildName;
    std::uint16_t energy = 0;
    std::uint16_t stamplel = 0;
    std::uint32_t stampExp = 0;
    Wallet wallet;
};

struct GuildState {
    std::uint32_t guildid = 0;
    std::string name;
    std::uint32_t chairmanId = 0;
    std::string chairmanNickName;
    std::string placard;
    std::uint32_t donate = 0;
    std::uint32_t honor = 0;
    std::uint8_t level = 1;
    std::uint8_t shopLevel = 0;
    std::uint8_t storeLevel = 0;
    std::uint8_t altarLevel = 0;
    std::uint8_t spellLevel = 0;
    std::uint64_t deductTime = 0;
    std::uint64_t codeTime = 0;
    std::uint32_t owe = 0;
};

struct SpellState {
    bool enabledDouble = false;
    std::uint8_t spellTreeNo = 1;
    std::uint16_t spellPoint = 0;
    std::map<std::uint8_t, std::uint16_t> bar; // skill-bar slot -> spell id
};

struct GveWave {
    std::uint32_t wave_id = 0; // boss index counted from 0
    bool isclear = false;
    std::uint32_t killUid = 0;
    std::string killName;
    std::uint32_t progress = 100; // health left, percent: a fresh boss is full
};

struct GveChest {
    std::uint32_t chest_id = 0;
    std::uint32_t dropId = 0;
    bool is_open = false;
    std::uint32_t owener_uid = 0;
    std::string nickname;
    std::vector<Drop> drops;
};

struct GveRankEntry {
    std::uint32_t uid = 0;
    std::string nickname;
    std::uint8_t profession = 0;
    std::uint8_t gender = 0;
    std::uint32_t guildid = 0;
    std::string guildname;
    std::uint32_t damage = 0;
    std::uint32_t rank = 0;
};

struct GveRanking {
    std::uint16_t vsn = 0;
    std::vector<GveRankEntry> entries;
    // The player's own place: protocol::GVE_NOT_RANKED while unranked.
    std::uint32_t myDamage = 0;
    std::uint32_t myRank = protocol::GVE_NOT_RANKED;
};

struct GveState {
    std::uint32_t gveId = 1;      // today's raid (a raid template id)
    std::uint32_t tomorrowId = 1; // the raid picked for tomorrow
    std::uint32_t nowCount = 3;   // attempts left today
    std::uint32_t buyCount = 0;   // attempts bought today
    std::uint32_t buyLimit = 5;   // attempts that may be bought a day
    std::int64_t settleAt = 0;    // server clock seconds of today's settlement
    std::int64_t nextAt = 0;      // server clock seconds of the next refresh
    std::vector<std::uint32_t> clearList;
    std::uint32_t chestId = 0;       // the chest this player claimed; 0 for none
    std::vector<Drop> drops;         // reward entries of the window reply
    bool isOpen = true;              // the raid can be fought now
    std::uint32_t chestCount = 5;    // clear chests made when every wave falls
    bool refuseChangeTarget = false; // answer every pick of tomorrow's raid with a refusal
    // Progress.
    bool allClear = false;
    std::uint32_t totalProgress = 0; // percent of the raid's health taken
    std::vector<GveWave> waves;      // one per boss of today's raid
    // Clear chests.
    std::vector<GveChest> chests;
    // Damage rankings by kind.
    GveRanking guildRank;
    GveRanking serverRank;
};

struct ChargeRankEntry {
    std::uint32_t rank = 0;
    std::uint32_t chargeNum = 0;
    std::uint32_t chargeTimes = 0;
    std::uint32_t userId = 0;
    std::string userName;
    bool isAnonymous = false;
    std::vector<Drop> dropItems;
};

struct ChargeRankState {
    bool state = true;               // the event is on
    std::int64_t openAt = 0;         // server clock seconds
    std::int64_t closeAt = 0;        // server clock seconds
    std::int64_t retainAfterEnd = 0; // seconds
    std::uint32_t rewardLimit = 0;
    std::uint16_t vsn = 1;
    std::vector<ChargeRankEntry> entries;
    std::uint32_t myRank = 0;
    std::uint32_t myChargeNum = 0;
    std::uint32_t myChargeTimes = 0;
    bool anonymous = false;
};

struct PlayerState {
    std::string username;
    std::uint16_t areaId = 0;
    std::uint16_t forcedStep = protocol::toWire(protocol::ForceNoviceType::FIRST_CAMPAIGN);
    // Every step the client set, in order (the server accepts each one).
    std::vector<std::uint16_t> stepHistory;
    std::set<std::uint16_t> doneFlags; // guide types done
    CharacterState character;
    std::optional<GuildState> guild;
    std::uint32_t guildHonorGained = 0;
    SpellState spell;
    GveState gve;
    ChargeRankState chargeRank;
    std::int16_t timezone = 8;
    std::int32_t dst = 0;
};

} // namespace server

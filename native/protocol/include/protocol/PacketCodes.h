// Front-server protocol values: the packet code of every message and the shared enumerations, one place for
// the client, the host's connection and the simulated server. Numbers are ours to fix and documented in
// docs/wire-format.md; code uses the names only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace protocol {

using PacketCode = std::uint16_t;

// Keep-alive (defined, not enabled by the client).
inline constexpr PacketCode SC_PING = 10;       // UINT sequence
inline constexpr PacketCode CS_PING_REPLY = 11; // UINT sequence

// Login, character, wallet, nickname.
inline constexpr PacketCode CS_LOGIN = 101;
inline constexpr PacketCode SC_LOGIN_RESPONSE = 102;
inline constexpr PacketCode SC_CHARACTER_UPDATE = 103;
inline constexpr PacketCode SC_CHARACTER_LEVEL_UP = 104;
inline constexpr PacketCode CS_SET_NICKNAME = 105;
inline constexpr PacketCode SC_SET_NICKNAME_RESPONSE = 106;
inline constexpr PacketCode SC_WALLET_UPDATE = 107;

// Guild.
inline constexpr PacketCode SC_GUILD_INFO = 201;
inline constexpr PacketCode SC_GUILD_GAIN_GUILD_HONOR = 202;

// Skills.
inline constexpr PacketCode SC_SPELL_UPDATE = 301;
inline constexpr PacketCode SC_SPELLBAR_UPDATE = 302;
inline constexpr PacketCode CS_SPELLBAR_SET = 303;

// Buildings (defined, not enabled by the client).
inline constexpr PacketCode SC_BUILDING_UPDATE = 401;
inline constexpr PacketCode SC_BUILDING_RES_FLAG_UPDATE = 402;

// Guide state: forced step and done flags.
inline constexpr PacketCode SC_GUIDE_UPDATE_STEP = 501;
inline constexpr PacketCode SC_GUIDE_UPDATE_FLAG = 502;
inline constexpr PacketCode CS_GUIDE_SET_STEP = 503;
inline constexpr PacketCode CS_GUIDE_SET_FLAG = 504;

// Guild raid.
inline constexpr PacketCode CS_GVE_OPEN_WINDOW = 601;
inline constexpr PacketCode SC_GVE_OPEN_WINDOW_RESPONSE = 602;
inline constexpr PacketCode SC_GVE_PROGRESS_INFO = 603;
inline constexpr PacketCode SC_GVE_OPEN = 604;
inline constexpr PacketCode CS_GVE_CHANGE_TARGET = 605;
inline constexpr PacketCode SC_GVE_CHANGE_TARGET_RESPONSE = 606;
inline constexpr PacketCode CS_GVE_ATTACK = 607;
inline constexpr PacketCode SC_GAME_START = 608;
inline constexpr PacketCode CS_GVE_CHEST_LIST = 609;
inline constexpr PacketCode SC_GVE_CHEST_LIST_RESPONSE = 610;
inline constexpr PacketCode CS_GVE_SELECT_CHEST_ID = 611;
inline constexpr PacketCode SC_GVE_SELECT_CHEST_ID_RESPONSE = 612;
inline constexpr PacketCode CS_GVE_BUY_COUNT = 613;
inline constexpr PacketCode SC_GVE_BUY_COUNT_RESPONSE = 614;
inline constexpr PacketCode CS_GVE_RANGE_FETCH = 615;
inline constexpr PacketCode SC_GVE_RANGE_FETCH_RESPONSE = 616;
inline constexpr PacketCode SC_GVE_RANGE_FETCH_RESPONSE_MYSELF = 617;
inline constexpr PacketCode SC_GVE_END = 618; // named by the protocol; no field list, no client handler

// Recharge ranking.
inline constexpr PacketCode CS_CHARGE_RANK_LIST = 701;
inline constexpr PacketCode SC_CHARGE_RANK_LIST_RESPONSE = 702;
inline constexpr PacketCode SC_CHARGERANKING_STATE_UPDATE = 703;
inline constexpr PacketCode SC_CHARGE_RANK_MY_RANK = 704;
inline constexpr PacketCode CS_CHARGE_RANK_VISIABLE = 705;

// Server clock.
inline constexpr PacketCode SC_TIME_SYNC = 801;

// Template sync (defined, not enabled by the client).
inline constexpr PacketCode CS_TEMPLATE_CHECK = 901;
inline constexpr PacketCode SC_TEMPLATE_UPDATE = 902;
inline constexpr PacketCode SC_TEMPLATE_RELOAD_NOTIFY = 903;

// The code's name ("SC_GUILD_INFO"), or "code <n>" for a number the protocol does not name. Logs show names
// and numbers only, never a packet's fields.
std::string packetCodeName(PacketCode code);
// True for every code listed above.
bool isKnownPacketCode(PacketCode code);

// Shared enumerations with fixed values.
enum class ProfessionType : std::uint8_t { WARRIOR = 1, MAGE = 2, ARCHER = 4 };
enum class GenderType : std::uint8_t { FEMALE = 0, MALE = 1 };
enum class NoticeType : std::uint8_t {
    SYSTEM = 1,
    MESSAGE = 2,
    ANNOUNCE = 3,
    NORMAL = 4,
    WARN = 5,
    ERROR = 6,
    ROLLING_TITLE = 7
};
enum class SpellAttackType : std::uint8_t {
    ENEMY_RANDOM_SINGLE = 1,
    TEAMMATE_RANDOM_SINGLE = 2,
    ENEMY_FRONT_SINGLE = 3,
    ENEMY_BACK_SINGLE = 4,
    ENEMY_RANDOM_TWO = 5,
    ENEMY_RANDOM_TWO2FOUR = 6,
    ENEMY_WEAKEST = 7,
    TEAMMATE_WEAKEST = 8,
    ENEMY_FRONT_ALL = 9,
    ENEMY_BACK_ALL = 10,
    ENEMY_RANDOM_ROW = 11,
    ENEMY_ALL = 12,
    TEAMMATE_ALL = 13,
    ENEMY_RANDOM_SINGLE_PLAYER = 14,
    SELF = 15,
};
enum class FormulaType : std::uint8_t { NONE = 0, A = 1, B = 2, C = 3 };
enum class BooleanType : std::uint8_t { NO = 0, YES = 1 };
// Bit values, in the order of the wallet's six amounts.
enum class CurrencyType : std::uint8_t {
    GOLD = 1,
    SOUL = 2,
    CRYSTAL = 4,
    DIAMOND = 8,
    DIAMOND_BIND = 16,
    SPIRIT_SOUL = 32
};

// Enumerations whose numbers are the server's (ours to choose); the client uses them by name.

// Forced tutorial steps: consecutive, END directly after the last step. Sent as USHORT.
enum class ForceNoviceType : std::uint16_t {
    FIRST_CAMPAIGN = 1,
    FIRST_BATTLE,
    FIRST_FIGHT_TASK_COMMIT,
    RESCUE,
    RESCUE_BATTLE,
    RESCUE_BATTLE_TASK_COMMIT,
    WOUNDED_DRAMA,
    SET_NICKNAME,
    PICKUP_WEAPON_DRAMA,
    PICKUP_WEAPON,
    EQUIP_WEAPON,
    THIRD_BATTLE,
    THIRD_BATTLE_COMMIT_TASK,
    BECOME_THANE,
    UPGRADE_EXCHEQUER,
    UPGRADE_EXCHEQUER_COMMIT_TASK,
    UPGRADE_BARRACK,
    UPGRADE_BARRACK_COMMIT_TASK,
    FORMATION,
    CAMPAIGN_SELECT,
    CAMPAIGN_SELECT_COMMIT_TASK,
    UPGRADE_SKILL,
    END, // 23
};

enum class BuildingType : std::uint8_t {
    COUNCIL = 1,
    BARRACK = 2,
    FARM = 3,
    WAREHOUSE = 4,
    INSTITUTE = 5,
    ARENA = 6,
    MAZE = 7,
    GODDESS = 8,
    MAZINGER_TOWER = 9,
    NEST = 10,
    REWARD_HALL = 11,
};
enum class ArmyType : std::uint8_t { SENTRY = 1, SWORDSMAN = 2 };
enum class GameType : std::uint8_t { NOVICE = 1, STORY = 2 };
// Damage-ranking kinds; sent as BYTE. Lower-case members are the protocol's own names.
enum class GVERangeType : std::uint8_t { guild = 1, server = 2 };
// The rank a guild-raid ranking gives a player who is not in it.
inline constexpr std::uint32_t GVE_NOT_RANKED = 65535;
enum class ItemType : std::uint8_t { EQUIP = 1 };
enum class PropType : std::uint8_t { BOX = 1, TOKEN = 2, GEMSTONE = 3, CARD = 4, SEED = 5, SPECIAL = 6, SPRITE = 7 };
enum class EquipPositionType : std::uint8_t { WEAPON = 1 };
enum class ResourceType : std::uint8_t { DIAMOND = 1 };

// Price of one more guild-raid attempt, in diamonds, after `bought` attempts bought today: what the native
// game quotes for the cost key below and what the server charges. 20, then 10 more per attempt, at most 200.
inline constexpr int GVE_ATTEMPT_COST_KEY = 45;
constexpr std::uint32_t gveAttemptCost(std::uint32_t bought) { return bought >= 18 ? 200u : 20u + 10u * bought; }

// The enumerations' underlying number, for packet bodies and bridge arguments.
template <class E> constexpr auto toWire(E e) { return static_cast<std::underlying_type_t<E>>(e); }

} // namespace protocol

// The layer's name for this module.
namespace Protocol = protocol;

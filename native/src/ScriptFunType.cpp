// Names and membership of the bridge's id tables.
#include "native/ScriptFunType.h"

#include <array>

namespace {
// Pairs an id with the text of its enumerator. The view owns nothing: it points at a string
// literal, so it stays valid for the whole run.
struct Named {
    ScriptFunType id;
    std::string_view name;
};
// Takes the enumerator once and uses it twice, as the value and, through #, as its text, so the
// two cannot drift apart. Renaming an enumerator also changes what scriptFunTypeName returns.
#define GL_ID(n)                                                                                                       \
    Named { ScriptFunType::n, #n }
// This order is the one allScriptFunTypes hands out; the name lookup does not depend on it. One
// entry too many fails to compile, but one too few compiles and leaves a zero id with an empty
// name at the end, so the count and the list must change together.
constexpr std::array<Named, SCRIPT_FUN_TYPE_COUNT> kIds{
    GL_ID(MAP_FIND_MONSTER),
    GL_ID(MAP_SET_VIEW_POINT),
    GL_ID(GAME_PAUSE),
    GL_ID(GAME_SKILL_MENU_FIND_BY_INDEX),
    GL_ID(GAME_GET_GAME_TYPE),
    GL_ID(MAP_SET_ALL_MONSTER_ACTIVE_STATE),
    GL_ID(MAP_SET_CLICK_ENABLED),
    GL_ID(GAME_RESUME),
    GL_ID(QUEST_CHECK_FINISH),
    GL_ID(MAP_SET_FOLLOW),
    GL_ID(MAP_HERO_MOVE_TO),
    GL_ID(MAP_GET_HERO),
    GL_ID(NICK_NAME),
    GL_ID(CREATE_RICH_TXT),
    GL_ID(RICH_TXT_LOAD_TXT),
    GL_ID(GAME_GET_DEFAULT_FONT),
    GL_ID(GAME_GET_SKILL_INFO),
    GL_ID(MAIN_CLOSE_ALL_BASE_WINDOW),
    GL_ID(MAIN_CLOSE_ALL_TIP_INFO),
    GL_ID(MAIN_GET_BUILDING_BY_TYPE),
    GL_ID(MAIN_SET_VIEW_POINT),
    GL_ID(GAME_SET_SKILL_TOMENU),
    GL_ID(MAIN_GET_BUILDING_MENU_UPGRADE_BTN),
    GL_ID(MAIN_GET_BUILDING_UPGRADE_BTN),
    GL_ID(MAIN_GET_BUILDING_UPGRADE_CLOSE_BTN),
    GL_ID(MAIN_GET_MENU_BTN_BY_TYPE),
    GL_ID(MAIN_SET_TOOL_BAR_STATE),
    GL_ID(MAIN_MESSAGE_QUEUE_PAUSE),
    GL_ID(MAIN_GET_MENU_LAYER),
    GL_ID(MAIN_MESSAGE_QUEUE_RESUME),
    GL_ID(FIND_NODE_BY_NAME),
    GL_ID(ARMY_PLAY_NOVICE_DRAG),
    GL_ID(ARMY_CREATE_NOVICE_DRAG),
    GL_ID(NOVICE_GET_C_PAUSE_STATE),
    GL_ID(NOVICE_SET_C_PAUSE_STATE),
    GL_ID(NOVICE_SET_C_NVOICE_STEP),
    GL_ID(QUEST_CHECK_EXIST),
    GL_ID(SCENE_MANAGER_TO_MAIN),
    GL_ID(MAP_EXIT),
    GL_ID(BAG_CHECK_EQUIP_AT_EQUIP_POSITION),
    GL_ID(BAG_CHECK_ITEM_BY_GRID),
    GL_ID(BAG_FIND_SLOT),
    GL_ID(BAG_GET_CLOSE_BTN),
    GL_ID(MAIN_FORMATION_GET_CLOSE_BTN),
    GL_ID(WEAKNOVICE_MESSAGE_FINISH),
    GL_ID(GAME_CHECK_AUTO_FIGHT),
    GL_ID(GAME_GET_AUTO_FIGHT_BTN),
    GL_ID(WEAKNOVICE_MESSAGE_DRESS_EQUIP),
    GL_ID(INLAY_GEM_ITEM),
    GL_ID(CHECK_IF_NOVICE_MAZING_SKILL),
    GL_ID(COMPLETE_LAST_FORCE_NOVICE),
    GL_ID(MAP_PICK_WEAPON_EFFECT),
    GL_ID(MAP_MENU_CHANGE_STATE),
    GL_ID(MAP_MENU_ENABLE),
    GL_ID(MAP_CHECK_HAS_PROP),
    GL_ID(MAIN_MENU_ENABLE),
    GL_ID(MAIN_MENU_GETITEM),
    GL_ID(COMM_LOADSTRING),
    GL_ID(MAIN_GETWINDOW_BY_TYPE),
    GL_ID(MAIN_GETFIRSTNORMALSTORY),
    GL_ID(MAIN_GET_SPELL_TABS_ITEM_POS),
    GL_ID(MAIN_GET_SPELLTABS_CLOSE_BTN),
    GL_ID(ARENA_GET_CHALLENGE),
    GL_ID(GODDNESS_GET_CAN_PILLAGE_ITEM),
    GL_ID(GODDNESS_PILLAGE_FIRST_PILLAGE_BTN),
    GL_ID(MAZINGERTOWER_ITEMSPANLE_GET_MELT_ITEM),
    GL_ID(STRENGTH_WEAPON_ITEM),
    GL_ID(INLAY_WEAPON_ITEM),
    GL_ID(WORKSHOP_MAKESTONE_MENUBTN),
    GL_ID(WASH_WEAPON_ITEM),
    GL_ID(CHECK_FINISH_NOVICE),
    GL_ID(MAIN_GETWINDOW_SCALE_BY_TYPE),
    GL_ID(MAIN_SHOW_MERCENARY_HELP),
    GL_ID(UPGRADEARMY_CHECK_CAN_UPGRADE),
    GL_ID(OPEN_VIP_WINDOW),
    GL_ID(HAS_CONTINUE_UPGRADE_ARMY_BUILD),
    GL_ID(HAS_CONTINUE_UPGRADE_ARMY_SWORDSMAN),
    GL_ID(COMM_GET_FORMAT_STRING),
    GL_ID(MAZING_TWOR_GET_MELT_UNACTIVE_BALL),
    GL_ID(COMM_CREATE_GAME_LABLE),
    GL_ID(GET_COST_BY_KEY),
    GL_ID(CREATE_TIP_INFO_BYNODE),
    GL_ID(CREATE_ITEM_TIP),
    GL_ID(TIP_RESOURCES_BY_TYPE),
    GL_ID(OPEN_GUILD_MALL_BY_TYPE),
    GL_ID(CLOSE_GUILD_WINDOW),
};
#undef GL_ID

// Copies the ids out of kIds at compile time, in the same order, so no second handwritten list has
// to be kept in step.
constexpr std::array<ScriptFunType, SCRIPT_FUN_TYPE_COUNT> makeIdList() {
    std::array<ScriptFunType, SCRIPT_FUN_TYPE_COUNT> out{};
    for (size_t i = 0; i < kIds.size(); ++i) out[i] = kIds[i].id;
    return out;
}
constexpr auto kIdList = makeIdList();

// Indexed directly by the numeric value of WindowsType, so position carries the meaning: value 5
// gives WINDOWS_BAG. Inserting or moving a string shifts the names of the values after it.
constexpr std::array<std::string_view, WINDOWS_TYPE_COUNT> kWindows{
    "WINDOWS_UNKOWN",
    "WINDOWS_NOTICE",
    "WINDOWS_ARENA",
    "WINDOWS_ARENA_SHOP",
    "WINDOWS_ARMY",
    "WINDOWS_BAG",
    "WINDOWS_CDLIST",
    "WINDOWS_FRIEND",
    "WINDOWS_FUNCTION",
    "WINDOWS_CHARGE",
    "WINDOWS_VIP",
    "WINDOWS_SCORE_ADVANCE",
    "WINDOWS_GUILD",
    "WINDOWS_GUILD_STORY",
    "WINDOWS_GUILD_WAREHOUSE",
    "WINDOWS_HOROSCOPE",
    "WINDWOS_FORTUNE",
    "WINDOWS_IMPOSE",
    "WINDOWS_MAIL",
    "WINDOWS_MARKET",
    "WINDOWS_MARKET_GOLD",
    "WINDOWS_MARKET_SOUL",
    "WINDOWS_MAZE",
    "WINDOWS_MAZE_SHOP",
    "WINDOWS_QUEST",
    "WINDOWS_RANGE",
    "WINDOWS_SIGN",
    "WINDOWS_SPELL",
    "WINDOWS_STORY",
    "WINDOWS_SWEEP",
    "WINDOWS_SUBJECT",
    "WINDOWS_TECH",
    "WINDOWS_TECH_UPGRADE",
    "WINDOWS_UPGRADE",
    "WINDOWS_WORKSHOP",
    "WINDOWS_HELP",
    "WINDOWS_REWARD_QUEST",
    "WINDOWS_SLAVE",
    "WINDOWS_MYSTERYSHOP",
    "WINDOWS_GODDESS",
    "WINDOWS_GODDESS_PILLAGE",
    "WINDOWS_FASHION_FUSION",
    "WINDOWS_FIRST_SUBJECT",
    "WINDOWS_DIAMOND_POCKET",
    "WINDOWS_SPRITE",
    "Y",
};

// Also indexed by enum value, hence the size of MAX + 1 and the filler in slot 0: HOROSCOPE
// answers to 1 and AUTO_FIGHT to 9.
constexpr std::array<std::string_view, FUNCTION_OPEN_TYPE_MAX + 1> kFunctions{
    "",
    "HOROSCOPE",
    "WORKSHOP",
    "GUILD",
    "GOLD",
    "SOUL",
    "FRIEND",
    "ARMY",
    "SPELL",
    "AUTO_FIGHT",
    "STAMP",
    "TUTORIAL",
    "SCRATH",
    "MERCENARY",
    "FUNCTION_TYPE_QUESTION",
    "FUNCTION_TYPE_STORY",
};
} // namespace

// The array carries no terminator, so a caller must stop after SCRIPT_FUN_TYPE_COUNT ids. It has
// static storage and is not the caller's to free.
const ScriptFunType* allScriptFunTypes() { return kIdList.data(); }

// Works on the raw number, without looking at kIds. 50 and 101 pass; 51 to 100, 106, 137 and
// negative numbers do not. The ranges admit 51 + 35 = 86 numbers, as many as kIds has entries, so
// a new id may need both places edited.
bool isScriptFunType(int id) { return (id >= 0 && id <= 50) || (id >= 101 && id <= 136 && id != 106); }

std::string_view scriptFunTypeName(ScriptFunType id) {
    // A linear search, because the gaps in the id numbers rule out using the id as an index. Were
    // an id listed twice, the first entry would win.
    for (const auto& n : kIds)
        if (n.id == id) return n.name;
    return {};
}

std::string_view windowsTypeName(WindowsType type) {
    int v = static_cast<int>(type);
    // The range check comes before the cast to size_t, since an enum cast from an arbitrary int
    // may lie outside the table. The fallback view has a null data pointer, so test empty() before
    // passing data() to a C function.
    return v >= 0 && v < WINDOWS_TYPE_COUNT ? kWindows[static_cast<size_t>(v)] : std::string_view{};
}

std::string_view functionOpenTypeName(FunctionOpenType type) {
    int v = static_cast<int>(type);
    // The lower bound is the enum's own minimum rather than 0, unlike the check in
    // windowsTypeName.
    return v >= FUNCTION_OPEN_TYPE_MIN && v <= FUNCTION_OPEN_TYPE_MAX ? kFunctions[static_cast<size_t>(v)]
                                                                      : std::string_view{};
}

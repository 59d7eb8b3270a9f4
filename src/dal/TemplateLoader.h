// Template cache: reads the game's static templates from the local template database at every connect
// and keeps them as records (raids, items, misc switches and configs, rank-reward brackets); its start
// also reads the dialogue file and the text table.
#pragma once

#include "shared/Event.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace native {
class Packet;
}

struct DropEntry {
    int tplid = 0;
    int count = 0;
    std::optional<std::string> need_profession;
};

struct GveMonsterTemplate {
    int monsterId = 0; // 1-based position among its copy's monsters
    std::optional<std::string> name;
    std::optional<std::string> icon;
    std::optional<std::string> totalHp;
    int attackGuildHonor = 0;
    int killGuildDonate = 0;
    std::vector<DropEntry> drops;
};

// One guild-raid copy.
struct GveTemplate {
    int gveId = 0;
    std::optional<std::string> name;
    std::optional<std::string> icon;
    int preGveId = 0; // 0: no earlier raid must be cleared
    std::optional<std::string> recommandScore;
    int requireGuildLevel = 0;
    int rewarddropbox = 0; // prop template id of the reward chest
    int rewardhonor = 0;
    std::vector<DropEntry> drops;
    std::vector<GveMonsterTemplate> monsters;
};

// Fields shared by equip and prop templates.
struct ItemTemplate {
    virtual ~ItemTemplate() = default;
    bool isEquip() const { return equip; }

    bool equip = false;
    int type = 0; // `EQUIP` of `ItemType` for equips; 0 for props (their kind is `propType`)
    int tplid = 0;
    std::optional<std::string> name;
    std::string icon; // attribute value with ".png" appended
    std::optional<std::string> description;
    int quality = 0;
    int recyclePrice = 0;
};

struct EquipAttr {
    int attr = 0;
    int value = 0;
};

struct EquipTemplate : ItemTemplate {
    int equipType = 0;
    int needLevel = 0;
    int needProfession = 0;
    int maxStrengthLevel = 0;
    int maxGodcastLevel = 0;
    int param1 = 0;
    int param2 = 0;
    std::optional<std::string> param3;
    int suit = 0;
    std::vector<EquipAttr> attrs;
};

// Type-specific fields are present only for the prop types that carry them.
struct PropTemplate : ItemTemplate {
    int propType = 0;
    int spiritSoul = 0;
    int maxStackCount = 0;
    std::optional<int> needLevel;    // BOX, CARD
    std::optional<int> needVipLevel; // BOX
    std::optional<int> tokenType;    // TOKEN
    std::optional<int> value;        // TOKEN, CARD
    std::optional<int> tokenLevel;   // TOKEN
    std::optional<int> gemstoneType; // GEMSTONE
    std::optional<int> gemLevel;     // GEMSTONE
    std::optional<int> gemValue;     // GEMSTONE
    std::optional<int> cardType;     // CARD
    std::optional<int> param4;       // CARD
};

struct ItemTemplates {
    std::map<int, std::shared_ptr<const EquipTemplate>> equips;
    std::map<int, std::shared_ptr<const PropTemplate>> props;
};

struct MiscRecord {
    std::map<std::string, int> switchFlags;
    std::map<std::string, std::string> configs;
    std::vector<std::string> scratchInfoList;   // "scratch_tickets_config" split at ","
    int characterMaxLevel = 0;                  // "character.max_level"
    std::vector<std::string> spriteAdvanceList; // "sprite.upgrade_misc" split at ","
};

struct RankRewardBracket {
    int rankMin = 0;
    int rankMax = 0;
    int count = 0;
};

class TemplateLoader {
public:
    // The start, run by the server link on every connect before every other model: opens the database
    // (creating the table when missing), reads the dialogue file, the rank rewards, the text table, the
    // raids, the items and the misc record, then closes the database. Any failure throws and leaves the
    // remaining steps undone (the database then stays open for the next start, except after "init database
    // fail": a file that is no usable database is closed, so a repaired one is read at the next start).
    static void onInit();

    // Steps of the start, in their order of use.
    static void openDatabase();
    static void initDatabase();
    static void readDramaFile();
    static void parseGveServerRankReward();
    static void readLocalizedFile();
    static void parseGVE();
    static void parseItems();
    static void parseMisc();
    static void closeDatabase();
    static bool isDatabaseOpen();
    // Rows of the open database (throws while it is closed): name and hash of every row, and an
    // insert-or-replace of one row, both with bound values.
    static std::vector<std::pair<std::string, std::string>> selectStoredTemplates();
    static void storeRow(const std::string& name, const std::string& hash, const std::string& text);

    // Finders: nullptr when no template has the id (also before the first parse).
    static std::shared_ptr<const GveTemplate> findGve(int gveId);
    // The equip template of that id, else the prop template, else nullptr.
    static std::shared_ptr<const ItemTemplate> findItemById(int tplid);

    // Raid templates by id; entries accumulate over starts (a walk has no promised order).
    static const std::map<int, std::shared_ptr<const GveTemplate>>& gves();
    static const ItemTemplates& items();
    static const MiscRecord& misc();
    static const std::vector<RankRewardBracket>& gveServerRankReawrd();
    // Reward count of the first bracket holding `rank`, 0 when none does.
    static int rankRewardCount(int rank);

    // Path of the database file: the writable path joined with "Varnoth4DB/template.db".
    static std::string databasePath();

    // Template sync with the server, defined but not enabled: the start neither registers its handlers nor
    // sends the check. The server sends each changed template as zlib chunks; a completed template is
    // stored by insert-or-replace, and when all is sent the templates are parsed again.
    static inline Event<double> evtProgress; // fraction sent, 0 to 1
    static inline Event<> evtFinish;

    // Sends CS_TEMPLATE_CHECK with the name and hash of every stored template.
    static void sendTemplateCheck();
    // Makes the two sync handlers the server link's permanent handlers of their codes.
    static void registerSyncHandlers();
    // SC_TEMPLATE_UPDATE: one chunk of a template and the overall progress. A chunk set that does not add up
    // (numbers out of order, a changed total or hash, too many chunks or bytes), a stream that does not
    // inflate, and one of the four templates that does not parse all throw before anything is written.
    static void onTemplateUpdate(native::Packet& packet);
    // SC_TEMPLATE_RELOAD_NOTIFY: nothing to do.
    static void onTemplateReloadNotify(native::Packet& packet);

    // Bounds of the sync.
    static constexpr std::size_t kMaxChunks = 512;               // chunks of one template
    static constexpr std::size_t kMaxCompressedBytes = 8u << 20; // pending chunk bytes, all templates
    static constexpr std::size_t kMaxTemplateBytes = 16u << 20;  // one inflated template
    static constexpr std::size_t kMaxPendingTemplates = 16;      // templates collected at once
};

// Template cache: opening the database at every connect and turning its templates into records.
#include "dal/TemplateLoader.h"

#include "dal/DramaFile.h"
#include "dal/SqliteDb.h"
#include "dal/TemplateParsers.h"
#include "dal/TemplateStore.h"
#include "dal/TextTable.h"
#include "shared/Url.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"

namespace {

struct State {
    std::optional<SqliteDatabase> db;
    // The prepared selection on the open database (declared after it, so it is finalized first).
    std::optional<TemplateStore::TextSelect> select;
    std::map<int, std::shared_ptr<const GveTemplate>> gves;
    ItemTemplates items;
    MiscRecord misc;
    std::vector<RankRewardBracket> rankRewards;
};

State& state() {
    static State s;
    return s;
}

// Runs `parse` on the text of one database template, selected by its name with a bound parameter. The text
// is the database's own row, read in place: the selection ends when `parse` returns or throws.
template <class Parse> void withTemplate(const char* name, Parse&& parse) {
    auto& s = state();
    if (!s.db) {
        throw engine::TracedError(std::string("select template ") + name + " fail: database not open");
    }
    if (!s.select) {
        s.select.emplace(*s.db);
    }
    struct Done {
        TemplateStore::TextSelect& select;
        ~Done() { select.done(); }
    } done{*s.select};
    parse(s.select->select(name));
}

} // namespace

std::string TemplateLoader::databasePath() {
    return Url::joinPath(engine::FileUtils::getInstance()->getWritablePath(), "Varnoth4DB/template.db");
}

void TemplateLoader::openDatabase() {
    auto& db = state().db;
    if (db) {
        return;
    }
    db.emplace(databasePath(), true, "open database fail");
}

void TemplateLoader::initDatabase() {
    openDatabase();
    try {
        TemplateStore::ensureTable(*state().db, "init database fail");
    } catch (const SqliteError&) {
        // The file is no usable database. A kept handle would go on serving its cached pages, so a good file
        // put in its place would fail until a restart: this failure alone closes the handle.
        closeDatabase();
        throw;
    }
}

namespace {

SqliteDatabase& openDb(const char* what) {
    auto& db = state().db;
    if (!db) {
        throw engine::TracedError(std::string(what) + " fail: database not open");
    }
    return *db;
}

} // namespace

std::vector<std::pair<std::string, std::string>> TemplateLoader::selectStoredTemplates() {
    return TemplateStore::selectNamesAndHashes(openDb("select templates"));
}

void TemplateLoader::storeRow(const std::string& name, const std::string& hash, const std::string& text) {
    TemplateStore::store(openDb("store template"), name, hash, text);
}

void TemplateLoader::closeDatabase() {
    state().select.reset();
    state().db.reset();
}

bool TemplateLoader::isDatabaseOpen() { return state().db.has_value(); }

void TemplateLoader::readDramaFile() { DramaFile::load(); }

void TemplateLoader::readLocalizedFile() { TextTable::load(); }

void TemplateLoader::parseGveServerRankReward() {
    withTemplate("gvereward",
                 [](std::string_view xml) { TemplateParsers::parseGveServerRankReward(xml, state().rankRewards); });
}

void TemplateLoader::parseGVE() {
    withTemplate("gve", [](std::string_view xml) { TemplateParsers::parseGve(xml, state().gves); });
}

void TemplateLoader::parseItems() {
    withTemplate("item", [](std::string_view xml) { TemplateParsers::parseItems(xml, state().items); });
}

void TemplateLoader::parseMisc() {
    withTemplate("misc", [](std::string_view xml) { TemplateParsers::parseMisc(xml, state().misc); });
}

void TemplateLoader::onInit() {
    initDatabase();
    readDramaFile();
    parseGveServerRankReward();
    readLocalizedFile();
    parseGVE();
    parseItems();
    parseMisc();
    closeDatabase();
}

std::shared_ptr<const GveTemplate> TemplateLoader::findGve(int gveId) {
    const auto& gves = state().gves;
    auto it = gves.find(gveId);
    return it == gves.end() ? nullptr : it->second;
}

std::shared_ptr<const ItemTemplate> TemplateLoader::findItemById(int tplid) {
    const auto& items = state().items;
    if (auto it = items.equips.find(tplid); it != items.equips.end()) {
        return it->second;
    }
    if (auto it = items.props.find(tplid); it != items.props.end()) {
        return it->second;
    }
    return nullptr;
}

const std::map<int, std::shared_ptr<const GveTemplate>>& TemplateLoader::gves() { return state().gves; }

const ItemTemplates& TemplateLoader::items() { return state().items; }

const MiscRecord& TemplateLoader::misc() { return state().misc; }

const std::vector<RankRewardBracket>& TemplateLoader::gveServerRankReawrd() { return state().rankRewards; }

int TemplateLoader::rankRewardCount(int rank) {
    for (const auto& b : state().rankRewards) {
        if (b.rankMin <= rank && b.rankMax >= rank) {
            return b.count;
        }
    }
    return 0;
}

// Statements on the table `templates`, all with bound values.
#include "dal/TemplateStore.h"

#include "engine/Error.h"

// Creates, reads and replaces rows of one table, each row a template's name, hash and text. The
// table has to exist before the selects and the store can prepare their statements. One-off calls
// prepare a statement for themselves, while TextSelect keeps one and rewinds it between names. A
// missing row is an error here, not an empty text.
void TemplateStore::ensureTable(SqliteDatabase& db, const std::string& text) {
    // The check reads the schema only; the creation compiles a statement that then does nothing.
    if (db.hasTable("templates")) {
        return;
    }
    db.run("CREATE TABLE IF NOT EXISTS templates (name TEXT NOT NULL PRIMARY KEY, hash TEXT NOT NULL, "
           "luaCode TEXT NOT NULL)",
           text);
}

bool TemplateStore::createTable(SqliteDatabase& db, std::string& reason) {
    return sqliteCarryOn(reason, [&] { ensureTable(db, "init database fail"); });
}

std::string TemplateStore::selectText(SqliteDatabase& db, std::string_view name) {
    TextSelect select(db);
    // The copy is made while `select` still lives, because the view points into its statement.
    return std::string(select.select(name));
}

std::string_view TemplateStore::TextSelect::select(std::string_view name) {
    std::string context = "select template " + std::string(name) + " fail";
    if (!stmt_) {
        stmt_.emplace(db_.prepare("SELECT name, luaCode FROM templates WHERE name = ?1", context));
    } else {
        // A statement that has been stepped must be reset before SQLite accepts a new binding.
        stmt_->reset();
        stmt_->setContext(std::move(context));
    }
    stmt_->bindText(1, name);
    if (!stmt_->step()) {
        // Reset before throwing, so that a failed lookup leaves no selection open.
        stmt_->reset();
        throw engine::TracedError("template not found: " + std::string(name));
    }
    return stmt_->columnView(1);
}

void TemplateStore::TextSelect::done() noexcept {
    if (stmt_) {
        stmt_->reset();
    }
}

std::vector<std::pair<std::string, std::string>> TemplateStore::selectNamesAndHashes(SqliteDatabase& db) {
    SqliteStatement stmt = db.prepare("SELECT name, hash FROM templates", "select templates fail");
    std::vector<std::pair<std::string, std::string>> rows;
    while (stmt.step()) {
        rows.emplace_back(stmt.columnText(0), stmt.columnText(1));
    }
    return rows;
}

// The name is the primary key, so a second store under it replaces both hash and text.
void TemplateStore::store(SqliteDatabase& db, std::string_view name, std::string_view hash, std::string_view text) {
    const std::string context = "store template " + std::string(name) + " fail";
    SqliteStatement stmt =
        db.prepare("INSERT OR REPLACE INTO templates (name, hash, luaCode) VALUES (?1, ?2, ?3)", context);
    stmt.bindText(1, name);
    stmt.bindText(2, hash);
    stmt.bindText(3, text);
    stmt.step();
}

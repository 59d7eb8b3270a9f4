// Statements on the table `templates` (name, hash, luaCode), all with bound values.
#pragma once

#include "dal/SqliteDb.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TemplateStore {

// Creates the table when it is missing; throws SqliteError(`text`, reason) on failure.
void ensureTable(SqliteDatabase& db, const std::string& text);
// The same for callers that carry on: on failure the error goes to the error handler, `reason` is set and the
// answer is false.
bool createTable(SqliteDatabase& db, std::string& reason);
// The text (`luaCode`) of the row named `name`; throws when the query fails or the row is missing.
std::string selectText(SqliteDatabase& db, std::string_view name);

// The selection of one row's text by name, prepared once and run for several names on one database (which
// must outlive it).
class TextSelect {
public:
    explicit TextSelect(SqliteDatabase& db) : db_(db) {}
    // The text of the row named `name`, without a copy: valid until the next select or done(). Throws when
    // the query fails or the row is missing.
    std::string_view select(std::string_view name);
    // Ends the current selection, so that the statement holds no read lock.
    void done() noexcept;

private:
    SqliteDatabase& db_;
    std::optional<SqliteStatement> stmt_;
};
// Name and hash of every row, in the order the database gives them; throws on a failing query.
std::vector<std::pair<std::string, std::string>> selectNamesAndHashes(SqliteDatabase& db);
// Insert-or-replace of one row; throws with the database's error text on failure.
void store(SqliteDatabase& db, std::string_view name, std::string_view hash, std::string_view text);

} // namespace TemplateStore

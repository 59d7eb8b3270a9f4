// SQLite wrappers: opening, plain statements, prepared statements and their rows.
#include "dal/SqliteDb.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

// Gives each SQLite handle one owner: a move empties the source, and the destructor releases what
// is still held. A database prepares statements; a statement is bound, stepped, read by column and
// reset for another run. Failures become a SqliteError led by the caller's text, which open and
// exec turn into a reason and an empty or false result. A statement keeps a plain pointer to its
// database for error texts, so the database must stay open while statements are in use.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& o) noexcept {
    if (this != &o) {
        if (db_) {
            sqlite3_close_v2(db_);
        }
        db_ = std::exchange(o.db_, nullptr);
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() {
    if (db_) {
        // sqlite3_close_v2 puts off the real close until the last statement is finalized, where
        // sqlite3_close would refuse with a busy error.
        sqlite3_close_v2(db_);
    }
}

SqliteDatabase::SqliteDatabase(const std::string& path, bool create, const std::string& text) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message; it is null when
        // memory ran out.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (db_) {
            // The destructor does not run for a constructor that throws, so the handle must be
            // closed here, after the reason was copied.
            sqlite3_close_v2(std::exchange(db_, nullptr));
        }
        throw SqliteError(text, reason);
    }
}

std::optional<SqliteDatabase> SqliteDatabase::open(const std::string& path, bool create, std::string& reason) {
    std::optional<SqliteDatabase> db;
    sqliteCarryOn(reason, [&] { db.emplace(path, create, "open database fail"); });
    return db;
}

bool SqliteDatabase::hasTable(const char* name) const {
    // With no column name and no outputs, the call only tests that the table exists; a view counts
    // as an error.
    return sqlite3_table_column_metadata(db_, "main", name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

void SqliteDatabase::run(const char* sql, const std::string& text) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string reason = err ? err : sqlite3_errstr(rc);
        // SQLite allocated this message, so it is freed once copied; freeing null does nothing.
        sqlite3_free(err);
        throw SqliteError(text, reason);
    }
}

bool SqliteDatabase::exec(const char* sql, std::string& reason) {
    return sqliteCarryOn(reason, [&] { run(sql, "exec fail: "); });
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql, const std::string& context) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Copied first, because the connection's message may change with the next SQLite call.
        const std::string why = errorText();
        if (stmt) {
            sqlite3_finalize(stmt);
        }
        throw SqliteError(context + ": ", why);
    }
    return SqliteStatement(db_, stmt, context);
}

std::string SqliteDatabase::errorText() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

SqliteStatement::SqliteStatement(SqliteStatement&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), stmt_(std::exchange(o.stmt_, nullptr)), context_(std::move(o.context_)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& o) noexcept {
    if (this != &o) {
        if (stmt_) {
            sqlite3_finalize(stmt_);
        }
        db_ = std::exchange(o.db_, nullptr);
        stmt_ = std::exchange(o.stmt_, nullptr);
        context_ = std::move(o.context_);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (stmt_) {
        sqlite3_finalize(stmt_);
    }
}

void SqliteStatement::bindText(int index, std::string_view value) {
    // SQLite takes the length as an int, and a negative one would mean reading up to a zero byte.
    if (value.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw SqliteError(context_ + ": ", "value too large");
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go once this
    // returns.
    const int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        throw SqliteError(context_ + ": ", sqlite3_errmsg(db_));
    }
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw SqliteError(context_ + ": ", sqlite3_errmsg(db_));
}

std::string SqliteStatement::columnText(int col) const { return std::string(columnView(col)); }

std::string_view SqliteStatement::columnView(int col) const {
    // Reading as a blob skips text conversion, and the byte count keeps embedded zeros. SQLite
    // gives a null pointer for an empty blob, hence the test; columnIsNull tells NULL from empty.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    const int n = sqlite3_column_bytes(stmt_, col);
    return p && n > 0 ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
}

void SqliteStatement::reset() noexcept {
    if (stmt_) {
        // The result is ignored because it only repeats a failure of the last step, which step has
        // already thrown.
        sqlite3_reset(stmt_);
    }
}

bool SqliteStatement::columnIsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

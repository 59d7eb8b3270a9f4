// Small RAII wrappers over SQLite: one open database and its prepared statements with bound values. Every
// failure is one SqliteError; the optional and bool forms catch it for callers that carry on.
#pragma once

#include "engine/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement;

// A failing SQLite call: the message is the caller's text followed directly by SQLite's reason (the caller's
// text carries its own separator: "open database fail" + reason, "select templates fail: " + reason).
class SqliteError : public engine::TracedError {
public:
    SqliteError(const std::string& text, const std::string& reason) : TracedError(text + reason), reason_(reason) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// Runs `fn` for a caller that carries on after a failure: a SqliteError goes to the error handler and its
// reason into `reason`, and the answer is false.
template <class F> bool sqliteCarryOn(std::string& reason, F&& fn) {
    try {
        fn();
        return true;
    } catch (const SqliteError& e) {
        reason = e.reason();
        engine::reportCurrentException();
        return false;
    }
}

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    // Opens (creating when `create`) the file; throws SqliteError(`text`, reason) on failure.
    SqliteDatabase(const std::string& path, bool create, const std::string& text);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&&) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&&) noexcept;
    ~SqliteDatabase();

    // The same for callers that carry on: on failure the error goes to the error handler, `reason` is set
    // and there is no database.
    static std::optional<SqliteDatabase> open(const std::string& path, bool create, std::string& reason);

    // Whether the main database has a table of that name (false also when the schema cannot be read).
    bool hasTable(const char* name) const;
    // Runs SQL without parameters; throws SqliteError(`text`, reason) on failure.
    void run(const char* sql, const std::string& text);
    // The same for callers that carry on: on failure the error goes to the error handler, `reason` is set
    // and the answer is false.
    bool exec(const char* sql, std::string& reason);
    // Prepares one statement; throws SqliteError(`context` + ": ", reason) on failure. Later failures of the
    // statement are led by the same context.
    SqliteStatement prepare(std::string_view sql, const std::string& context);

    std::string errorText() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&&) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds a text (binary-safe) to the 1-based parameter; throws SqliteError on failure.
    void bindText(int index, std::string_view value);
    // Advances: true while a row is available, false when done; throws SqliteError on an error.
    bool step();
    // Column value of the current row as bytes (empty for NULL).
    std::string columnText(int col) const;
    // The same bytes without a copy, valid until the next step or reset.
    std::string_view columnView(int col) const;
    // Back to before the first step (bindings stay); the statement then holds no read lock.
    void reset() noexcept;
    // Text that leads the error messages of later steps.
    void setContext(std::string context) { context_ = std::move(context); }
    bool columnIsNull(int col) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, std::string context)
        : db_(db), stmt_(stmt), context_(std::move(context)) {}
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string context_;
};

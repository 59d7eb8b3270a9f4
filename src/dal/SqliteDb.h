// Small RAII wrappers over SQLite: one open database and its prepared statements with bound values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement;

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&&) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&&) noexcept;
    ~SqliteDatabase();

    // Opens (creating when `create`) the file; on failure gives no database and sets `reason`.
    static std::optional<SqliteDatabase> open(const std::string& path, bool create, std::string& reason);

    // Whether the main database has a table of that name (false also when the schema cannot be read).
    bool hasTable(const char* name) const;
    // Runs SQL without parameters; false with `reason` on failure.
    bool exec(const char* sql, std::string& reason);
    // Prepares one statement; throws std::runtime_error with `context` and the database's text on failure.
    SqliteStatement prepare(std::string_view sql, const std::string& context);

    std::string errorText() const;
    sqlite3* handle() const { return db_; }

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&&) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds a text (binary-safe) to the 1-based parameter.
    void bindText(int index, std::string_view value);
    // Advances: true while a row is available, false when done; throws on an error.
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

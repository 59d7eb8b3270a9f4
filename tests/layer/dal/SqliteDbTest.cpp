// SQLite wrappers: every failure is one SqliteError led by the caller's text; the optional and bool forms
// report it through the error handler and carry on.
#include "DataFixture.h"

#include "dal/SqliteDb.h"
#include "dal/TemplateStore.h"

#include "engine/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class SqliteDbTest : public DataFixture {
public:
    SqliteDatabase openGood() {
        // SQLite can create the database file but not the folder around it.
        std::filesystem::create_directories(dbFolder());
        SqliteDatabase db(dbPath(), true, "open database fail");
        TemplateStore::ensureTable(db, "init database fail");
        return db;
    }
    void writeGarbageFile() const {
        std::filesystem::create_directories(dbFolder());
        // SQLite does not look at a file's content when opening it. These bytes therefore pass the
        // open and fail at the first statement that reads the file.
        std::ofstream(dbPath(), std::ios::binary) << std::string(4096, 'x');
    }
};

TEST_F(SqliteDbTest, EveryFailureIsOneSqliteErrorLedByTheCallersText) {
    struct Case {
        const char* what;
        std::function<void(SqliteDbTest&)> fail;
        std::string text;   // the caller's text, separator included
        std::string reason; // a part of SQLite's reason
    };
    const std::vector<Case> cases = {
        {"open in a missing folder", [](SqliteDbTest& t) { SqliteDatabase(t.dbPath(), true, "open database fail"); },
         "open database fail", "unable to open"},
        {"table on a file that is no database",
         [](SqliteDbTest& t) {
             t.writeGarbageFile();
             // The open succeeds here, which is why the expected text is that of the table step
             // and not that of the open.
             SqliteDatabase db(t.dbPath(), false, "open database fail");
             TemplateStore::ensureTable(db, "init database fail");
         },
         "init database fail", "not a database"},
        {"plain statement", [](SqliteDbTest& t) { t.openGood().run("BOGUS", "begin fail: "); },
         "begin fail: ", "syntax error"},
        {"prepare", [](SqliteDbTest& t) { t.openGood().prepare("SELECT FROM", "select probe fail"); },
         "select probe fail: ", "syntax error"},
        {"step",
         [](SqliteDbTest& t) {
             auto db = t.openGood();
             // The parameter ?1 is never bound and so counts as NULL. The statement prepares
             // without trouble, and the NOT NULL rule on luaCode stops it only when it runs.
             db.prepare("INSERT INTO templates (name, hash, luaCode) VALUES ('a', 'b', ?1)", "store a fail").step();
         },
         "store a fail: ", "NOT NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without the folder: the first one needs it missing, and no file of an
        // earlier case may reach the next.
        std::filesystem::remove_all(dbFolder());
        try {
            c.fail(*this);
            ADD_FAILURE() << "no error";
        } catch (const SqliteError& e) {
            // The message is the text and SQLite's reason with nothing in between. For run() the
            // caller supplies the ": " itself, while prepare() is given "select probe fail" and
            // the separator is added.
            EXPECT_EQ(std::string(e.what()), c.text + e.reason());
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
            EXPECT_NE(dynamic_cast<const engine::TracedError*>(&e), nullptr);
        }
    }
}

TEST_F(SqliteDbTest, CarryOnFormsReportOnceAndGiveTheReason) {
    std::vector<std::string> reported;
    // Each failure below must raise the number of reports by exactly one, so the sizes 1, 2 and 3
    // also rule out double reporting.
    engine::setErrorHandler([&](const std::string& message, const std::string&) { reported.push_back(message); });

    std::string reason;
    EXPECT_FALSE(SqliteDatabase::open(dbPath(), true, reason)); // no folder yet
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "open database fail" + reason);

    writeGarbageFile();
    auto db = SqliteDatabase::open(dbPath(), false, reason);
    // Opening the garbage file gives a usable handle; the failure comes with createTable(), which
    // returns false and does not throw.
    ASSERT_TRUE(db);
    EXPECT_FALSE(TemplateStore::createTable(*db, reason));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], "init database fail" + reason);

    EXPECT_FALSE(db->exec("BOGUS", reason));
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NE(reason.find("syntax error"), std::string::npos) << reason;
    // The handler refers to the local `reported`, so it must be removed before that vector goes
    // out of scope.
    engine::setErrorHandler({});
}

} // namespace

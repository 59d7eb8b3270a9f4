// UserDefault: values survive a reload, odd characters round-trip, a crash during flush keeps the saved
// file whole, a malformed file is reported and kept aside.
#include "ScratchDir.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the key-value store through its singleton, with the file kept in a directory private
// to the test process. Tests set values, flush them, then call reload(), which destroys the
// instance so that later reads must come from disk. Pointers fetched before a reload must be
// replaced by the one it returns. SetUp points FileUtils at the directory but does not itself
// clear the file or the instance, so tests that need a clean state arrange it themselves.
struct UserDefaultTest : ::testing::Test {
    fs::path dir = testutil::scratchDir() / "writable";
    void SetUp() override {
        fs::create_directories(dir);
        FileUtils::getInstance()->setWritablePath(dir.string());
    }
    static UserDefault* reload() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
};

TEST_F(UserDefaultTest, MissingValuesReadDefaults) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("history.username"), "");
    EXPECT_EQ(ud->getIntegerForKey("recentArea1"), 0);
    EXPECT_EQ(ud->getIntegerForKey("recentArea1", 7), 7);
    EXPECT_EQ(ud->getStringForKey("x", "dflt"), "dflt");
    ud->setStringForKey("notanumber", "12abc");
    // The whole text must be a number: the leading 12 is not used, and the caller's default comes
    // back.
    EXPECT_EQ(ud->getIntegerForKey("notanumber", -1), -1);
    EXPECT_FALSE(fs::exists(ud->getFilePath())) << "nothing is written before flush";
}

TEST_F(UserDefaultTest, ValuesSurviveReload) {
    // Keys and values contain the characters that the line format itself uses: the separator, line
    // breaks and the escape character.
    const std::pair<std::string, std::string> strings[] = {
        {"history.username", "hero"},  {"with=equals", "a=b=c"},   {"multi\nline", "line1\nline2\r\n"},
        {"back\\slash", "C:\\path\\"}, {"utf8", "连接服务器失败"}, {"empty", ""},
    };
    auto* ud = UserDefault::getInstance();
    for (const auto& [k, v] : strings) ud->setStringForKey(k, v);
    ud->setIntegerForKey("recentArea1", 12);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int.
    ud->setIntegerForKey("recentArea2", -2147483647 - 1);
    ud->flush();

    ud = reload();
    for (const auto& [k, v] : strings) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(ud->hasKey(k));
        EXPECT_EQ(ud->getStringForKey(k, "missing"), v);
    }
    EXPECT_EQ(ud->getIntegerForKey("recentArea1"), 12);
    EXPECT_EQ(ud->getIntegerForKey("recentArea2"), -2147483647 - 1);

    ud->setIntegerForKey("recentArea1", 13);
    ud->deleteValueForKey("empty");
    ud->flush();
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("recentArea1"), 13);
    EXPECT_FALSE(ud->hasKey("empty"));
}

// A child process flushes a large value and is killed while doing so. Whenever the kill lands, the file
// must read back as the old saved content or the complete new one.
TEST_F(UserDefaultTest, KillDuringFlushKeepsSavedValues) {
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("saved", "before");
    ud->flush();
    // 8 << 20 is 8,388,608 bytes, which gives the kill a long write to land in.
    const std::string big(8 << 20, 'z');

    for (int round = 0; round < 3; ++round) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        // The child gets its own copy of the loaded store, so its changes reach the parent only
        // through the file.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipefd[0]);
            auto* mine = UserDefault::getInstance();
            mine->setStringForKey("saved", "after");
            mine->setStringForKey("big", big);
            char go = 'g';
            // The byte tells the parent that the values are set and flushing is about to start.
            // _exit leaves without running the exit handlers inherited from the test process.
            if (::write(pipefd[1], &go, 1) != 1) ::_exit(2);
            for (;;) mine->flush(); // keeps rewriting until killed
        }
        ::close(pipefd[1]);
        char got = 0;
        // Blocks until the child is ready. If the child died first, read would return 0, because
        // the parent has closed its own write end.
        ASSERT_EQ(::read(pipefd[0], &got, 1), 1);
        ::close(pipefd[0]);
        ::kill(child, SIGKILL);
        // The wait ensures the child is gone before the file is read, so nothing writes during the
        // reload.
        int status = 0;
        ::waitpid(child, &status, 0);

        ud = reload();
        std::string saved = ud->getStringForKey("saved");
        // Both keys must come from the same flush: "before" without big, or "after" with all of
        // it. A mixture fails.
        if (saved == "before") {
            EXPECT_FALSE(ud->hasKey("big"));
        } else {
            EXPECT_EQ(saved, "after");
            EXPECT_EQ(ud->getStringForKey("big").size(), big.size());
        }
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".UserDefault.txt.tmp"), std::string::npos)
                << "stale temp file left: " << e.path();
        // Restore the old content for the next round.
        ud->setStringForKey("saved", "before");
        ud->deleteValueForKey("big");
        ud->flush();
    }
}

TEST_F(UserDefaultTest, MalformedFileIsReportedAndKeptAside) {
    const char* bad[] = {
        "not the header\nk=v\n",
        "UserDefault 1\nno separator here\n",
        "UserDefault 1\nk=bad escape \\q\n",
        "",
    };
    for (const char* content : bad) {
        SCOPED_TRACE(content);
        UserDefault::destroyInstance();
        // Asking for the path must not load the file: the bad content is written after this call,
        // and the first read of a value has to find it.
        std::string path = UserDefault::getInstance()->getFilePath();
        testutil::writeFile(path, content);
        auto* ud = UserDefault::getInstance();
        try {
            ud->getStringForKey("k");
            ADD_FAILURE() << "no error for a malformed file";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("UserDefault.txt"), std::string::npos) << e.what();
        }
        EXPECT_EQ(testutil::readFile(path + ".bad"), content);
        // The store goes on working, and a flush does not destroy the kept copy.
        EXPECT_EQ(ud->getStringForKey("k"), "");
        ud->setStringForKey("k", "fresh");
        ud->flush();
        EXPECT_EQ(reload()->getStringForKey("k"), "fresh");
        fs::remove(path + ".bad");
        fs::remove(path);
    }
}

TEST_F(UserDefaultTest, FlushFailureIsAnError) {
    // A regular file stands where the directory should be, so nothing can be created beneath it
    // and flush must throw.
    testutil::writeFile(dir / "blocker", "a file, not a directory");
    FileUtils::getInstance()->setWritablePath((dir / "blocker").string());
    auto* ud = reload();
    ud->setStringForKey("k", "v");
    EXPECT_THROW(ud->flush(), EngineError);
}

} // namespace

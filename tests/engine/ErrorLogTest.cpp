// The error path (guard, handler, traceback) and the console log with capture.
#include "engine/Error.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

// Not inlined and with external linkage, so the traceback has a named frame for it.
[[gnu::noinline]] void failingCallback();
void failingCallback() { throw EngineError("bad sheet \"ui.plist\": missing key frames"); }

TEST(ErrorLogTest, GuardRoutesMessageAndTracebackToTheHandler) {
    std::string message, traceback;
    int calls = 0;
    setErrorHandler([&](const std::string& m, const std::string& t) {
        ++calls;
        message = m;
        traceback = t;
    });
    guard(failingCallback);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(message, "bad sheet \"ui.plist\": missing key frames");
    // Demangled frame of the thrower.
    EXPECT_NE(traceback.find("failingCallback"), std::string::npos) << traceback;

    // Non-engine exceptions and unknown throws get the traceback of the guard's caller.
    guard([] { throw std::out_of_range("index 7"); });
    EXPECT_EQ(message, "index 7");
    EXPECT_FALSE(traceback.empty());
    guard([] { throw 42; });
    EXPECT_EQ(message, "unknown exception");
    EXPECT_EQ(calls, 3);

    // Nothing escapes the guard, not even a handler that throws.
    setErrorHandler([](const std::string&, const std::string&) { throw std::runtime_error("handler broke"); });
    EXPECT_NO_THROW(guard([] { throw EngineError("x"); }));
    setErrorHandler(nullptr);
}

TEST(ErrorLogTest, DefaultHandlerLogsTheErrorAndItsTraceback) {
    Log::clearCaptured();
    Log::startCapture();
    guard(failingCallback);
    Log::stopCapture();
    const auto& lines = Log::captured();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "bad sheet \"ui.plist\": missing key frames");
    bool named = false;
    for (auto& l : lines) named = named || l.find("failingCallback") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(ErrorLogTest, LinesAreWrittenExactlyAndCaptured) {
    Log::clearCaptured();
    Log::info("not captured");
    Log::startCapture();
    Log::info("100% done %s %d");
    Log::tagged("AssetsMgr", "start update");
    Log::error("parse arealist xml fail: a, b");
    Log::stopCapture();
    Log::info("after");
    EXPECT_EQ(Log::captured(), (std::vector<std::string>{"100% done %s %d", "[AssetsMgr] start update",
                                                         "parse arealist xml fail: a, b"}));
    Log::clearCaptured();
    EXPECT_TRUE(Log::captured().empty());
}

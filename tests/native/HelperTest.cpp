// zlib helper: round trip, and clear errors on bad, truncated, trailing or oversized data.
#include "native/Helper.h"

#include "engine/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives zlibUncompress both ways: data packed by zlibCompress must come back byte for byte, and
// bad input must raise engine::TracedError. errorOf turns that throw into its message text and
// gives an empty string when the call succeeds, so a bad case that is accepted fails the substring
// checks.
std::string errorOf(const std::string& data, size_t max = native::helper::ZLIB_MAX_OUTPUT) {
    try {
        native::helper::zlibUncompress(data, max);
    } catch (const engine::TracedError& e) {
        return e.what();
    }
    return "";
}

TEST(ZlibUncompress, RoundTripsTextAndBinary) {
    std::string text = "<template name=\"item\">\xe4\xb8\xad</template>";
    std::string binary("a\0b\0c", 5);
    std::string big(200000, 'x');
    for (const std::string& s : {text, binary, big})
        EXPECT_EQ(native::helper::zlibUncompress(native::helper::zlibCompress(s)), s);
}

TEST(ZlibUncompress, BadDataIsAClearError) {
    // Cutting five bytes removes the four-byte Adler-32 trailer of the zlib stream and one byte
    // before it, so the stream never ends; appending xyz leaves bytes after a complete one.
    std::string good = native::helper::zlibCompress("hello world, hello world");
    struct Case {
        const char* what;
        std::string data;
        size_t max;
        const char* expect;
    } cases[] = {
        {"empty", "", native::helper::ZLIB_MAX_OUTPUT, "no data"},
        {"not zlib", "this is not zlib", native::helper::ZLIB_MAX_OUTPUT, "corrupt data"},
        {"truncated", good.substr(0, good.size() - 5), native::helper::ZLIB_MAX_OUTPUT, "truncated"},
        {"trailing", good + "xyz", native::helper::ZLIB_MAX_OUTPUT, "trailing"},
        {"too large", native::helper::zlibCompress(std::string(5000, 'a')), 4096, "exceeds 4096"},
    };
    for (const Case& c : cases) {
        std::string err = errorOf(c.data, c.max);
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find("zlibUncompress"), std::string::npos) << c.what;
    }
}

} // namespace

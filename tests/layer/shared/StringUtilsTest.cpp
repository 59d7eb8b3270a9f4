// String, time and path utilities: split, placeholders, the ellipsis cut, clock and duration texts, the safe
// integer formatter for text-table patterns, and path joining.
#include "dal/LocalizedString.h"
#include "dal/TextTable.h"
#include "shared/IntFormat.h"
#include "shared/MachTimer.h"
#include "shared/StringUtils.h"
#include "shared/Url.h"

#include <gtest/gtest.h>

#include <climits>

using Strings = std::vector<std::string>;

// An entry is made only at a separator, from the run of characters that ends just before it. A
// character outside the run, such as a point, a hyphen or a non-ASCII byte, throws away what was
// collected so far. In "a-b;c;" the hyphen drops "a", so the first entry is "b".
TEST(StringUtilsSplit, TableOfCases) {
    struct Case {
        const char* text;
        char sep;
        Strings expected;
    };
    // Nearly every text ends in a separator because the last field counts only when one follows
    // it: "1,2,3" loses its 3. White space around a field is trimmed, and a field with nothing
    // left is skipped, so positions in the result need not match positions in the text.
    const Case cases[] = {
        {"1,2,3,", ',', {"1", "2", "3"}},
        {" 1 , 2 ,  3 ,", ',', {"1", "2", "3"}},
        {"a b, c\td ,", ',', {"a b", "c\td"}}, // inner white space stays
        {"1.5,", ',', {"5"}},                  // only the digits after the point
        {"1.,2,", ',', {"2"}},                 // a field ending in another character adds nothing
        {"1,,2,", ',', {"1", "2"}},            // no empty entry
        {" , ,", ',', {}},
        {"1,2,3", ',', {"1", "2"}}, // text after the last separator is no entry
        {"", ',', {}},
        {"x|y|", '|', {"x", "y"}},
        {"a-b;c;", ';', {"b", "c"}},
        {"\xC3\xA9t\xC3\xA9,", ',', {}}, // a non-ASCII byte cuts the run, leaving no letter after it
        {"caf\xC3\xA9 ok,", ',', {"ok"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::split(c.text, c.sep), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(StringUtils::split("4,5,"), (Strings{"4", "5"})); // default separator
}

// A placeholder is a lower-case p and a number in braces, counted from 1, and may repeat or come
// in any order. Text of another shape is copied as it stands, while a well-formed placeholder
// without a matching value becomes empty.
TEST(StringUtilsFormat, Placeholders) {
    EXPECT_EQ(StringUtils::format("Refresh Time Left: {p1}", "01:00:00"), "Refresh Time Left: 01:00:00");
    EXPECT_EQ(StringUtils::format("{p2} before {p1}", "a", "b"), "b before a");
    EXPECT_EQ(StringUtils::format("{p1}{p1}{p1}", 7), "777");
    EXPECT_EQ(StringUtils::format("no placeholders {x} {p} {p1x} {P1}", 1), "no placeholders {x} {p} {p1x} {P1}");
    EXPECT_EQ(StringUtils::format("ui/commonSub/quality_{p1}.png", 3), "ui/commonSub/quality_3.png");
    EXPECT_EQ(StringUtils::format("{p1}/{p2}", -5, 2.5), "-5/2.5");
    EXPECT_EQ(StringUtils::format("{p1}", 4.0), "4");                      // a whole number without a fraction
    EXPECT_EQ(StringUtils::format("{p1}", 1e20), "100000000000000000000"); // no exponent form
    // Both this value and 1e20 lie outside the range of a 64-bit integer, about 9.2e18 either way,
    // so a whole number cannot be printed by casting it to long long first.
    EXPECT_EQ(StringUtils::format("{p1}", -2.5e19), "-25000000000000000000");
    // The last index has twenty digits and overflows 64 bits. It must count as out of range and
    // not wrap round to an index that has a value.
    EXPECT_EQ(StringUtils::format("[{p3}][{p0}][{p99999999999999999999}]", 1), "[][][]"); // no value: empty
    EXPECT_EQ(StringUtils::format("{p01}", "x"), "x");
    EXPECT_EQ(StringUtils::format("{p1", 1), "{p1");
    EXPECT_EQ(StringUtils::format("%d %s {p1}", "%n"), "%d %s %n"); // no printf involved
    // The first brace does not open a placeholder and is copied; the scan then finds {p1} from the
    // second brace on, and the last brace is plain text again.
    EXPECT_EQ(StringUtils::format("{{p1}}", 9), "{9}");
    // The explicit length of 3 matters: built from the bare literal, the string would end at the
    // zero byte and the test would no longer show that such a byte survives.
    EXPECT_EQ(StringUtils::format("{p1}", std::string("t\0x", 3)), std::string("t\0x", 3));
}

TEST(StringUtilsEllipsis, CutsBetweenWholeCharacters) {
    // Every character measures 10, "..." measures 30.
    StringUtils::setMeasure(
        [](const std::string& text, const std::string&, float) { return text == "..." ? 30.f : 10.f; });
    // At 30 the ellipsis alone uses up the width, so no character is taken. At 20 it does not even
    // fit, yet it is still returned whole: the result can be wider than the limit.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("abcdef", 30, "Arial", 20), "...");
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("abcdef", 20, "Arial", 20), "...");
    // Empty text stays empty and gets no ellipsis.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("", 100, "Arial", 20), "");
    // Three characters and the ellipsis come to 60, below 100, so the text returns uncut and
    // without dots.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("abc", 100, "Arial", 20), "abc");
    // 30 + 10k reaches 60 at the third character: two taken.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("abcdef", 60, "Arial", 20), "ab...");
    // Fits alone (3 x 10 = 30 < 55) but not with the ellipsis counted in.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("abc", 55, "Arial", 20), "ab...");
    // Mixed ASCII and three-byte characters: cut only between characters.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("a\xE4\xBD\xA0\xE5\xA5\xBD"
                                               "b",
                                               60, "Arial", 20),
              "a\xE4\xBD\xA0...");
    // Bytes that cannot lead a character are dropped.
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("\x80"
                                               "a\xC0\xFF"
                                               "b",
                                               100, "Arial", 20),
              "ab");
}

TEST(StringUtilsEllipsis, DefaultMeasuresAnEngineLabel) {
    const std::string name = "Commander Longname";
    const std::string cut = StringUtils::lineBreakByEllipsis(name, 80, "Arial", 20);
    // The next check subtracts 3 from an unsigned size, which would wrap on a shorter result, so
    // the test has to stop here.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // The result is a part of the name plus three dots; being shorter than the whole name plus
    // three means at least one byte of the name was cut.
    EXPECT_LT(cut.size(), name.size() + 3);
    EXPECT_EQ(StringUtils::lineBreakByEllipsis("ab", 500, "Arial", 20), "ab");
}

// 3725 is 1 hour, 2 minutes and 5 seconds. Each form drops what it does not show and does not
// round it in. Hours never roll over into days, so the hour field grows to three digits at 100
// hours, and a negative time shows as zero.
TEST(ClockTexts, StringUtilsAndMachTimer) {
    EXPECT_EQ(StringUtils::formatTime(0), "00:00:00");
    EXPECT_EQ(StringUtils::formatTime(3725), "01:02:05");
    EXPECT_EQ(StringUtils::formatTime(100 * 3600), "100:00:00");
    EXPECT_EQ(MachTimer::formatTime(0), "00:00:00");
    EXPECT_EQ(MachTimer::formatTime(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(MachTimer::formatSecond(3725), "02:05"); // whole hours left out
    EXPECT_EQ(MachTimer::formatMinute(3725), "01:02");
    EXPECT_EQ(MachTimer::formatTime(-5), "00:00:00");
}

TEST(DurationTexts, WordedThroughTheTextTable) {
    MachTimer::setTextLookup([](std::string_view key) { return LocalizedString(key); });
    // Without the keys the key itself comes back.
    EXPECT_EQ(MachTimer::formatDay(90061), "tip.valid_time4");
    // The entries are filled only after the check above, which needs the key to be absent. The
    // formatter reads them through the lookup set at the top of the test.
    TextTable::parseInto(TextTable::mutableEntries(), "tip.valid_time4 = %dd %dh %dm\n"
                                                      "tip.valid_time5 = %d-%d-%d-%d\n"
                                                      "tip.valid_time6 = %02d:%02d\n"
                                                      "tip.valid_time7 = %dh %02dm %02ds\n"
                                                      "arena_two_days_after = two days\n"
                                                      "arena_three_days_after = three days\n");
    // This is 183845 seconds. The units that a text lacks are folded into its largest one: the
    // form with hours shows 2 x 24 + 3 = 51 of them.
    const long long t = 2 * 86400 + 3 * 3600 + 4 * 60 + 5;
    EXPECT_EQ(MachTimer::formatDay(t), "2d 3h 4m");
    EXPECT_EQ(MachTimer::formatDayToSecond(t), "2-3-4-5");
    // 10925 seconds are 182 full minutes, 10920 seconds, and 5 left over.
    EXPECT_EQ(MachTimer::formatTimeToMin(3 * 3600 + 125), "182:05");
    EXPECT_EQ(MachTimer::formatTimeToHour(t), "51h 04m 05s");
    // The choice goes by whole hours. 48:59:00 still has 48 and stays a clock text, 49 gives the
    // two-day text, 72 hours and 3599 seconds still count as 72, and 73 moves on to the three-day
    // text.
    EXPECT_EQ(MachTimer::formatTimeIn2Days(48 * 3600), "48:00:00");
    EXPECT_EQ(MachTimer::formatTimeIn2Days(48 * 3600 + 59 * 60), "48:59:00");
    EXPECT_EQ(MachTimer::formatTimeIn2Days(49 * 3600), "two days");
    EXPECT_EQ(MachTimer::formatTimeIn2Days(72 * 3600 + 3599), "two days");
    EXPECT_EQ(MachTimer::formatTimeIn2Days(73 * 3600), "three days");
}

// A text-table pattern is outside input: only integer conversions are filled; nothing reaches printf.
TEST(DurationTexts, HostilePatternsAreCopiedNotInterpreted) {
    MachTimer::setTextLookup([](std::string_view key) { return LocalizedString(key); });
    TextTable::parseInto(TextTable::mutableEntries(), "tip.valid_time4 = %s%n%x %d %d %d %d %p %%\n"
                                                      "tip.valid_time6 = %99999d|%ld|%.3d|%-4d|%+d\n");
    EXPECT_EQ(MachTimer::formatDay(86400 + 3600 + 60), "%s%n%x 1 1 1 0 %p %");
    // 125 seconds give the values 2 and 5. The first three conversions, with too great a width, a
    // length modifier and a precision, are copied and use up no value, so 2 goes to %-4d, padded
    // on the right to four places, and 5 to %+d.
    EXPECT_EQ(MachTimer::formatTimeToMin(125), "%99999d|%ld|%.3d|2   |+5");
}

TEST(IntFormatFill, ConversionsFlagsAndWidths) {
    EXPECT_EQ(IntFormat::fill("%d:%i", {1, 2}), "1:2");
    EXPECT_EQ(IntFormat::fill("%02d:%02d:%02d", {1, 2, 30}), "01:02:30");
    // The sign counts towards the width and comes before the zeros: -42 in five places is -0042.
    EXPECT_EQ(IntFormat::fill("%5d|%-5d|%05d|%+d|% d", {42, 42, -42, 7, 7}), "   42|42   |-0042|+7| 7");
    // The smallest value has no positive counterpart in long long, so a formatter that negates it
    // before taking digits would overflow.
    EXPECT_EQ(IntFormat::fill("%d", {LLONG_MIN}), "-9223372036854775808");
    // A conversion with no value left prints 0 and does not read past the list.
    EXPECT_EQ(IntFormat::fill("%d %d", {}), "0 0");
    EXPECT_EQ(IntFormat::fill("100%", {1}), "100%");
    EXPECT_EQ(IntFormat::fill("%%d %d", {3}), "%d 3");
    EXPECT_EQ(IntFormat::fill("%999d", {1}).size(), 999u);
    // 999 is the widest field accepted. One more and the whole conversion is copied as text, which
    // bounds how much output a pattern can ask for.
    EXPECT_EQ(IntFormat::fill("%1000d", {1}), "%1000d");
    EXPECT_EQ(IntFormat::fill("%s %f %c %u %x %n", {1, 2}), "%s %f %c %u %x %n");
}

// A slash is put in only when neither side has one at the joint, and none is ever taken out, so
// two of them stay double. An empty part follows the same rule: an empty base yields a path from
// the root.
TEST(UrlJoinPath, Slashes) {
    EXPECT_EQ(Url::joinPath("/data/", "Varnoth4DB/template.db"), "/data/Varnoth4DB/template.db");
    EXPECT_EQ(Url::joinPath("/data", "Varnoth4DB/template.db"), "/data/Varnoth4DB/template.db");
    EXPECT_EQ(Url::joinPath("/data", "/x"), "/data/x");
    EXPECT_EQ(Url::joinPath("/data/", "/x"), "/data//x");
    EXPECT_EQ(Url::joinPath("", "x"), "/x");
    EXPECT_EQ(Url::joinPath("a", ""), "a/");
}

TEST(UrlQueryString, EncodesNamesAndValues) {
    // The question mark is added even when there are no parameters.
    EXPECT_EQ(Url::buildQueryString("http://h/p", {}), "http://h/p?");
    // Encoding works byte by byte, so a two-byte character becomes two escapes. The & inside a
    // value has to be escaped, or it would read as the start of another pair.
    EXPECT_EQ(Url::buildQueryString("http://h/p", {{"a b", "1&2"}, {"z", "\xC3\xA9"}}),
              "http://h/p?a%20b=1%262&z=%C3%A9");
}

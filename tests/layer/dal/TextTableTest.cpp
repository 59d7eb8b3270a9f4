// Text table "localized.txt": the line rules, the lookup, loading through the file utilities, and the
// shipped file holding every key the layer looks up.
#include "dal/LocalizedString.h"
#include "dal/TextTable.h"

#include "DataFixture.h"

#include "engine/Error.h"
#include "engine/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Checks the text table from single lines up to the shipped file. Literal texts first go through
// TextTable::parseInto into a local map. The later tests fill the table that TextTable holds
// itself, through mutableEntries() or load(), and read it back with LocalizedString. No test body
// here clears that shared table, yet the lookup before any load, the load of an empty file and the
// line count of the shipped file need it to start without entries.
struct LineCase {
    const char* name;
    std::string text;
    TextTableMap expected;
};

// A line counts once its line feed is there, and it is cut at the first space-equals-space: "a = b
// = c" gives the key "a" and the text "b = c", and "a  = b" gives the key "a " because the cut
// falls on the second space. Nothing is trimmed on either side. Two slashes anywhere in a line
// drop the whole line, so a text can't hold a web address.
const LineCase kLineCases[] = {
    {"plain line", "a = b\n", {{"a", "b"}}},
    {"last line without line feed is lost", "a = b\nc = d", {{"a", "b"}}},
    {"only line without line feed", "a = b", {}},
    {"carriage return belongs to the text", "a = b\r\n", {{"a", "b\r"}}},
    {"leading spaces and tabs belong to the key", "  a = b\n\tc = d\n", {{"  a", "b"}, {"\tc", "d"}}},
    {"trailing spaces belong to the text", "a = b  \n", {{"a", "b  "}}},
    {"space before separator belongs to the key", "a  = b\n", {{"a ", "b"}}},
    {"equals without spaces adds nothing", "a=b\na =b\na= b\n", {}},
    {"second separator belongs to the text", "a = b = c\n", {{"a", "b = c"}}},
    {"slashes in the key part", "//a = b\n", {}},
    {"slashes in the text part", "url = http://host\n", {}},
    {"slashes alone", "a = b\n// comment\n", {{"a", "b"}}},
    {"later line replaces earlier", "a = 1\na = 2\n", {{"a", "2"}}},
    {"line starting with separator has the empty key", " = v\n", {{"", "v"}}},
    {"empty text", "a = \n", {{"a", ""}}},
    {"blank and separator-less lines pass", "\n\nfoo\n = \n", {{"", ""}}},
    {"bytes are kept as they are", "k\xC3\xA9 = \xE4\xBD\xA0\x01\n", {{"k\xC3\xA9", "\xE4\xBD\xA0\x01"}}},
    {"empty text table", "", {}},
};

} // namespace

TEST(TextTableLines, TableOfCases) {
    for (const auto& c : kLineCases) {
        // A new map for each row, since parseInto adds to what is there and one row's entries
        // would show up in the next.
        TextTableMap table;
        TextTable::parseInto(table, c.text);
        // An EXPECT lets the remaining rows run after a mismatch, and the row's name tells which
        // rule broke.
        EXPECT_EQ(table, c.expected) << c.name;
    }
}

TEST(TextTableLines, ParseAddsToEarlierEntriesAndRemovesNone) {
    TextTableMap table;
    TextTable::parseInto(table, "a = 1\nb = 2\n");
    // "b" is in both texts and takes the later value 3; "a" is only in the first and stays.
    TextTable::parseInto(table, "b = 3\nc = 4\n");
    EXPECT_EQ(table, (TextTableMap{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

TEST(LocalizedStringLookup, BeforeAnyLoadAndAfter) {
    // A key without an entry comes back as its own text, so this needs a table that doesn't hold
    // "btn.confirm" yet.
    EXPECT_EQ(LocalizedString("btn.confirm"), "btn.confirm");
    EXPECT_EQ(LocalizedString(), "");
    // Looks the same as the call without an argument but gets there differently: the empty key has
    // no entry and is returned as itself. Once the empty key has a text, the two calls part.
    EXPECT_EQ(LocalizedString(""), "");

    // Three entries: "btn.confirm" with "OK", "empty" with an empty text, and the empty key with
    // "no key", as the last line starts with the separator.
    TextTable::parseInto(TextTable::mutableEntries(), "btn.confirm = OK\nempty = \n = no key\n");
    EXPECT_EQ(LocalizedString("btn.confirm"), "OK");
    EXPECT_EQ(LocalizedString("BTN.CONFIRM"), "BTN.CONFIRM"); // byte for byte
    EXPECT_EQ(LocalizedString("empty"), "");                  // an empty text, not the key
    EXPECT_EQ(LocalizedString("missing"), "missing");
    EXPECT_EQ(LocalizedString(""), "no key"); // the empty key has a text now
    EXPECT_EQ(LocalizedString(), "");         // no key at all
}

// Adds nothing to the fixture; it gives these tests a suite name together with writeResource() and
// resources().
class TextTableLoad : public DataFixture {};

TEST_F(TextTableLoad, LogsAndAddsOverTwoLoads) {
    writeResource("localized.txt", "a = 1\nb = 2\n");
    // The capture starts before the first load and spans both, so the first two captured lines
    // belong to the first load.
    engine::Log::startCapture();
    TextTable::load();
    // The second file no longer has "a". That "a" is still found afterwards shows that load() adds
    // to the table instead of starting it anew.
    writeResource("localized.txt", "b = 3\n");
    TextTable::load();
    engine::Log::stopCapture();
    EXPECT_EQ(LocalizedString("a"), "1");
    EXPECT_EQ(LocalizedString("b"), "3");
    const auto& lines = engine::Log::captured();
    // Stops the test before the indexing below could run past the end. More than two lines are
    // fine, as the second load is captured too.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "get localized data " + resources() + "/localized.txt");
    EXPECT_EQ(lines[1], "==================parselangtxt=========");
}

TEST_F(TextTableLoad, EmptyFileAddsNothingMissingFileThrows) {
    writeResource("localized.txt", "");
    EXPECT_NO_THROW(TextTable::load());
    // Holds only if nothing was in the shared table before, because load() itself removes no
    // entries.
    EXPECT_TRUE(TextTable::entries().empty());

    std::filesystem::remove(resources() + "/localized.txt");
    // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it must
    // name the file that could not be loaded.
    try {
        TextTable::load();
        // Reached only when load() returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "no error";
    } catch (const engine::TracedError& e) {
        EXPECT_NE(std::string(e.what()).find("localized.txt"), std::string::npos);
    }
}

// Every key that the guides, cards, windows and duration texts look up is in the shipped text table.
TEST(ShippedTextTable, HoldsEveryKeyTheLayerLooksUp) {
    // A list kept by hand: a key newly looked up by the layer is not checked until it is added
    // here. Spelling must match the file byte for byte, "firist" and "necklac" included, and the
    // numbering has gaps, such as no "weaknovice_inlay6". The order is by byte value, which puts
    // "build10" before "build2".
    static const char* const keys[] = {
        "arena_three_days_after",
        "arena_two_days_after",
        "btn.cancel",
        "btn.confirm",
        "function.new.open",
        "novice.firist.battle",
        "novice_army1",
        "novice_army2",
        "novice_army3",
        "novice_army4",
        "novice_army_open",
        "novice_army_open1",
        "novice_army_open2",
        "novice_army_open3",
        "novice_army_open4",
        "novice_army_open5",
        "novice_army_open6_1",
        "novice_auto_fight_open",
        "novice_council1",
        "novice_council2",
        "novice_council3",
        "novice_council4",
        "novice_spell1",
        "novice_spell2",
        "novice_spell3",
        "novice_spell_open",
        "novice_story1",
        "novice_story2",
        "novice_story3",
        "ranklist.label.my.rank",
        "ranklist.label.my.reward",
        "ranklist.label.reward",
        "ranklist.tabs.guild.rank",
        "ranklist.tabs.server.rank",
        "tip.valid_time4",
        "tip.valid_time5",
        "tip.valid_time6",
        "tip.valid_time7",
        "weaknovice_activity1",
        "weaknovice_activity2",
        "weaknovice_activity3",
        "weaknovice_arena1",
        "weaknovice_arena2",
        "weaknovice_arena3",
        "weaknovice_army_character_change1",
        "weaknovice_friend1",
        "weaknovice_friend2",
        "weaknovice_friend3",
        "weaknovice_friend_open",
        "weaknovice_goddess1",
        "weaknovice_goddess2",
        "weaknovice_goddess3",
        "weaknovice_gold_open",
        "weaknovice_gold_open1",
        "weaknovice_gold_open2",
        "weaknovice_gold_open3",
        "weaknovice_guild_open",
        "weaknovice_horoscope1",
        "weaknovice_horoscope2",
        "weaknovice_horoscope3",
        "weaknovice_horoscope4",
        "weaknovice_horoscope5",
        "weaknovice_horoscope_open",
        "weaknovice_inlay1",
        "weaknovice_inlay2",
        "weaknovice_inlay3",
        "weaknovice_inlay4",
        "weaknovice_inlay5",
        "weaknovice_inlay7",
        "weaknovice_make_equip1",
        "weaknovice_make_equip2",
        "weaknovice_make_equip3",
        "weaknovice_make_equip4",
        "weaknovice_make_equip5",
        "weaknovice_make_equip6",
        "weaknovice_make_equip7",
        "weaknovice_make_equip_necklac1",
        "weaknovice_make_equip_necklac2",
        "weaknovice_make_equip_necklac3",
        "weaknovice_make_equip_necklac4",
        "weaknovice_make_equip_necklac5",
        "weaknovice_make_stone1",
        "weaknovice_make_stone2",
        "weaknovice_make_stone3",
        "weaknovice_make_stone4",
        "weaknovice_make_stone5",
        "weaknovice_make_stone6",
        "weaknovice_make_stone7",
        "weaknovice_maze1",
        "weaknovice_maze2",
        "weaknovice_maze3",
        "weaknovice_maze4",
        "weaknovice_mazing_tower1",
        "weaknovice_mazing_tower2",
        "weaknovice_mazing_tower3",
        "weaknovice_mercenary1",
        "weaknovice_mercenary2",
        "weaknovice_mercenary3",
        "weaknovice_mercenary5",
        "weaknovice_mercenary_extend_1",
        "weaknovice_nest",
        "weaknovice_quest_icon1",
        "weaknovice_quest_icon2",
        "weaknovice_reward_hall1",
        "weaknovice_reward_hall2",
        "weaknovice_reward_hall3",
        "weaknovice_reward_hall4",
        "weaknovice_scratch2",
        "weaknovice_scratch_open",
        "weaknovice_slave1",
        "weaknovice_slave2",
        "weaknovice_slave3",
        "weaknovice_soul_open",
        "weaknovice_soul_open1",
        "weaknovice_soul_open2",
        "weaknovice_soul_open3",
        "weaknovice_stamp_open",
        "weaknovice_sweep1",
        "weaknovice_sweep2",
        "weaknovice_sweep3",
        "weaknovice_sweep4",
        "weaknovice_swordsman1",
        "weaknovice_swordsman2",
        "weaknovice_swordsman3",
        "weaknovice_swordsman4",
        "weaknovice_tech_open1",
        "weaknovice_tech_upgrade2",
        "weaknovice_tech_upgrade3",
        "weaknovice_tech_upgrade4",
        "weaknovice_tech_upgrade5",
        "weaknovice_tutorial_open",
        "weaknovice_upgrade_army1",
        "weaknovice_upgrade_army2",
        "weaknovice_upgrade_army3",
        "weaknovice_upgrade_army4",
        "weaknovice_upgrade_army_build1",
        "weaknovice_upgrade_army_build10",
        "weaknovice_upgrade_army_build2",
        "weaknovice_upgrade_army_build3",
        "weaknovice_upgrade_army_build4",
        "weaknovice_upgrade_army_build5",
        "weaknovice_upgrade_army_build6",
        "weaknovice_upgrade_army_build7",
        "weaknovice_upgrade_army_build8",
        "weaknovice_upgrade_army_build9",
        "weaknovice_warehouse1",
        "weaknovice_warehouse2",
        "weaknovice_wash1",
        "weaknovice_wash2",
        "weaknovice_wash3",
        "weaknovice_wash4",
        "weaknovice_wash5",
        "weaknovice_workshop1",
        "weaknovice_workshop2",
        "weaknovice_workshop4",
        "weaknovice_workshop5",
        "weaknovice_workshop6",
        "weaknovice_workshop_open",
    };
    // Binary mode keeps line ends as they are in the file, so the search for carriage returns
    // below sees them on every platform.
    std::ifstream in(std::string(GL_RES_DIR) + "/localized.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    // The parser loses a last line that has no line feed, and with it that line's key.
    EXPECT_EQ(text.back(), '\n') << "the last line must end in a line feed";
    // A carriage return would become the last character of the line's text and be shown with it.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Goes into the table that LocalizedString reads, not into a local map, so that the loop can
    // check the lookup as well.
    TextTable::parseInto(TextTable::mutableEntries(), text);
    for (const char* key : keys) {
        // The entry is checked by itself because LocalizedString returns the key when there is no
        // entry, and that is not empty either. The next check then rules out an entry with an
        // empty text.
        EXPECT_TRUE(TextTable::entries().count(key)) << key;
        EXPECT_FALSE(LocalizedString(key).empty()) << key;
    }
    // Every line of the file is an accepted line.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), TextTable::entries().size());
}

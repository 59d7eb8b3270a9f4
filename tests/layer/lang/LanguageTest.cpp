// Language tables: the set-up, the key sets of the three tables, exact English texts, and lookups of keys a
// table lacks.
#include "lang/Language.h"
#include "shared/StringUtils.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the key names of one section and drops their texts, so two tables can be compared by
// what they define. A section the table lacks gives an empty set instead of an error, so a size or
// equality check reports it as a plain difference.
std::set<std::string> keysOf(const LangSections& t, const std::string& section) {
    std::set<std::string> keys;
    if (auto it = t.find(section); it != t.end()) {
        for (const auto& [k, v] : it->second) {
            keys.insert(k);
        }
    }
    return keys;
}

// Every key any window reads (all but windowTitle, monsterRewardTip, open_time and anonymous).
const std::pair<const char*, const char*> kReadKeys[] = {
    {"gve", "attack"},
    {"gve", "refreshTime"},
    {"gve", "reward"},
    {"gve", "settleTime"},
    {"gve", "hasPass"},
    {"gve", "open"},
    {"gve", "damageRanking"},
    {"gve", "remainAttempt"},
    {"gve", "buy_count"},
    {"gve", "select_error"},
    {"gve", "require_guild_level"},
    {"gve", "require_pass_preGve"},
    {"gve", "attack_tomorrow"},
    {"gve", "open_box_error"},
    {"gve", "attack_error"},
    {"gve", "buy_count_error"},
    {"gve", "box_close_time"},
    {"gve", "battle_rating"},
    {"gve", "get_reward_error"},
    {"gve", "select_map_tip"},
    {"gve", "attack_tip"},
    {"gve", "chest_title"},
    {"gve", "get_chest_success"},
    {"gve", "get_chest_fail"},
    {"gve", "buy_count_success"},
    {"gve", "attack_error1"},
    {"gve", "to_the_shop"},
    {"gve", "rank_title"},
    {"gve", "highest_damage"},
    {"gve", "my_highest_damage"},
    {"gve", "no_ranking_info"},
    {"chargeRank", "is_anonymous"},
    {"chargeRank", "my_charge_number"},
    {"chargeRank", "help_btn"},
    {"chargeRank", "title"},
    {"chargeRank", "left_time"},
    {"chargeRank", "reward_limit_remark"},
    {"help", "charge_rank"},
    {"help", "title"},
    {"help", "confirm"},
};

} // namespace

// The first two checks need a process in which no language was set yet. The selected id and gLang
// are shared by all tests here and nothing resets them, so this test has to run ahead of those
// that select a language.
TEST(Localization, DefaultSetupLoadsEnglishWithEveryReadKey) {
    EXPECT_EQ(Localization::lang(), 0);
    EXPECT_EQ(gLang["gve"]["attack"], "attack"); // nothing loaded yet: the key comes back
    Localization::setup();
    EXPECT_EQ(Localization::lang(), Localization::LANG_EN);
    for (const auto& [section, key] : kReadKeys) {
        // has() is asked because operator[] answers a missing key with the key itself, which would
        // look like a text.
        EXPECT_TRUE(gLang.has(section, key)) << section << "." << key;
    }
    EXPECT_EQ(gLang.sections().size(), 3u);
    // The 31 keys of this section in kReadKeys plus windowTitle and monsterRewardTip; chargeRank
    // below is 6 read keys plus open_time and anonymous.
    EXPECT_EQ(keysOf(Localization::englishTable(), "gve").size(), 33u);
    EXPECT_EQ(keysOf(Localization::englishTable(), "chargeRank").size(), 8u);
    EXPECT_EQ(keysOf(Localization::englishTable(), "help").size(), 3u);
}

// The comparisons are exact, so the space at the end of some texts is part of what is checked.
TEST(Localization, EnglishTextsAsWritten) {
    selectLanguage("en");
    EXPECT_EQ(gLang["gve"]["select_error"], "Only the Guild Master is able to set the targets. ");
    EXPECT_EQ(gLang["gve"]["get_chest_fail"], "Failed to claim the Chest! ");
    EXPECT_EQ(gLang["chargeRank"]["left_time"], "Left Time: ");
    EXPECT_EQ(gLang["gve"]["get_chest_success"], "You calimed the Chest!");
    EXPECT_EQ(gLang["gve"]["box_close_time"], "Remaining Time:{p1}");
    EXPECT_EQ(gLang["chargeRank"]["help_btn"], "?Guide");
    // The arguments fill the text in order: 15 becomes the honor won, 80 the wealth added.
    EXPECT_EQ(StringUtils::format(gLang["gve"]["attack_tip"], 15, 80),
              "You can win 15 Guild Honor after you attack. Your Guild Wealth will be increased by 80 after you "
              "defeat all enemies.");
    const std::string help = gLang["help"]["charge_rank"];
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(help.rfind("{text[fc:255,255,255][fs:18]}    1. The three players", 0), 0u);
    // The points of the help text are parted by real line breaks, not by a backslash and an n.
    EXPECT_NE(help.find("Rankings.\n2. The TOP 3"), std::string::npos);
    EXPECT_NE(help.find("by mail.\n3. The Recharge"), std::string::npos);
    const std::string tail = "there could be a delay in the update.{/text}";
    EXPECT_EQ(help.substr(help.size() - tail.size()), tail);
}

TEST(Localization, ChineseAndGermanKeySets) {
    const auto en = keysOf(Localization::englishTable(), "gve");
    // The expected set is derived from the English one: 33 keys less 3 leaves 30. A key added to
    // English alone therefore fails here.
    auto cn = en;
    for (const char* k : {"rank_title", "highest_damage", "my_highest_damage"}) {
        cn.erase(k);
    }
    EXPECT_EQ(keysOf(Localization::chineseTable(), "gve"), cn);
    EXPECT_EQ(
        keysOf(Localization::chineseTable(), "chargeRank"),
        (std::set<std::string>{"open_time", "is_anonymous", "anonymous", "my_charge_number", "help_btn", "title"}));
    EXPECT_EQ(keysOf(Localization::chineseTable(), "help"), keysOf(Localization::englishTable(), "help"));
    EXPECT_EQ(keysOf(Localization::germanTable(), "gve"), en);
    EXPECT_EQ(keysOf(Localization::germanTable(), "chargeRank"),
              (std::set<std::string>{"open_time", "is_anonymous", "anonymous", "my_charge_number"}));
    EXPECT_FALSE(Localization::germanTable().count("help"));
    EXPECT_EQ(Localization::germanTable().at("gve").at("reward"), "Rewards");
    // The German chargeRank texts equal the Chinese ones; its four keys are among the six checked
    // above, so at() finds each.
    for (const auto& [key, text] : Localization::germanTable().at("chargeRank")) {
        EXPECT_EQ(text, Localization::chineseTable().at("chargeRank").at(key)) << key;
    }
    // Same placeholders as the English texts.
    for (const auto* table : {&Localization::chineseTable(), &Localization::germanTable()}) {
        for (const auto& [key, text] : table->at("gve")) {
            // Both key sets were compared with English above; a key unknown to English would make
            // at() throw.
            const std::string& eng = Localization::englishTable().at("gve").at(key);
            for (const char* p : {"{p1}", "{p2}"}) {
                // Only the presence of a placeholder is compared, not its place or how often it
                // occurs.
                EXPECT_EQ(text.find(p) != std::string::npos, eng.find(p) != std::string::npos) << key << p;
            }
        }
    }
}

// The steps build on each other, as each selection replaces the language left by the one before.
TEST(Localization, SelectionByCodeAndMissingKeys) {
    selectLanguage("DE");
    EXPECT_EQ(Localization::lang(), Localization::LANG_DE);
    EXPECT_EQ(gLang["help"]["title"], "title");               // no help section: the key
    EXPECT_EQ(gLang["chargeRank"]["left_time"], "left_time"); // missing key: the key
    EXPECT_FALSE(gLang.has("help", "title"));
    selectLanguage("cn");
    EXPECT_EQ(Localization::lang(), Localization::LANG_CN);
    // A key the Chinese table lacks comes back as the key; the English text is not used in its
    // place.
    EXPECT_EQ(gLang["gve"]["rank_title"], "rank_title");
    EXPECT_EQ(gLang["help"]["confirm"], "Confirm");
    // An unknown code selects English, unlike the unknown id below.
    selectLanguage("xx");
    EXPECT_EQ(Localization::lang(), Localization::LANG_EN);
    // An id without a table loads nothing: the table in use stays.
    Localization::setLanguageSetting(9);
    Localization::setup();
    EXPECT_EQ(Localization::lang(), 9);
    // The capital letter tells the English text from the key "attack", which an empty table would
    // return.
    EXPECT_EQ(gLang["gve"]["attack"], "Attack");
}

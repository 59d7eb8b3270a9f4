// Language tables of the windows (`gLang`: section -> key -> text) and the language selection made at
// start-up.
#pragma once

#include <map>
#include <string>
#include <string_view>

using LangSection = std::map<std::string, std::string, std::less<>>;
using LangSections = std::map<std::string, LangSection, std::less<>>;

// Read-only view of the table in use. A key or section that the table lacks reads as the key itself.
class LangTable {
public:
    class SectionView {
    public:
        std::string operator[](std::string_view key) const;
        bool has(std::string_view key) const;
        const LangSection* section() const { return section_; }

    private:
        friend class LangTable;
        explicit SectionView(const LangSection* s) : section_(s) {}
        const LangSection* section_;
    };

    SectionView operator[](std::string_view section) const;
    std::string get(std::string_view section, std::string_view key) const { return (*this)[section][key]; }
    bool has(std::string_view section, std::string_view key) const { return (*this)[section].has(key); }
    const LangSections& sections() const { return sections_; }

private:
    friend class Localization;
    LangSections sections_;
};

extern const LangTable& gLang;

class Localization {
public:
    static constexpr int LANG_CN = 1;
    static constexpr int LANG_EN = 2;
    static constexpr int LANG_DE = 3;

    // The language set-up: stores the language setting in `lang` and loads that language's table,
    // which replaces `gLang` whole. An id without a table loads nothing.
    static void setup();

    // Id of the language in use (0 before setup).
    static int lang();

    // The language setting that `setup` uses; English by default.
    static void setLanguageSetting(int id);
    static int languageSetting();

    // The three tables as written.
    static const LangSections& chineseTable();
    static const LangSections& englishTable();
    static const LangSections& germanTable();
};

// Start-up: picks the language by code ("en", "cn" or "zh", "de"; case ignored) and runs the set-up.
// An unknown code is logged and selects English.
void selectLanguage(const std::string& code);

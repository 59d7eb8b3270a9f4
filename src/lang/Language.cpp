// Language selection and the lookup in the selected language table.
#include "lang/Language.h"

#include "engine/Log.h"

#include <algorithm>
#include <cctype>

namespace {

// The one table behind `gLang`, empty until setup() assigns its sections. Built on first use, it
// is ready even for callers that run during static initialisation.
LangTable& table() {
    static LangTable t;
    return t;
}

// Kept apart from the setting: a changed setting takes effect only at the next setup().
int& langInUse() {
    static int id = 0;
    return id;
}

int& setting() {
    static int id = Localization::LANG_EN;
    return id;
}

} // namespace

const LangTable& gLang = table();

std::string LangTable::SectionView::operator[](std::string_view key) const {
    if (section_) {
        if (auto it = section_->find(key); it != section_->end()) {
            return it->second;
        }
    }
    return std::string(key);
}

bool LangTable::SectionView::has(std::string_view key) const {
    return section_ && section_->find(key) != section_->end();
}

// The view points into the table, so it must not be kept across a setup(), which replaces the
// sections.
LangTable::SectionView LangTable::operator[](std::string_view section) const {
    auto it = sections_.find(section);
    return SectionView(it == sections_.end() ? nullptr : &it->second);
}

void Localization::setup() {
    langInUse() = setting();
    switch (langInUse()) {
    case LANG_CN: table().sections_ = chineseTable(); break;
    case LANG_EN: table().sections_ = englishTable(); break;
    case LANG_DE: table().sections_ = germanTable(); break;
    // lang() reports the unknown id from here on, while the texts loaded before stay in use.
    default: break;
    }
}

int Localization::lang() { return langInUse(); }

void Localization::setLanguageSetting(int id) { setting() = id; }

int Localization::languageSetting() { return setting(); }

void selectLanguage(const std::string& code) {
    std::string c = code;
    // Goes through unsigned char because tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    int id = Localization::LANG_EN;
    if (c == "cn" || c == "zh" || c == "zh-cn" || c == "zh_cn") {
        id = Localization::LANG_CN;
    } else if (c == "de") {
        id = Localization::LANG_DE;
    } else if (c != "en") {
        engine::Log::info("unknown language code, using English: " + code);
    }
    // The setting has to come first, since setup() reads it.
    Localization::setLanguageSetting(id);
    Localization::setup();
}

// Text table: reads "localized.txt" and looks texts up by key.
#include "dal/TextTable.h"

#include "dal/LocalizedString.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

// Fills one process-wide map from key and text lines and answers lookups from it. Loading merges
// into the map without clearing it, so a key absent from a newer text keeps its old value. Lookups
// do not load the file themselves; before load() they give back the key.
void TextTable::parseInto(TextTableMap& table, std::string_view text) {
    static constexpr std::string_view sep = " = ";
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            break; // bytes after the last line feed are no line
        }
        const std::string_view line = text.substr(start, lf - start);
        start = lf + 1;
        // The marker counts anywhere in the line, so a text containing a web address with "//" is
        // dropped too.
        if (line.find("//") != std::string_view::npos) {
            continue;
        }
        // Only the first separator splits: "a = b = c" gives key "a" and text "b = c".
        const size_t at = line.find(sep);
        if (at == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, at);
        const std::string_view value = line.substr(at + sep.size());
        if (auto it = table.find(key); it != table.end()) {
            // For a key that occurs twice, the later line wins.
            it->second.assign(value);
        } else {
            table.emplace(std::string(key), std::string(value));
        }
    }
}

TextTableMap& TextTable::mutableEntries() {
    static TextTableMap map;
    return map;
}

const TextTableMap& TextTable::entries() { return mutableEntries(); }

void TextTable::load() {
    auto* files = engine::FileUtils::getInstance();
    engine::Log::info(std::string("get localized data ") + files->fullPathForFilename(kPath));
    const std::optional<std::string> text = files->getStringFromFile(kPath);
    // Thrown before any parsing, so the entries loaded earlier stay.
    if (!text) {
        throw engine::TracedError("read localized.txt fail: the file gives no text");
    }
    engine::Log::info("==================parselangtxt=========");
    parseInto(mutableEntries(), *text);
}

std::string LocalizedString(std::string_view key) {
    const auto& map = TextTable::entries();
    if (auto it = map.find(key); it != map.end()) {
        return it->second;
    }
    return std::string(key);
}

std::string LocalizedString() { return std::string(); }

// Text table "localized.txt": "key = text" lines, read at every start of the template loader; entries are
// added or replaced, never removed.
#pragma once

#include <map>
#include <string>
#include <string_view>

using TextTableMap = std::map<std::string, std::string, std::less<>>;

class TextTable {
public:
    static constexpr const char* kPath = "localized.txt";

    // Adds every accepted line of `text` to `table`. A line ends at and includes a line feed (bytes after
    // the last one form no line); a line holding "//" or lacking " = " is passed over; the key is every
    // byte before the first " = " and the text every byte after it up to the line feed, both untrimmed.
    static void parseInto(TextTableMap& table, std::string_view text);

    // Reads kPath through the file utilities into the table. Throws when the file gives no text at all.
    static void load();

    static const TextTableMap& entries();
    static TextTableMap& mutableEntries();
};

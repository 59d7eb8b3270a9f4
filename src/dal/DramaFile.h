// Dialogue file "config/drama.xml": the dialogues that the forced tutorial plays, read at every start of
// the template loader. The list read last is the guide state's dialogue list (`dramas` of `Novice`).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DramaLine {
    int direction = 0;                   // 0 left, anything else right
    std::optional<std::string> icon;     // portrait name; "0" is the player's own portrait
    bool reverse = false;                // portrait mirrored
    std::optional<std::string> roleName; // speaker; "0" is the player's nickname
    std::optional<std::string> txt;
};

struct Drama {
    int dramaId = 0;
    std::vector<DramaLine> txt; // lines in file order
};

class DramaFile {
public:
    static constexpr const char* kPath = "config/drama.xml";

    // Parses a dialogue document; a document that does not parse gives an empty list.
    static std::vector<Drama> parse(std::string_view xml);

    // Reads kPath through the file utilities and replaces the current list (empty when the file is
    // missing or not well-formed). No error is raised.
    static void load();

    // The list of the last load, in file order (empty before the first load).
    static const std::vector<Drama>& dramas();
    static void setDramas(std::vector<Drama> list);
};

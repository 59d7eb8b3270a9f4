// Area list: fetches the game areas (groups, areas, front-server addresses) over HTTP from the hub site,
// keeps the last list that parsed, remembers the two most recently selected areas in the user defaults
// ("recentArea1", "recentArea2") and announces a selection.
#pragma once

#include "shared/Event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Front-server address of an area; display data only, never connected to by the layer.
struct FrontServerAddress {
    std::optional<std::string> ip;
    int port = 0;
};

struct AreaInfo {
    int id = 0;
    std::optional<std::string> name; // attribute "n"
    std::optional<std::string> flag;
    std::vector<FrontServerAddress> fs;
};

struct AreaGroup {
    int id = 0;
    std::optional<std::string> name;
    int sort = 0; // stored; the list keeps document order
    std::vector<AreaInfo> areas;
};

class ServerListLoader {
public:
    static constexpr const char* kPath = "/serverlist.php";
    static constexpr const char* kRecentArea1 = "recentArea1";
    static constexpr const char* kRecentArea2 = "recentArea2";

    // Starts a GET of the chosen hub site's address followed by "/serverlist.php". A response with ready
    // state 4 and status 200..206 is parsed; anything else is ignored and the held list stays.
    static void reload();
    // Records the area as the latest selection and fires evtSelectArea with it.
    static void selectArea(const AreaInfo& area);
    // The areas of "recentArea1" then "recentArea2" that the held list contains (zero to two).
    static std::vector<AreaInfo> getRecentAreas();
    // The first area with that id, groups and areas in list order.
    static std::optional<AreaInfo> getAreaInfoById(int id);

    // Parses a response text and, on success, replaces the held groups, fires evtUpdate and logs
    // "load arealist success". A document that is not well-formed logs the parse error and changes nothing.
    static void parseAreaList(std::string_view text);
    // The document shape alone: the groups, or none when the text is not well-formed XML (with the parser's
    // error name and text in *errorName / *errorText when given).
    static std::optional<std::vector<AreaGroup>> parse(std::string_view text, std::string* errorName = nullptr,
                                                       std::string* errorText = nullptr);
    // Index of the hub site asked: the first one whose priority is below that of every site before it; none
    // when the configuration lists no site.
    static std::optional<size_t> chooseHub();

    static inline std::vector<AreaGroup> groups;
    static inline std::optional<int> selectAreaId;

    static inline Event<std::vector<AreaGroup>> evtUpdate;
    static inline Event<AreaInfo> evtSelectArea;
};

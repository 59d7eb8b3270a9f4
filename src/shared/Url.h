// Path joining and query strings.
#pragma once

#include <map>
#include <string>
#include <string_view>

class Url {
public:
    // Inserts "/" between the two only when the first does not end with one and the second does not
    // begin with one; an empty path counts as having no slash.
    static std::string joinPath(std::string_view first, std::string_view second);
    // address + "?" + name=value pairs (each URL-encoded) joined with "&".
    static std::string buildQueryString(std::string_view address, const std::map<std::string, std::string>& params);
    // Percent-encoding of every byte outside the unreserved set (letters, digits, "-", ".", "_", "~").
    static std::string encode(std::string_view text);
};

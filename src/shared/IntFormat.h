// A printf-like filler for texts that come from resource files: only integer conversions are filled, so
// such a text never reaches the C library's printf family.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class IntFormat {
public:
    // Fills "%d" and "%i" (optionally with the flags "-", "0", "+", " " and a width up to 3 digits) with the
    // values in order, a missing value reading 0, and "%%" with "%". Anything else, other conversions
    // included, is copied as it stands.
    static std::string fill(std::string_view pattern, std::initializer_list<long long> values);
};

// Fills the integer conversions of a text pattern; anything else is copied as it stands.
#include "shared/IntFormat.h"

#include <cstdlib>

// Copies the pattern from left to right and replaces each integer conversion with the next value,
// laid out by its flags and width. A conversion is parsed with a second index, and the main one
// moves past it only once the whole conversion is accepted. Surplus values are ignored.
std::string IntFormat::fill(std::string_view pattern, std::initializer_list<long long> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    auto next = values.begin();
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Try "%" flags width ("d" | "i").
        size_t j = i + 1;
        bool left = false, zero = false, plus = false, space = false;
        // A leading zero is taken here as a flag, so "%05d" gives zero padding and width 5.
        while (j < pattern.size()) {
            const char f = pattern[j];
            if (f == '-') left = true;
            else if (f == '0') zero = true;
            else if (f == '+') plus = true;
            else if (f == ' ') space = true;
            else break;
            ++j;
        }
        size_t width = 0;
        size_t digits = 0;
        // A fourth digit is read only to detect a width that is too long: "%1234d" stays text.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && digits < 4) {
            width = width * 10 + static_cast<size_t>(pattern[j] - '0');
            ++j;
            ++digits;
        }
        if (digits > 3 || j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) {
            // Only the "%" is copied and no value is used up; the following characters are scanned
            // again as ordinary text.
            out += pattern[i++]; // not a conversion we fill: the "%" is plain text
            continue;
        }
        long long v = 0;
        if (next != values.end()) {
            v = *next++;
        }
        std::string num;
        const bool negative = v < 0;
        // Magnitude without overflow at LLONG_MIN.
        unsigned long long mag =
            negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        num = std::to_string(mag);
        std::string sign = negative ? "-" : plus ? "+" : space ? " " : "";
        std::string body;
        // The sign counts towards the width, and "-" wins over "0". For 42, "%+05d" gives "+0042"
        // and "%5d" gives three spaces before the number.
        if (sign.size() + num.size() >= width) {
            body = sign + num;
        } else if (left) {
            body = sign + num + std::string(width - sign.size() - num.size(), ' ');
        } else if (zero) {
            body = sign + std::string(width - sign.size() - num.size(), '0') + num;
        } else {
            body = std::string(width - sign.size() - num.size(), ' ') + sign + num;
        }
        out += body;
        i = j + 1;
    }
    return out;
}

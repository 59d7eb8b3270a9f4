// Text helpers: list splitting, positional placeholders, the ellipsis cut and the clock text.
#include "shared/StringUtils.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace {

// These helpers work on raw bytes and use only ASCII classes, so results do not depend on the
// locale. Splitting and placeholder filling each walk the input once by index, with FormatArg
// turning each used value into text. The ellipsis cut first groups bytes into UTF-8 characters and
// then adds up their widths through a replaceable measuring function, the one piece of shared
// state. With no function set, it falls back to measuring an engine label.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

StringUtils::Measure& measureFn() {
    static StringUtils::Measure fn;
    return fn;
}

// Pads single digits only; a longer number such as 100 hours passes through unchanged.
std::string twoDigits(long long v) {
    std::string s = std::to_string(v);
    return s.size() == 1 ? "0" + s : s;
}

} // namespace

// Defined beside the engine's label code (StringUtilsMeasure.cpp).
float defaultSystemFontWidth(const std::string& text, const std::string& fontName, float fontSize);

std::string FormatArg::toText() const {
    if (const auto* s = std::get_if<std::string>(&value_)) {
        return *s;
    }
    if (const auto* i = std::get_if<long long>(&value_)) {
        return std::to_string(*i);
    }
    const double d = std::get<double>(value_);
    // The bound lies just below the largest long long, which keeps the cast defined. A whole
    // double such as 3.0 prints as "3", like an integer argument would. NaN and infinity fail
    // isfinite and go on to to_chars.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18) {
        return std::to_string(static_cast<long long>(d));
    }
    // Whole numbers beyond the integer range are written out in full, never in exponent form.
    char buf[400];
    // The largest finite double has 309 digits, so fixed form fits the buffer with its sign.
    // Fractions use the shortest text that reads back as the same value, so 0.1 stays "0.1".
    const bool whole = std::isfinite(d) && d == std::trunc(d);
    auto res = whole ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                     : std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

// runStart marks where the current candidate entry begins. For "ab, c d;e,f" the first comma
// yields "ab", the semicolon throws away " c d", the second comma yields "e", and "f" is dropped
// because no separator follows it.
std::vector<std::string> StringUtils::split(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The separator is tested before the character classes, so a letter or a space can serve
        // as separator too.
        if (text[i] == separator) {
            size_t b = runStart;
            size_t e = i;
            while (b < e && !isAsciiAlnum(static_cast<unsigned char>(text[b]))) {
                ++b;
            }
            while (e > b && !isAsciiAlnum(static_cast<unsigned char>(text[e - 1]))) {
                --e;
            }
            // A blank run adds nothing, so "a,,b," gives two entries and an entry's index need not
            // match its field number in the text.
            if (b < e) {
                out.emplace_back(text.substr(b, e - b));
            }
            runStart = i + 1;
        } else if (!isAsciiAlnum(c) && !isAsciiSpace(c)) {
            // Bytes of non-ASCII characters land here as well and restart the run, as does a minus
            // sign: "-5," yields "5".
            runStart = i + 1;
        }
    }
    return out;
}

std::string StringUtils::format(std::string_view pattern, std::initializer_list<FormatArg> values) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        // At least one digit must follow "{p"; otherwise the brace is copied like any other
        // character and "{p}" stays as it is.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] == 'p' && isDigit(pattern[i + 2])) {
            size_t j = i + 2;
            while (j < pattern.size() && isDigit(pattern[j])) {
                ++j;
            }
            if (j < pattern.size() && pattern[j] == '}') {
                // Positions beyond the values (or too long to count) give the empty text.
                size_t pos = 0;
                bool inRange = true;
                for (size_t k = i + 2; k < j; ++k) {
                    pos = pos * 10 + static_cast<size_t>(pattern[k] - '0');
                    // Checking after each digit keeps pos no larger than the value count before
                    // the next multiplication, so a long run of digits cannot overflow it.
                    if (pos > values.size()) {
                        inRange = false;
                        break;
                    }
                }
                // "{p0}" is consumed but adds nothing, since positions start at 1.
                if (inRange && pos >= 1) {
                    out += (values.begin() + (pos - 1))->toText();
                }
                // Scanning resumes in the pattern after the closing brace. Inserted text is never
                // scanned again, so a value containing "{p1}" appears literally.
                i = j + 1;
                continue;
            }
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

void StringUtils::setMeasure(Measure measure) { measureFn() = std::move(measure); }

// Widths are summed character by character with the ellipsis counted from the start. With width
// 100, an ellipsis of 12 and characters of 20, four characters reach 92 and a fifth would reach
// 112, so a longer text keeps four and gains "...", while a four-character text returns whole.
std::string StringUtils::lineBreakByEllipsis(std::string_view text, float width, const std::string& fontName,
                                             float fontSize) {
    auto measure = [&](const std::string& s) {
        return measureFn() ? measureFn()(s, fontName, fontSize) : defaultSystemFontWidth(s, fontName, fontSize);
    };
    // Whole UTF-8 characters; bytes that cannot lead one are dropped.
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xC1 and those above 0xF4 never begin a valid UTF-8 character.
        const bool lead = b <= 0x7F || (b >= 0xC2 && b <= 0xF4);
        if (!lead) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) {
            ++j;
        }
        chars.emplace_back(text.substr(i, j - i));
        i = j;
    }
    const std::string ellipsis = "...";
    const float ellipsisWidth = measure(ellipsis);
    // This test comes before the text is looked at, so even an empty text gives "..." when the
    // width is this small.
    if (width <= ellipsisWidth) {
        return ellipsis;
    }
    float total = ellipsisWidth;
    std::string result;
    for (const auto& ch : chars) {
        total += measure(ch);
        // Reaching the width exactly already counts as not fitting.
        if (total >= width) {
            return result + ellipsis;
        }
        result += ch;
    }
    return result;
}

std::string StringUtils::formatTime(long long seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

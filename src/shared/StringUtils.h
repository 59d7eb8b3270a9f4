// Text helpers shared by the layer: list splitting, positional placeholders ("{p1}"), the ellipsis cut to a
// pixel width and a clock text.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One value given to StringUtils::format: a text or a number.
class FormatArg {
public:
    FormatArg(std::string_view s) : value_(std::string(s)) {}
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(const char* s) : value_(std::string(s ? s : "")) {}
    FormatArg(double d) : value_(d) {}
    FormatArg(float f) : value_(static_cast<double>(f)) {}
    template <typename I>
    requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)&&(!std::is_same_v<I, char>)FormatArg(I i)
        : value_(static_cast<long long>(i)) {}

    std::string toText() const;

private:
    std::variant<std::string, long long, double> value_;
};

class StringUtils {
public:
    // Entries of `text` cut at `separator`: for each separator, the run of ASCII letters, digits and white
    // space right before it, trimmed of white space, when it holds a letter or digit. Any other character
    // cuts the run, and text after the last separator is no entry.
    static std::vector<std::string> split(std::string_view text, char separator = ',');

    // Replaces each "{pN}" (N one or more decimal digits, counting from 1) with the N-th value as text;
    // everything else is copied. A position without a value gives the empty text.
    static std::string format(std::string_view pattern, std::initializer_list<FormatArg> values);
    template <typename... Args> static std::string format(std::string_view pattern, const Args&... values) {
        return format(pattern, {FormatArg(values)...});
    }

    // Width in pixels of `text` drawn as a system-font label of the given font and size.
    using Measure = std::function<float(const std::string& text, const std::string& fontName, float fontSize)>;
    // Replaces the measuring function (the default measures an engine system-font label).
    static void setMeasure(Measure measure);

    // `text`, or its longest head of whole UTF-8 characters that fits `width` together with "...",
    // followed by "...". Bytes that cannot lead a character are dropped.
    static std::string lineBreakByEllipsis(std::string_view text, float width, const std::string& fontName,
                                           float fontSize);

    // "h:mm:ss" with each part at least two digits; hours may run longer.
    static std::string formatTime(long long seconds);
};

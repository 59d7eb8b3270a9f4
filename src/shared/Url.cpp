// Path joining and query strings.
#include "shared/Url.h"

// Builds addresses as plain strings: paths are joined with a slash where neither side has one, and
// parameters are appended as an encoded query. Only parameter names and values are encoded; paths
// and the address are copied as given, so the caller supplies them in their final form.
std::string Url::joinPath(std::string_view first, std::string_view second) {
    const bool firstSlash = !first.empty() && first.back() == '/';
    const bool secondSlash = !second.empty() && second.front() == '/';
    std::string out(first);
    if (!firstSlash && !secondSlash) {
        out += '/';
    }
    out += second;
    return out;
}

std::string Url::encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // The unsigned cast keeps both hex indexes within 0 to 15 for bytes from 0x80 up. Each
        // UTF-8 byte is escaped separately, so "é" becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string Url::buildQueryString(std::string_view address, const std::map<std::string, std::string>& params) {
    std::string out(address);
    out += '?';
    bool first = true;
    // The map iterates in name order, so equal parameters give the same string.
    for (const auto& [name, value] : params) {
        if (!first) {
            out += '&';
        }
        first = false;
        out += encode(name) + "=" + encode(value);
    }
    return out;
}

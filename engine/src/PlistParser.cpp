// Property-list reading with tinyxml2; every structural fault becomes an EngineError.
#include "engine/PlistParser.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace engine {

namespace {

// Turns property-list XML into a tree of PlistValue nodes and converts those nodes to plain C++
// types on request. parseFile loads the bytes for parse, which builds the XML document, unwraps an
// optional plist root and lets Reader walk the elements, with value and dict calling each other.
// Faults found while reading throw an EngineError that names the source. The accessors instead
// give the caller's fallback, or a shared empty container, when a value does not convert.
constexpr int kMaxDepth = 256;

// Null text, which tinyxml2 returns for an empty element, counts as an empty string. Text made of
// blanks alone also comes back empty, and both number parsers reject that.
std::string trim(const char* text) {
    std::string s = text ? text : "";
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool parseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // The whole string must be consumed: "12px" leaves p short of e and is rejected. A number
    // beyond int64_t sets ec and fails too.
    return ec == std::errc() && p == e;
}

bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod accepts "inf" and "nan", hence isfinite; the end check rejects trailing text such as
    // "1.5x".
    return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    [[noreturn]] void fail(const tinyxml2::XMLElement* at, const std::string& what) const {
        std::string msg = "plist " + source_ + ": " + what;
        if (at) msg += " (line " + std::to_string(at->GetLineNum()) + ")";
        throw EngineError(msg);
    }

    PlistValue value(const tinyxml2::XMLElement* el, int depth) {
        // The top value has depth 0 and each enclosing array or dict adds one, so depth 256 is
        // still read and 257 throws. This bounds the recursion between value and dict.
        if (depth > kMaxDepth) fail(el, "nesting too deep");
        const char* tag = el->Name();
        if (std::strcmp(tag, "dict") == 0) return dict(el, depth);
        if (std::strcmp(tag, "array") == 0) {
            PlistValue::Array arr;
            for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) arr.push_back(value(c, depth + 1));
            return PlistValue(std::move(arr));
        }
        if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 || std::strcmp(tag, "data") == 0) {
            // GetText gives just the text that comes first, so a nested element would otherwise be
            // dropped silently. Dates and data stay as raw text, neither trimmed nor decoded.
            if (el->FirstChildElement()) fail(el, std::string("<") + tag + "> holds an element");
            const char* t = el->GetText();
            return PlistValue(std::string(t ? t : ""));
        }
        if (std::strcmp(tag, "integer") == 0) {
            int64_t i = 0;
            std::string text = trim(el->GetText());
            if (!parseInteger(text, i)) fail(el, "bad integer \"" + text + "\"");
            return PlistValue(i);
        }
        if (std::strcmp(tag, "real") == 0) {
            double d = 0;
            std::string text = trim(el->GetText());
            if (!parseReal(text, d)) fail(el, "bad real \"" + text + "\"");
            return PlistValue(d);
        }
        if (std::strcmp(tag, "true") == 0) return PlistValue(true);
        if (std::strcmp(tag, "false") == 0) return PlistValue(false);
        if (std::strcmp(tag, "key") == 0) fail(el, "<key> outside a dict");
        fail(el, std::string("unknown element <") + tag + ">");
    }

    // Reads children in pairs, a key and then its value, which is parsed one level deeper. Pairs
    // keep document order and duplicate keys are all stored; PlistValue::find decides which one
    // counts. An empty key element yields an empty key.
    PlistValue dict(const tinyxml2::XMLElement* el, int depth) {
        PlistValue::Dict d;
        for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0)
                fail(c, std::string("expected <key> in dict, found <") + c->Name() + ">");
            const char* k = c->GetText();
            auto* v = c->NextSiblingElement();
            if (!v) fail(c, std::string("key \"") + (k ? k : "") + "\" has no value");
            if (std::strcmp(v->Name(), "key") == 0) fail(v, std::string("key \"") + (k ? k : "") + "\" has no value");
            d.emplace_back(k ? k : "", value(v, depth + 1));
            // Moves onto the value so that the loop's own step lands on the next key.
            c = v;
        }
        return PlistValue(std::move(d));
    }

private:
    const std::string& source_;
};

// asArray and asDict return references, so a value of another type needs an empty container that
// outlives the call.
const PlistValue::Array kEmptyArray;
const PlistValue::Dict kEmptyDict;

} // namespace

std::string PlistValue::asString(const std::string& fallback) const {
    switch (type()) {
    case Type::String: return std::get<std::string>(v_);
    case Type::Integer: return std::to_string(std::get<int64_t>(v_));
    case Type::Real: {
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
        return ec == std::errc() ? std::string(buf, p) : fallback;
    }
    case Type::Boolean: return std::get<bool>(v_) ? "true" : "false";
    default: return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (type()) {
    case Type::Integer: return double(std::get<int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::String: {
        double d = 0;
        return parseReal(trim(std::get<std::string>(v_).c_str()), d) ? d : fallback;
    }
    default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    switch (type()) {
    case Type::Integer: return std::get<int64_t>(v_);
    case Type::Real: {
        double d = std::get<double>(v_);
        // Converting a double outside the int64_t range is undefined, so the bounds sit just
        // inside 2^63, about 9.223e18. The negated test also sends NaN to the fallback. What
        // passes is truncated toward zero: -3.9 gives -3.
        if (!(d > -9.2e18 && d < 9.2e18)) return fallback;
        return int64_t(d);
    }
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::String: {
        std::string s = trim(std::get<std::string>(v_).c_str());
        int64_t i = 0;
        // The integer parse goes first because a double holds 53 significant bits:
        // "9007199254740993" stays exact here but would change as a real. Text such as "2.7" takes
        // the second route and gives 2.
        if (parseInteger(s, i)) return i;
        double d = 0;
        if (parseReal(s, d) && d > -9.2e18 && d < 9.2e18) return int64_t(d);
        return fallback;
    }
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type()) {
    case Type::Boolean: return std::get<bool>(v_);
    case Type::Integer: return std::get<int64_t>(v_) != 0;
    case Type::Real: return std::get<double>(v_) != 0;
    case Type::String: {
        // Strings are compared exactly, without trimming or case folding, so "yes" or "2" gives
        // the fallback although the integer 2 counts as true.
        const auto& s = std::get<std::string>(v_);
        if (s == "true" || s == "YES" || s == "1") return true;
        if (s == "false" || s == "NO" || s == "0") return false;
        return fallback;
    }
    default: return fallback;
    }
}

const PlistValue::Array& PlistValue::asArray() const { return isArray() ? std::get<Array>(v_) : kEmptyArray; }

const PlistValue::Dict& PlistValue::asDict() const { return isDict() ? std::get<Dict>(v_) : kEmptyDict; }

const PlistValue* PlistValue::find(const std::string& key) const {
    if (!isDict()) return nullptr;
    const auto& d = std::get<Dict>(v_);
    // Searching from the back makes the last of several equal keys win. The returned pointer
    // refers into this value's own dict, so it must not outlive it.
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

namespace PlistParser {

PlistValue parse(const char* data, size_t size, const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        std::string why = doc.ErrorStr() ? doc.ErrorStr() : "unreadable XML";
        throw EngineError("plist " + source + ": malformed XML: " + why);
    }
    Reader reader(source);
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) throw EngineError("plist " + source + ": no root element");
    // The usual wrapper is <plist version="1.0"> around one value; a bare value is accepted too.
    if (std::strcmp(root->Name(), "plist") == 0) {
        const tinyxml2::XMLElement* top = root->FirstChildElement();
        if (!top) reader.fail(root, "empty <plist>");
        if (top->NextSiblingElement()) reader.fail(top->NextSiblingElement(), "more than one top-level value");
        return reader.value(top, 0);
    }
    return reader.value(root, 0);
}

PlistValue parseFile(const std::string& filename) {
    auto bytes = FileUtils::getInstance()->getStringFromFile(filename);
    if (!bytes) throw EngineError("plist " + filename + ": file not found");
    return parse(bytes->data(), bytes->size(), filename);
}

} // namespace PlistParser

} // namespace engine

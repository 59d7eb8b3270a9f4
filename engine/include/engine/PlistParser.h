// XML property lists (dict, array, string, integer, real, true, false, date, data) read into a small value
// tree. Malformed input raises EngineError naming the source and the problem.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { String, Integer, Real, Boolean, Array, Dict };
    using Array = std::vector<PlistValue>;
    // Keys in file order. A repeated key: the last one wins on lookup.
    using Dict = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() : v_(std::string()) {}
    explicit PlistValue(std::string s) : v_(std::move(s)) {}
    explicit PlistValue(int64_t i) : v_(i) {}
    explicit PlistValue(double d) : v_(d) {}
    explicit PlistValue(bool b) : v_(b) {}
    explicit PlistValue(Array a) : v_(std::move(a)) {}
    explicit PlistValue(Dict d) : v_(std::move(d)) {}

    Type type() const { return Type(v_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    // Loose readers: a number reads as its text, a numeric string as its number, true as 1.
    // Values of another kind read as the fallback.
    std::string asString(const std::string& fallback = {}) const;
    double asDouble(double fallback = 0) const;
    int64_t asInt(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Empty containers for values of another kind.
    const Array& asArray() const;
    const Dict& asDict() const;

    // Dict member, or nullptr when absent (or not a dict).
    const PlistValue* find(const std::string& key) const;

private:
    std::variant<std::string, int64_t, double, bool, Array, Dict> v_;
};

namespace PlistParser {
// `source` names the input in error messages (usually the file path).
PlistValue parse(const char* data, size_t size, const std::string& source);
// Reads the file through FileUtils; a missing file is an EngineError too.
PlistValue parseFile(const std::string& filename);
} // namespace PlistParser

} // namespace engine

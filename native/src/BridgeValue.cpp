// Reading and printing bridge values.
#include "native/BridgeValue.h"

#include <cmath>
#include <cstdio>

namespace native {

// Reads a bridge value as the kind the caller wants, and prints it for messages. The readers probe
// the variant `v_` with std::get_if and answer a mismatch with an empty optional or a null node
// instead of throwing. Integers and doubles convert into each other, while texts and pairs must
// match exactly. asFlag is looser: once past isNone(), a bool gives itself, a node gives whether
// it is non-null, and anything else counts as true, even a stored 0.
bool BridgeValue::asFlag() const {
    if (isNone()) return false;
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    if (auto* n = std::get_if<engine::NodePtr>(&v_)) return *n != nullptr;
    return true;
}

std::optional<double> BridgeValue::asNumber() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

std::optional<int64_t> BridgeValue::asInteger() const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        // Casting NaN, infinity or a value outside int64_t is undefined behaviour, so those are
        // refused first. The bound lies a little below 2^63, which is about 9.22e18.
        if (!std::isfinite(*d) || std::fabs(*d) > 9.0e18) return std::nullopt;
        // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<std::string> BridgeValue::asText() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return std::nullopt;
}

engine::NodePtr BridgeValue::asNode() const {
    if (auto* n = std::get_if<engine::NodePtr>(&v_)) return *n;
    return nullptr;
}

std::optional<TwoNumbers> BridgeValue::asTwoNumbers() const {
    if (auto* t = std::get_if<TwoNumbers>(&v_)) return *t;
    return std::nullopt;
}

std::optional<TwoTexts> BridgeValue::asTwoTexts() const {
    if (auto* t = std::get_if<TwoTexts>(&v_)) return *t;
    return std::nullopt;
}

static std::string numberText(double d) {
    char buf[64];
    // Fifteen significant digits hide binary rounding noise, so 0.1 prints as 0.1. A whole double
    // such as 3.0 prints as 3, just like an integer.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::string BridgeValue::toString() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return numberText(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const engine::NodePtr& n) const { return n ? n->describe() : "none"; }
        std::string operator()(const TwoNumbers& t) const {
            return "(" + numberText(t.first) + ", " + numberText(t.second) + ")";
        }
        std::string operator()(const TwoTexts& t) const { return "(\"" + t.first + "\", \"" + t.second + "\")"; }
    };
    return std::visit(Visitor{}, v_);
}

std::string toString(const BridgeArgs& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        // The separator goes before each item but the first, so an empty list gives an empty
        // string.
        if (i) out += ", ";
        out += args[i].toString();
    }
    return out;
}

} // namespace native

// Value that crosses the native function bridge, both ways: none, a flag, an integer, a number, a text, a
// node of the shared scene graph, or two values (two numbers or two texts).
#pragma once

#include "engine/Node.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace native {

struct TwoNumbers {
    double first = 0, second = 0;
    bool operator==(const TwoNumbers&) const = default;
};
struct TwoTexts {
    std::string first, second;
    bool operator==(const TwoTexts&) const = default;
};

class BridgeValue {
public:
    using Storage =
        std::variant<std::monostate, bool, int64_t, double, std::string, engine::NodePtr, TwoNumbers, TwoTexts>;

    BridgeValue() = default;
    BridgeValue(std::nullptr_t) {}
    BridgeValue(bool b) : v_(b) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) BridgeValue(I i) : v_(static_cast<int64_t>(i)) {}
    template <class E>
    requires std::is_enum_v<E> BridgeValue(E e) : v_(static_cast<int64_t>(e)) {}
    template <std::floating_point F> BridgeValue(F f) : v_(static_cast<double>(f)) {}
    BridgeValue(const char* s) : v_(std::string(s ? s : "")) {}
    BridgeValue(std::string s) : v_(std::move(s)) {}
    // A null node is none: getters answer "absent" that way.
    template <class N>
    requires std::derived_from<N, engine::Node> BridgeValue(const std::shared_ptr<N>& node) {
        if (node) v_ = std::static_pointer_cast<engine::Node>(node);
    }
    template <class N>
    requires std::derived_from<N, engine::Node> BridgeValue(N* node) {
        if (node) v_ = node->shared_from_this();
    }
    BridgeValue(TwoNumbers two) : v_(two) {}
    BridgeValue(TwoTexts two) : v_(std::move(two)) {}
    static BridgeValue two(double a, double b) { return BridgeValue(TwoNumbers{a, b}); }
    static BridgeValue two(std::string a, std::string b) { return BridgeValue(TwoTexts{std::move(a), std::move(b)}); }

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    bool isFlag() const { return std::holds_alternative<bool>(v_); }
    bool isInteger() const { return std::holds_alternative<int64_t>(v_); }
    // An integer or a number.
    bool isNumber() const { return isInteger() || std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isNode() const { return std::holds_alternative<engine::NodePtr>(v_); }
    bool isTwoNumbers() const { return std::holds_alternative<TwoNumbers>(v_); }
    bool isTwoTexts() const { return std::holds_alternative<TwoTexts>(v_); }

    // Flag reading as callers use it: none and false are false, anything else is true.
    bool asFlag() const;
    // The number (an integer reads as a number); none when it is not a number.
    std::optional<double> asNumber() const;
    // The integer (a number is truncated towards zero); none when it is not a number.
    std::optional<int64_t> asInteger() const;
    std::optional<std::string> asText() const;
    // The node, or nullptr when the value is none or not a node.
    engine::NodePtr asNode() const;
    std::optional<TwoNumbers> asTwoNumbers() const;
    std::optional<TwoTexts> asTwoTexts() const;

    const Storage& storage() const { return v_; }
    bool operator==(const BridgeValue& o) const { return v_ == o.v_; }

    // Readable form for call logs and messages: none, true, 12, 0.5, "text", node<name#tag>, (1, 2).
    std::string toString() const;

private:
    Storage v_;
};

using BridgeArgs = std::vector<BridgeValue>;

std::string toString(const BridgeArgs& args);

} // namespace native

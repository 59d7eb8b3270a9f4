// Placement of a widget inside a linear layout: margins around it and its gravity across the layout's axis.
#pragma once

#include <memory>

namespace engine::ui {

struct Margin {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& o) const = default;
};

class LinearLayoutParameter {
public:
    // NONE: top in a horizontal layout, left in a vertical one.
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static std::shared_ptr<LinearLayoutParameter> create() { return std::make_shared<LinearLayoutParameter>(); }

    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    LinearGravity getGravity() const { return gravity_; }

private:
    Margin margin_;
    LinearGravity gravity_ = LinearGravity::NONE;
};
using LinearLayoutParameterPtr = std::shared_ptr<LinearLayoutParameter>;

} // namespace engine::ui

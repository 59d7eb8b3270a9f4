// Step table: the target descriptions and the builders of targets, placements and arrows.

#include "ui/weaknovice/StepTable.h"

#include "ui/weaknovice/StepMachine.h"

namespace steps {

// Builds the targets, placements, arrows and wait rows that guide tables are made of, and turns a
// target into readable text. The target builders only record what to look for, so a table can be
// built before the node it names exists. Arrow and custom rectangle positions are kept as
// functions and computed once a measured Geo is passed in. The wait row calls back into
// StepMachine to move on.
std::string Target::describe() const {
    switch (kind) {
    case Kind::NONE: return "none";
    case Kind::MENU_BUTTON:
        // `value` is a plain int shared by two kinds, so `kind` decides which enum it is cast back
        // to.
        return std::string(viaMenuLayer ? "menu layer, " : "") + "MAIN_GET_MENU_BTN_BY_TYPE(" +
               std::string(functionOpenTypeName(static_cast<FunctionOpenType>(value))) + ")";
    case Kind::NODE_NAME: return name;
    case Kind::QUERY: return std::string(scriptFunTypeName(id)) + "(" + native::toString(args) + ")";
    case Kind::WINDOW:
        return "MAIN_GETWINDOW_BY_TYPE(" + std::string(windowsTypeName(static_cast<WindowsType>(value))) + ")";
    case Kind::BUILDING: return "the building";
    }
    return "";
}

Target none() { return {}; }
Target menuButton(FunctionOpenType type) {
    return {.kind = Target::Kind::MENU_BUTTON, .value = static_cast<int>(type)};
}
Target menuButtonInMenuLayer(FunctionOpenType type) {
    Target t = menuButton(type);
    t.viaMenuLayer = true;
    return t;
}
Target node(std::string noviceName) { return {.kind = Target::Kind::NODE_NAME, .name = std::move(noviceName)}; }
Target query(ScriptFunType id, native::BridgeArgs args) {
    return {.kind = Target::Kind::QUERY, .id = id, .args = std::move(args)};
}
Target window(WindowsType type) { return {.kind = Target::Kind::WINDOW, .value = static_cast<int>(type)}; }
Target building() { return {.kind = Target::Kind::BUILDING}; }

// A row that leaves out its placement gets corner(), so a step without a highlight has to ask for
// this one.
Placement noMask() { return {}; }
Placement corner() { return {.kind = Placement::Kind::CORNER}; }
Placement centred() { return {.kind = Placement::Kind::CENTRED}; }
Placement scaled(WindowsType window) { return {.kind = Placement::Kind::SCALED, .window = window}; }
Placement custom(std::function<engine::Rect(const Geo&)> rect) {
    return {.kind = Placement::Kind::CUSTOM, .rect = std::move(rect)};
}

// Both members stay empty, so `dir` must be checked before `at` is called.
Arrow noArrow() { return {}; }
Arrow arrowAt(ArrowDir dir, std::function<engine::Vec2(const Geo&)> at) { return {dir, std::move(at)}; }
Arrow aboveMenuButton() {
    // With x 100, y 50, w 80, h 60 the arrow stands at (140, 170).
    return arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + 2 * g.h); });
}
Arrow leftOfMenuButton() {
    return arrowAt(ArrowDir::RIGHT, [](const Geo& g) { return engine::Vec2(g.x - g.w, g.y + g.h / 2); });
}
Arrow belowTab() {
    return arrowAt(ArrowDir::TOP, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y - g.h - 80); });
}
Arrow aboveButton() {
    return arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + g.h + 80); });
}
// `dy` counts from y, not from y + h, and is captured by value because the lambda outlives this
// call.
Arrow aboveAt(float dy) {
    return arrowAt(ArrowDir::DOWN, [dy](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y + dy); });
}
Arrow leftAtDistance() {
    return arrowAt(ArrowDir::RIGHT, [](const Geo& g) { return engine::Vec2(g.x - 50, g.y + 40); });
}
Arrow rightOf() {
    return arrowAt(ArrowDir::LEFT, [](const Geo& g) { return engine::Vec2(g.x + 2 * g.w, g.y + g.h / 2); });
}

// The custom draw replaces the generic one and uses advance(), which ignores the tap rule, so no
// tap is needed. StrengthWeapon's step 2 waits 0.3 s this way before step 3 starts its own 0.2 s.
Step waitStep(int number, float delay) {
    return {.number = number,
            .method = "delay",
            .delay = delay,
            .missing = Missing::CANNOT,
            .place = noMask(),
            .draw = [](StepMachine& m) { m.advance(); }};
}

} // namespace steps

// Workshop guide rows: the menu, centred-target and strengthen-button steps the workshop tables share.

#include "ui/weaknovice/WorkshopSteps.h"

namespace steps::workshop {

// The number is fixed at 1, so this row has to open its table. No delay is given, which leaves
// Step's default.
Step menu(const char* method, const char* key) {
    return {.number = 1,
            .method = method,
            .target = menuButton(FunctionOpenType::WORKSHOP),
            .ring = Ring::AROUND0,
            .arrow = aboveMenuButton(),
            .bubble = {Bubble::LEFT_UP, key},
            .z = Z::RAISE_999};
}

// With the target centred on its origin, the arrow uses x as it is, without adding half the width.
// A Geo with x 100, y 200 and h 40 puts the arrow at (100, 320).
Step centredOn(int number, const char* method, float delay, Target target, Ring ring, BubbleSpec bubble) {
    return {.number = number,
            .method = method,
            .delay = delay,
            .target = std::move(target),
            .place = centred(),
            .ring = ring,
            .arrow = arrowAt(ArrowDir::DOWN, [](const Geo& g) { return engine::Vec2(g.x, g.y + g.h + 80); }),
            .bubble = bubble,
            .z = Z::RAISE_999};
}

// Ring, arrow and bubble side are fixed here, so a change reaches each guide that uses this row.
Step strengthButton(int number, const char* method, float delay, const char* key) {
    return {.number = number,
            .method = method,
            .delay = delay,
            .target = node("NOVICE_STRENGTH_PANEL_STRENGTH_BTN"),
            .ring = Ring::AROUND2,
            .arrow = aboveButton(),
            .bubble = {Bubble::RIGHT_UP, key},
            .z = Z::RAISE_999};
}

} // namespace steps::workshop

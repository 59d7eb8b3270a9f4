/*
 * Repeats a cycle of waiting, acting and running one frame until the guide request closes. Each
 * round asks first for a special action, then treats the function-open card apart, and otherwise
 * taps whatever the driver's finders report. Both the wait and the choice look at the screen
 * afresh, so no target is kept between rounds.
 */
#include "driver/GuideWalk.h"

#include "sim/NativeGame.h"

#include <string>

namespace driver {

bool guideRequestOpen(sim::NativeGame& game) {
    return game.messageQueue().hasOpenRequest() || game.messageQueue().isHeld();
}

const char* highlightedTargetKind(const Driver& d) {
    auto found = d.highlightedTarget();
    return found ? found->first : "";
}

namespace {

engine::Vec2 middle(const engine::NodePtr& n) {
    const engine::Size& s = n->getContentSize();
    return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// An action of its own where a guide waits for one: the melt's confirmation, the star drag.
std::function<void()> specialAction(Driver& d) {
    sim::NativeGame& game = d.game();
    // The two special actions need opposite answers: the melt is confirmed only when nothing is
    // highlighted, the stars are dragged only when something is. An empty function means neither
    // is due.
    const bool target = *highlightedTargetKind(d) != '\0';
    engine::NodePtr confirm = game.windowControl(WindowsType::WINDOWS_SUBJECT, "confirmMelt");
    if (confirm && confirm->isRunning() && !target) return [&d, confirm] { d.tap(confirm); };
    engine::NodePtr first = game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_0_0");
    engine::NodePtr second = game.findNoviceNode("NOVICE_HOROSCOPE_STAR_ITEM_10_10");
    if (!first || !second || !target) return {};
    return [&d, from = middle(second), to = middle(first)] { d.drag(from, to); };
}

} // namespace

void walkGuideRequest(Driver& d, const std::function<void()>& beforeAct, const std::function<bool()>& stopBefore) {
    sim::NativeGame& game = d.game();
    bool cardTapped = false;
    // At most 80 rounds are played, after which the walk ends without an error even if the request
    // is still open.
    for (int i = 0; i < 80 && guideRequestOpen(game); ++i) {
        d.waitUntil("a guide target or the guide's end",
                    [&] { return !guideRequestOpen(game) || *highlightedTargetKind(d) != '\0' || specialAction(d); });
        if (!guideRequestOpen(game)) break;
        if (stopBefore && stopBefore()) return;
        if (beforeAct) beforeAct();
        // Asked before the plain tap because the star drag is due while a target is highlighted,
        // and that target would otherwise be tapped.
        if (auto act = specialAction(d)) {
            act();
        } else if (std::string(highlightedTargetKind(d)) == "function-open card") {
            // The card takes one tap; then its icon flies and bursts before the follow-up starts.
            if (cardTapped) d.advance(0.25);
            else d.tapHighlightedTarget();
            cardTapped = true;
        } else {
            d.tapHighlightedTarget();
        }
        d.step();
    }
    d.advance(3.0); // a timed end runs out
}

} // namespace driver

// Phase: guide requests after the forced tutorial. Before the login the player is set at the tutorial's end
// with the guild card's flag held by the server; then, in the main city, the native game queues three guide
// requests: a card without follow-up, a card whose flag the server holds and a type without a branch.
// The driver taps each card it finds; the log lists every
// finish report.
#include "Demo.h"

#include "dal/Novice.h"

#include "native/ScriptFunType.h"

#include <sstream>

namespace demo {

namespace {

struct Request {
    int type;
    const char* what;
};

const Request kRequests[] = {
    {static_cast<int>(Novice::WeakNoviceType::WORKSHOP_OPEN), "workshop card, no follow-up"},
    {static_cast<int>(Novice::WeakNoviceType::GUILD_OPEN), "guild card, flag held by the server"},
    {static_cast<int>(Novice::WeakNoviceType::GUILD_DONATE), "guild donation, no branch"},
};

bool queueIdle(sim::NativeGame& game) {
    const auto& q = game.messageQueue();
    return q.pending() == 0 && !q.hasOpenRequest() && !q.isHeld();
}

} // namespace

void startAtTutorialEnd(Demo& demo) {
    server::PlayerState& player = demo.server.player(demo.options.user);
    player.forcedStep = protocol::toWire(protocol::ForceNoviceType::END);
    player.doneFlags.insert(static_cast<std::uint16_t>(Novice::WeakNoviceType::GUILD_OPEN));
    demo.out << "player " << demo.options.user << " starts at the end of the forced tutorial\n";
}

void playGuideRequests(Demo& demo) {
    demo.game.enterMainCity();
    demo.driver.advance(0.5);
    const size_t reportsBefore = demo.game.messageQueue().finishReports().size();
    for (const Request& r : kRequests)
        demo.game.requestGuide(r.type, native::BridgeValue(std::string("guide-") + r.what));

    bool snapped = false;
    for (int round = 0; round < 20 && !queueIdle(demo.game); ++round) {
        demo.driver.advance(0.5);
        if (!snapped) {
            demo.snapshot("05_guide_card.png");
            snapped = true;
        }
        demo.driver.tapHighlightedTarget();
        demo.driver.waitUntil("the card's flight and burst",
                              [&] { return queueIdle(demo.game) || !demo.game.messageQueue().isHeld(); });
    }
    demo.driver.waitUntil("every guide request answered", [&] { return queueIdle(demo.game); });

    std::ostringstream log;
    const auto& reports = demo.game.messageQueue().finishReports();
    log << "guide requests: " << std::size(kRequests) << " queued, " << reports.size() - reportsBefore
        << " finish reports\n";
    for (size_t i = reportsBefore; i < reports.size(); ++i) log << "  finish report " << reports[i].toString() << "\n";
    demo.out << log.str();
    demo.summary += log.str();
}

} // namespace demo

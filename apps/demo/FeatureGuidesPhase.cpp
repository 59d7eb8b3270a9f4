// Phase: the feature guides. After the forced tutorial (the player stands at its end) the server levels the
// player up; at each level the game posts the guide requests of its unlock table, and the driver plays each
// through, tapping every highlight rectangle. One snapshot per drawn step, one log line per step and per
// finish report; then every request again, which the guides skip; last the done flags the server holds.
#include "Demo.h"

#include "dal/Novice.h"
#include "ui/weaknovice/StepMachine.h"

#include "driver/GuideWalk.h"

#include <cmath>
#include <optional>
#include <sstream>

namespace demo {

namespace {

std::string rectText(const std::optional<engine::Rect>& r) {
    if (!r) return "none";
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r->origin.x) + ", " + n(r->origin.y) + ", " + n(r->size.width) + ", " + n(r->size.height) + ")";
}

std::string fileSafe(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

struct StepLog {
    Demo& demo;
    std::vector<steps::StepRecord> pending;
    int shots = 0;
    size_t reports = 0;

    void line(const std::string& l) {
        demo.out << l << "\n";
        demo.summary += l + "\n";
    }
    // Snapshots the steps drawn since the last action, then logs the finish reports that came back.
    void flush() {
        for (const auto& r : pending) {
            std::ostringstream s;
            s << "guide " << r.guide << " step " << r.step << " " << r.method << " target " << r.target << " rect "
              << rectText(r.rect) << " delay " << r.delay;
            line(s.str());
            if (r.rect || r.target.find("missing") == std::string::npos) {
                char name[96];
                std::snprintf(name, sizeof name, "10_%02d_%s_step%d.png", ++shots, fileSafe(r.guide).c_str(), r.step);
                demo.snapshot(name);
            }
        }
        pending.clear();
        const auto& finished = demo.game.messageQueue().finishReports();
        for (; reports < finished.size(); ++reports) line("finish report " + finished[reports].toString());
    }
};

} // namespace

void playFeatureGuides(Demo& demo) {
    sim::NativeGame& game = demo.game;
    driver::Driver& d = demo.driver;
    if (game.screen() != sim::Screen::MAIN_CITY) game.enterMainCity();
    // The friend window shows at 0.8: its add-all step is placed at that scale.
    game.setWindowScale(WindowsType::WINDOWS_FRIEND, 0.8f);
    d.step(2);

    StepLog log{demo, {}, 0, game.messageQueue().finishReports().size()};
    StepMachine::setStepObserver([&log](const steps::StepRecord& r) { log.pending.push_back(r); });
    auto play = [&] {
        driver::walkGuideRequest(d, [&] { log.flush(); });
        log.flush();
        game.closeAllWindows();
        d.step(2);
    };

    int reached = game.playerLevel();
    for (const sim::UnlockRow& row : sim::NativeGame::unlockTable()) {
        if (row.level > reached) {
            reached = row.level;
            log.line("level up to " + std::to_string(reached));
            demo.server.exec(
                [&] { demo.server.setPlayerLevel(demo.options.user, static_cast<std::uint16_t>(reached)); });
            game.setPlayerLevel(reached);
        }
        // The scratch card waits for the helper to be open.
        if (row.moment == sim::UnlockMoment::HELPER_PANEL_OPEN && !game.isWindowOpen(WindowsType::WINDOWS_FUNCTION)) {
            d.tap(game.menuButton(FunctionOpenType::GOLD));
            d.step(2);
        }
        while (driver::guideRequestOpen(game)) play();
    }

    log.line("every request again: each guide is done and skips");
    for (const sim::UnlockRow& row : sim::NativeGame::unlockTable()) {
        if (row.moment == sim::UnlockMoment::HELPER_PANEL_OPEN) game.openWindow(WindowsType::WINDOWS_FUNCTION);
        game.requestGuide(row.guideType, native::BridgeValue(std::string(row.message) + ":again"));
        play();
    }
    StepMachine::setStepObserver({});

    std::string flags;
    demo.server.exec([&] {
        if (server::PlayerState* p = demo.server.findPlayer(demo.options.user))
            for (auto f : p->doneFlags) flags += (flags.empty() ? "" : ", ") + std::to_string(f);
    });
    log.line("server done flags: " + flags);
}

} // namespace demo

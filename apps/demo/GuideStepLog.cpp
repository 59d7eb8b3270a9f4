// The feature-guide phases' step log and unlock-table walk.
#include "GuideStepLog.h"

#include "dal/Novice.h"
#include "ui/weaknovice/StepMachine.h"

#include "driver/GuideWalk.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

namespace demo {

namespace {

// Rounds each value to the nearest whole number, halves away from zero, so a width of 80.5 reads
// 81. A step without a rectangle reads "none".
std::string rectText(const std::optional<engine::Rect>& r) {
    if (!r) return "none";
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r->origin.x) + ", " + n(r->origin.y) + ", " + n(r->size.width) + ", " + n(r->size.height) + ")";
}

// The cast to unsigned char matters: isalnum is undefined for a negative char, which a non-ASCII
// byte can be.
std::string fileSafe(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

} // namespace

// Starting reports_ at the current count leaves out finish reports from before this log existed.
GuideStepLog::GuideStepLog(Demo& demo, std::string prefix)
    : demo_(demo), prefix_(std::move(prefix)), reports_(demo.game.messageQueue().finishReports().size()) {
    StepMachine::setStepObserver([this](const steps::StepRecord& r) { pending_.push_back(r); });
}

// The observer holds this object's address, so it must be gone before pending_ is.
GuideStepLog::~GuideStepLog() { StepMachine::setStepObserver({}); }

void GuideStepLog::line(const std::string& l) {
    demo_.out << l << "\n";
    demo_.summary += l + "\n";
}

void GuideStepLog::flush() {
    for (const auto& r : pending_) {
        std::ostringstream s;
        s << "guide " << r.guide << " step " << r.step << " " << r.method << " target " << r.target << " rect "
          << rectText(r.rect) << " delay " << r.delay;
        line(s.str());
        // A step with no rectangle whose target text contains "missing" gets its log line but no
        // picture, and uses up no picture number.
        if (r.rect || r.target.find("missing") == std::string::npos) {
            char name[112];
            // With prefix "10", the first picture of guide "a-b" at step 2 becomes
            // "10_01_a_b_step2.png".
            std::snprintf(name, sizeof name, "%s_%02d_%s_step%d.png", prefix_.c_str(), ++shots_,
                          fileSafe(r.guide).c_str(), r.step);
            demo_.snapshot(name);
        }
    }
    pending_.clear();
    const auto& finished = demo_.game.messageQueue().finishReports();
    // reports_ is the index of the next report to log and carries over between calls, so each
    // report is logged once.
    for (; reports_ < finished.size(); ++reports_) line("finish report " + finished[reports_].toString());
}

void GuideStepLog::playOpenRequests() {
    driver::walkGuideRequest(demo_.driver, [this] { flush(); });
    // Picks up steps and reports that arrived after the walk's last callback.
    flush();
    demo_.game.closeAllWindows();
    demo_.driver.step(2);
}

// The level only rises: from 10, rows at 10, 12, 12 and 15 cause two level-ups, to 12 and 15. A
// row at or below the reached level just plays what is open.
void playUnlockRows(Demo& demo, GuideStepLog& log, const UnlockFilter& rows) {
    sim::NativeGame& game = demo.game;
    int reached = game.playerLevel();
    for (const sim::UnlockRow& row : sim::NativeGame::unlockTable()) {
        if (!rows(row)) continue;
        if (row.level > reached) {
            reached = row.level;
            log.line("level up to " + std::to_string(reached));
            demo.server.exec(
                [&] { demo.server.setPlayerLevel(demo.options.user, static_cast<std::uint16_t>(reached)); });
            game.setPlayerLevel(reached);
        }
        // The scratch card waits for the helper to be open.
        if (row.moment == sim::UnlockMoment::HELPER_PANEL_OPEN && !game.isWindowOpen(WindowsType::WINDOWS_FUNCTION)) {
            demo.driver.tap(game.menuButton(FunctionOpenType::GOLD));
            demo.driver.step(2);
        }
        while (driver::guideRequestOpen(game)) log.playOpenRequests();
    }
}

void requestUnlockRowsAgain(Demo& demo, GuideStepLog& log, const UnlockFilter& rows) {
    log.line("every request again: each guide is done and skips");
    for (const sim::UnlockRow& row : sim::NativeGame::unlockTable()) {
        if (!rows(row)) continue;
        // playOpenRequests closes all windows after each row, so the helper has to be opened anew
        // here.
        if (row.moment == sim::UnlockMoment::HELPER_PANEL_OPEN) demo.game.openWindow(WindowsType::WINDOWS_FUNCTION);
        demo.game.requestGuide(row.guideType, native::BridgeValue(std::string(row.message) + ":again"));
        log.playOpenRequests();
    }
}

void logServerFlags(Demo& demo, GuideStepLog& log) {
    std::string flags;
    // The lambda fills a local that is read right after, so exec must have run it by the time it
    // returns. An unknown player leaves the list empty.
    demo.server.exec([&] {
        if (server::PlayerState* p = demo.server.findPlayer(demo.options.user))
            for (auto f : p->doneFlags) flags += (flags.empty() ? "" : ", ") + std::to_string(f);
    });
    log.line("server done flags: " + flags);
}

} // namespace demo

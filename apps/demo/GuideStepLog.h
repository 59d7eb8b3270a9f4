// What the feature-guide phases share: the step log (one line and one snapshot per drawn step, a line per finish
// report), playing the guide requests the unlock table posts as the server levels the player up, asking each
// again, and the done flags the server holds.
#pragma once

#include "Demo.h"

#include "ui/weaknovice/StepTable.h"

#include <functional>
#include <string>
#include <vector>

namespace demo {

class GuideStepLog {
public:
    // Snapshots are named "<prefix>_<nn>_<guide>_step<n>.png".
    GuideStepLog(Demo& demo, std::string prefix);
    ~GuideStepLog();
    GuideStepLog(const GuideStepLog&) = delete;
    GuideStepLog& operator=(const GuideStepLog&) = delete;

    void line(const std::string& l);
    // Snapshots the steps drawn since the last call, then logs the finish reports that came back.
    void flush();
    // Plays the open guide requests through, logging each step; then closes the native windows.
    void playOpenRequests();
    // The step number of the last step drawn and not yet logged, or 0.
    int lastPendingStep() const { return pending_.empty() ? 0 : pending_.back().step; }

private:
    Demo& demo_;
    std::string prefix_;
    std::vector<steps::StepRecord> pending_;
    int shots_ = 0;
    size_t reports_ = 0;
};

using UnlockFilter = std::function<bool(const sim::UnlockRow&)>;
// Levels the player up (server first, then the game) row by row through the unlock table's rows that pass the
// filter, playing the requests each level posts.
void playUnlockRows(Demo& demo, GuideStepLog& log, const UnlockFilter& rows);
// Posts each level row that passes the filter again; the guides are done and skip.
void requestUnlockRowsAgain(Demo& demo, GuideStepLog& log, const UnlockFilter& rows);
// The done flags the server holds for the demo's player, as a log line.
void logServerFlags(Demo& demo, GuideStepLog& log);

} // namespace demo

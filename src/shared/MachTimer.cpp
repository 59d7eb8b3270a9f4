// Duration texts: clock texts and the worded ones filled from the text table.
#include "shared/MachTimer.h"

#include "shared/IntFormat.h"

#include <cstdio>

namespace {

// Every duration text follows one path: negative seconds are clamped to zero, division and
// remainder split the count into parts, and the parts go either into a zero-padded clock or,
// through IntFormat::fill, into a pattern fetched by key. The pattern lookup is the only shared
// state. It lives in a function-local static, built on first use, so setTextLookup works even
// while other statics are still being initialised.
MachTimer::TextLookup& lookupSlot() {
    static MachTimer::TextLookup lookup;
    return lookup;
}

std::string text(std::string_view key) { return lookupSlot() ? lookupSlot()(key) : std::string(key); }

long long clampSeconds(long long s) { return s < 0 ? 0 : s; }

// The width 2 is a minimum, not a limit: 360000 seconds print as "100:00:00". The buffer has room
// for three numbers of the longest possible length.
std::string clock3(long long h, long long m, long long s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}

std::string clock2(long long a, long long b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", a, b);
    return buf;
}

} // namespace

void MachTimer::setTextLookup(TextLookup lookup) { lookupSlot() = std::move(lookup); }

std::string MachTimer::formatTime(long long seconds) {
    seconds = clampSeconds(seconds);
    return clock3(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::string MachTimer::formatSecond(long long seconds) {
    seconds = clampSeconds(seconds);
    return clock2(seconds % 3600 / 60, seconds % 60);
}

std::string MachTimer::formatMinute(long long seconds) {
    seconds = clampSeconds(seconds);
    return clock2(seconds / 3600, seconds % 3600 / 60);
}

std::string MachTimer::formatDay(long long seconds) {
    seconds = clampSeconds(seconds);
    // With 93784 seconds the day count is 1 and rest is 7384, which gives 2 hours, 3 minutes and,
    // in formatDayToSecond, 4 seconds.
    const long long rest = seconds % 86400;
    return IntFormat::fill(text("tip.valid_time4"), {seconds / 86400, rest / 3600, rest % 3600 / 60});
}

std::string MachTimer::formatDayToSecond(long long seconds) {
    seconds = clampSeconds(seconds);
    const long long rest = seconds % 86400;
    return IntFormat::fill(text("tip.valid_time5"), {seconds / 86400, rest / 3600, rest % 3600 / 60, rest % 60});
}

std::string MachTimer::formatTimeToMin(long long seconds) {
    seconds = clampSeconds(seconds);
    return IntFormat::fill(text("tip.valid_time6"), {seconds / 60, seconds % 60});
}

std::string MachTimer::formatTimeToHour(long long seconds) {
    seconds = clampSeconds(seconds);
    return IntFormat::fill(text("tip.valid_time7"), {seconds / 3600, seconds % 3600 / 60, seconds % 60});
}

std::string MachTimer::formatTimeIn2Days(long long seconds) {
    seconds = clampSeconds(seconds);
    // Hours are truncated before the strict comparisons, so 176399 seconds (48:59:59) still print
    // as a clock and 176400 give the two-day text. The higher limit has to be tested first,
    // because anything above 72 is also above 48.
    const long long hours = seconds / 3600;
    if (hours > 72) {
        return text("arena_three_days_after");
    }
    if (hours > 48) {
        return text("arena_two_days_after");
    }
    return formatTime(seconds);
}

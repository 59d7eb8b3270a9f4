// Duration texts; the worded ones take their pattern from the text lookup the layer hands in at start-up
// (the text table's). Until then a key stands for its own text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class MachTimer {
public:
    using TextLookup = std::function<std::string(std::string_view key)>;
    // An empty lookup restores the default (the key itself).
    static void setTextLookup(TextLookup lookup);

    static std::string formatTime(long long seconds);        // hh:mm:ss
    static std::string formatSecond(long long seconds);      // mm:ss, whole hours left out
    static std::string formatMinute(long long seconds);      // hh:mm
    static std::string formatDay(long long seconds);         // "tip.valid_time4": days, hours, minutes
    static std::string formatDayToSecond(long long seconds); // "tip.valid_time5": days, hours, minutes, seconds
    static std::string formatTimeToMin(long long seconds);   // "tip.valid_time6": total minutes, seconds
    static std::string formatTimeToHour(long long seconds);  // "tip.valid_time7": total hours, minutes, seconds
    // Above 72 whole hours "arena_three_days_after", above 48 "arena_two_days_after", else a clock.
    static std::string formatTimeIn2Days(long long seconds);
};

// Server clock: the server time of the last time synchronisation and the local time it arrived at, and the
// estimate of the server time now from the two.
#pragma once

#include "shared/Event.h"

#include <cstdint>
#include <optional>

class ServerTimer {
public:
    // Registers the permanent handler of the time synchronisation.
    static void onInit();
    // The server time at the last synchronisation advanced by the local seconds since it was handled; 0
    // before the first synchronisation or when it carried no time above 0.
    static int64_t getTimeStamp();

    static inline std::optional<int64_t> timestamp;
    static inline std::optional<int16_t> timezone;
    static inline std::optional<bool> isdst;
    static inline std::optional<int64_t> synctime; // local clock at the synchronisation

    static inline Event<> evtUpdateTime;
};

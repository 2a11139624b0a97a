/*
 * Reads the clock once, so the returned seconds and the optional local-time record describe the
 * same moment.
 */
#include "core/wall_clock.h"

#include <ctime>

int32_t Com_WallClock(wallClock_t* local)
{
    const std::time_t now = std::time(nullptr);
    if (local) {
        // A time that localtime cannot convert leaves the record all zeros.
        const std::tm* parts = std::localtime(&now);
        *local = !parts ? wallClock_t{}
                        : wallClock_t{parts->tm_sec,  parts->tm_min,  parts->tm_hour, parts->tm_mday, parts->tm_mon,
                                      parts->tm_year, parts->tm_wday, parts->tm_yday, parts->tm_isdst};
    }
    return static_cast<int32_t>(now);
}

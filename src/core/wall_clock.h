// The calendar time, as the modules see it.
#pragma once

#include <cstdint>

struct wallClock_t {
    int32_t second, minute, hour;
    int32_t dayOfMonth;
    int32_t month; // 0 to 11
    int32_t year;  // since 1900
    int32_t dayOfWeek, dayOfYear;
    int32_t daylightSaving;
};
static_assert(sizeof(wallClock_t) == 36);

// Seconds since 1970, low 32 bits; fills the record, when one is given, with the local time.
int32_t Com_WallClock(wallClock_t* local);

// What all of the sound system's files share: whether it runs, its cvars and its clocks.
// Sample times count frames at the device's rate, from start-up or the last restart of the timeline.
#pragma once

#include "core/cvar.h"
#include "core/numeric.h"

struct soundState_t {
    bool started; // the device is open
    bool muted;
    int32_t soundTime;   // being played now
    int32_t paintedTime; // up to which the current mix has painted

    cvarRecord_t* volume;
    cvarRecord_t* musicVolume;
    cvarRecord_t* doppler;
    cvarRecord_t* mixAhead;
    cvarRecord_t* mixPreStep;
    cvarRecord_t* show;
    cvarRecord_t* testSound;

    bool audible() const { return started && !muted; }
};

inline soundState_t snd;

// Toward zero and into the range; NaN gives its low end. For numbers that users and modules choose.
inline int32_t S_TruncateInto(double value, int32_t low, int32_t high)
{
    return value >= high ? high : value > low ? Math_FloatToInt(value) : low;
}

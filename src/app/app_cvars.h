// The common cvars that only this folder reads; the others are in core/common.h.
#pragma once

#include "core/cvar.h"

struct appCvars_t {
    cvarRecord_t* maxFps;
    cvarRecord_t* fixedTime;
    cvarRecord_t* showTrace;
    cvarRecord_t* dropSimulation;
    cvarRecord_t* introPlayed;
};

inline appCvars_t appCvars;

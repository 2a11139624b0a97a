// The cvars and frame state that every subsystem may read. Com_Startup creates the cvars; until then they are null.
#pragma once

#include "core/cvar.h"

inline cvarRecord_t* com_dedicated;
inline cvarRecord_t* com_developer;
inline cvarRecord_t* com_timescale;
inline cvarRecord_t* com_timedemo;
inline cvarRecord_t* com_speeds;
inline cvarRecord_t* com_sleepfps;
inline cvarRecord_t* com_viewlog;
inline cvarRecord_t* com_cameraMode;
inline cvarRecord_t* com_buildScript;
inline cvarRecord_t* com_version;
inline cvarRecord_t* cl_paused;
inline cvarRecord_t* sv_paused;
inline cvarRecord_t* cl_running;
inline cvarRecord_t* sv_running;

// For code that can run before the cvar exists.
inline bool Cvar_IsOn(const cvarRecord_t* cvar)
{
    return cvar && cvar->integer != 0;
}

inline bool com_fullyInitialized;
inline int32_t com_frameTime; // on the engine clock, Com_TimeMsec
inline int32_t com_frameNumber;

// Milliseconds of this frame spent in the game module and the two halves of the renderer, for com_speeds.
inline int32_t time_game, time_frontend, time_backend;

// The cvars of the client as a whole; the console, the screen and the downloads register more of their own.
// Whatever the engine reads by name is registered at start-up, since a server may create and then set any cvar that
// does not exist.
#pragma once

#include "core/cvar.h"

// Null until CL_Initialize, so read noPrint through Cvar_IsOn.
struct clientCvars_t {
    cvarRecord_t *noPrint, *conXOffset, *inGameVideo;

    cvarRecord_t *motd, *motdServer, *master;
    cvarRecord_t *timeout, *protocolFakeTo;
    cvarRecord_t *rconPassword, *rconAddress;
    cvarRecord_t *maxPing, *serverStatusResendTime;
    cvarRecord_t *allowDownload, *mapAutoDownload;

    cvarRecord_t *timeNudge, *showTimeDelta, *activeAction;
    cvarRecord_t *freezeDemo, *aviDemo, *forceAviDemo;

    cvarRecord_t *maxPackets, *packetDup, *showSend;
    cvarRecord_t *yawSpeed, *pitchSpeed, *angleSpeedKey, *run;
    cvarRecord_t *sensitivity, *mouseAccel, *freeLook, *showMouseRate;
    cvarRecord_t *mousePitch, *mouseYaw, *mouseForward, *mouseSide, *mouseFilter;
};

inline clientCvars_t clientCvars;

void CL_RegisterCvars();

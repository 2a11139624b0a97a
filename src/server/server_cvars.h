// The cvars that the server reads often, and the meanings of some of their values.
#pragma once

#include "core/common.h"

constexpr int MAX_MASTER_SERVERS = 5;
constexpr int GAMETYPE_SINGLE_PLAYER = 2;
constexpr int DEDICATED_PUBLIC = 2; // the master servers hear of it

inline cvarRecord_t* sv_allowDownload;
inline cvarRecord_t* sv_floodProtect;
inline cvarRecord_t* sv_fps;
inline cvarRecord_t* sv_gametype;
inline cvarRecord_t* sv_hostname;
inline cvarRecord_t* sv_killserver;
inline cvarRecord_t* sv_lanForceRate;
inline cvarRecord_t* sv_mapname;
inline cvarRecord_t* sv_masters[MAX_MASTER_SERVERS];
inline cvarRecord_t* sv_maxclients;
inline cvarRecord_t* sv_maxPing;
inline cvarRecord_t* sv_maxRate;
inline cvarRecord_t* sv_minPing;
inline cvarRecord_t* sv_noReferencedPaks;
inline cvarRecord_t* sv_padPackets;
inline cvarRecord_t* sv_privateClients;
inline cvarRecord_t* sv_privatePassword;
inline cvarRecord_t* sv_pure;
inline cvarRecord_t* sv_rconPassword;
inline cvarRecord_t* sv_reconnectlimit;
inline cvarRecord_t* sv_timeout;
inline cvarRecord_t* sv_zombietime;

// Both belong to start-up.
void SV_RegisterServerCvars();
void SV_RegisterBotCvars();

// A cvar's seconds in milliseconds, which 32 bits may not hold.
inline int64_t SV_CvarMsec(const cvarRecord_t* seconds)
{
    return int64_t{1000} * seconds->integer;
}

// The life of the navigation world: set up with the library, loaded with each map, and finished over the frames that
// follow, in which missing links and clusters are computed and written back.
#pragma once

#include "botlib/botlib.h"

botError_t AAS_WorldSetup();
void AAS_WorldShutdown();

// Without a name nothing changes. A failure leaves no world.
botError_t AAS_LoadWorld(const char* mapName);

// The time is in seconds.
void AAS_BeginFrame(float time);

// The tables that routing builds once for a world.
#pragma once

// Just before the world becomes ready. Returns whether a route cache file was loaded.
bool AAS_SetupRouting();

// Called before every map load and at shutdown, whether or not routing is set up.
void AAS_ShutdownRouting();

void AAS_PrintRouteStats();

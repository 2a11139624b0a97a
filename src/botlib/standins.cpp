// Empty bodies for what the navigation world calls before its owners exist. Each goes when the real one arrives.
#include "botlib/aas/clusters.h"
#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/optimize.h"
#include "botlib/aas/route_cache_file.h"
#include "botlib/aas/routing.h"

// clang-format off

// aas/clusters.h
bool AAS_BuildClustering() { return true; }

// aas/optimize.h
void AAS_OptimizeWorld() {}

// aas/routing.h
bool AAS_SetupRouting() { return false; }
void AAS_ShutdownRouting() {}
void AAS_PrintRouteStats() {}

// aas/route_cache_file.h
void AAS_SaveRouteCache() {}

// aas/midrange_goals.h
void AAS_InitMidrangeGoals() {}
void AAS_FreeMidrangeGoals() {}

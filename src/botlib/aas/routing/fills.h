// The two floods that fill a route cache, backwards from its goal: over the links of one cluster, and over the portals.
#pragma once

#include "botlib/aas/routing/caches.h"

bool AAS_InitRouteFills();
void AAS_FreeRouteFills();

// Both take a cleared cache. The second fetches area caches as it goes.
void AAS_FillAreaRouteCache(aas_routecache_t& cache);
void AAS_FillPortalRouteCache(aas_routecache_t& cache);

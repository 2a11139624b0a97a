// The route caches of a map, kept between runs in maps/<name>.rcd.
#pragma once

// For a ready world.
void AAS_SaveRouteCache();

// The last step of setting up routing. A file that is damaged, or was made for other areas or clusters, gives no
// caches.
bool AAS_LoadRouteCache();

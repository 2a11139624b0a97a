// The route caches of a map, kept between runs in maps/<name>.rcd.
#pragma once

// For a ready world.
void AAS_SaveRouteCache();

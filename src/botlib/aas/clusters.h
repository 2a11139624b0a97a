// Dividing the areas into clusters that meet only at portal areas.
#pragma once

// Runs when the world has no clusters, when its links are new (aasworld.needsWrite) or when a variable forces it.
// False, after saying why, when no consistent clusters can be found; the world is then unloaded unwritten.
bool AAS_BuildClustering();

// The search for doorways: grounded areas that are open on exactly two sides, which touch nowhere.
#pragma once

// Marks them as portals, whether or not they turn out to separate two clusters.
void AAS_FindPortalCandidates();

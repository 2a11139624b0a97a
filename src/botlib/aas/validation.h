// The check that a navigation file passes once, at load, so that nothing has to check its numbers again.
//
// What then holds:
// - Every number names an existing record and every non-empty run lies inside its list. The lists never name edge,
//   face or portal 0. Planes come in whole pairs; planes, vertexes and the bounds of areas are finite.
// - There is a root, and no node is reached from it twice. Every area has properties.
// - No two areas share a link. No face is listed more than a few times, and the runs of edges overlap little.
// - Every portal is the portal of its area and joins two different clusters, and a cluster lists only portals that
//   border it. The areas and portal sides of a cluster have the numbers 0 to areaCount - 1, each once. Area 0 is in no
//   cluster; portal 0 and cluster 0 are all zero.
//
// What does not: that the geometry makes sense, that a face has edges or an area faces, that a travel type is known,
// that an area with links has a cluster, or that its number there is below reachAreaCount.
#pragma once

#include "botlib/aas/format.h"

#include <vector>

// The name of the first kind of record that is unsound, or null.
const char* AAS_FindUnsoundRecords(const aas_lumps_t<std::vector>& lumps);

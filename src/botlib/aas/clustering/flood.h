// One attempt to divide the areas into clusters, by flooding along links in both directions up to the marked portals.
#pragma once

#include "botlib/aas/format.h"

#include <vector>

// The areas from which a link leads into each area.
using aas_linksources_t = std::vector<std::vector<int>>;

aas_linksources_t AAS_FindLinkSources();

enum aas_clusterpass_t {
    CLUSTERPASS_DONE,           // the world has its portals, portal list and clusters
    CLUSTERPASS_PORTAL_REMOVED, // an area did not join exactly two clusters and lost its mark
    CLUSTERPASS_FAILED,         // a limit was passed and reported
};

aas_clusterpass_t AAS_RunClusterPass(const aas_linksources_t& sources);

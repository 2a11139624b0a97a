/*
 * Divides the areas into clusters separated by portal areas. Portals are marked first, then passes
 * are repeated for as long as each one ends with a portal removed, because such a change calls for
 * a new pass. Success flags the world for writing and prints statistics.
 */
#include "botlib/aas/clusters.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/clustering/flood.h"
#include "botlib/aas/clustering/portal_search.h"
#include "botlib/log.h"
#include "botlib/services.h"
#include "botlib/variables.h"

static bool needsClusters()
{
    return aasworld.clusters.empty() || aasworld.needsWrite || BotVar_Value("forceclustering") != 0 ||
           BotVar_Value("forcereachability") != 0;
}

static void copyMarks(int from, int to)
{
    // Starts at area 1, and only adds marks: an area that already has the target bit keeps it.
    for (aas_areaprops_t& props : aasworld.areaProps.slice(1, aasworld.numAreas() - 1)) {
        if (props.contents & from)
            props.contents |= to;
    }
}

static void AAS_CountForcedPortals()
{
    int count = 0;
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (AAS_AreaIsClusterPortal(area)) {
            BotLog_Print("area %d is a forced portal area\r\n", area);
            count++;
        }
    }
    BotLibPrint(BOTPRINT_MESSAGE, "%6d forced portal areas\n", count);
}

// The view-portal mark remembers every candidate, so that a later clustering starts from the same ones.
static void markPortals()
{
    // Restores the earlier candidates before the search. The copy in the other direction comes
    // last, so that it also takes in the new ones, and before the passes, which may drop portals.
    copyMarks(ACONT_VIEWPORTAL, ACONT_CLUSTERPORTAL);
    AAS_CountForcedPortals();
    AAS_FindPortalCandidates();
    copyMarks(ACONT_CLUSTERPORTAL, ACONT_VIEWPORTAL);
}

static bool floodUntilPortalsHold()
{
    const aas_linksources_t sources = AAS_FindLinkSources();
    int removed = 0;
    BotLibPrint(BOTPRINT_MESSAGE, "\r%6d removed portal areas", removed);
    aas_clusterpass_t outcome;
    do {
        // Counts after printing, so the first pass shows 0 and the third shows 2, the number of
        // passes that ended in a removal.
        BotLibPrint(BOTPRINT_MESSAGE, "\r%6d", removed++);
        outcome = AAS_RunClusterPass(sources);
    } while (outcome == CLUSTERPASS_PORTAL_REMOVED);
    BotLibPrint(BOTPRINT_MESSAGE, "\n");
    return outcome == CLUSTERPASS_DONE;
}

static void reportClusters()
{
    for (int portal = 1; portal < aasworld.numPortals(); portal++)
        BotLog_Print("portal %d: area %d\r\n", portal, aasworld.portals[portal].areaNum);
    BotLibPrint(BOTPRINT_MESSAGE, "%6d portals created\n", aasworld.numPortals());
    BotLibPrint(BOTPRINT_MESSAGE, "%6d clusters created\n", aasworld.numClusters());

    // The usage is the bytes of a cache to every goal, for one set of travel flags.
    int total = 0;
    int64_t entries = 0;
    for (int cluster = 1; cluster < aasworld.numClusters(); cluster++) {
        const int areas = aasworld.clusters[cluster].reachAreaCount;
        BotLibPrint(BOTPRINT_MESSAGE, "cluster %d has %d reachability areas\n", cluster, areas);
        total += areas;
        // With 100 areas in a cluster and 20 portals this adds 100 * 120 = 12000 entries, shown as
        // 36000 at three bytes each. The sum is 64-bit and is capped when printed.
        entries += int64_t{areas} * (areas + aasworld.numPortals());
    }
    BotLibPrint(BOTPRINT_MESSAGE, "%6i total reachability areas\n", total);
    BotLibPrint(BOTPRINT_MESSAGE, "%6i AAS memory/CPU usage (the lower the better)\n",
                static_cast<int>(std::min<int64_t>(3 * entries, INT32_MAX)));
}

// True also when there was nothing to do; false means that the passes ended without a finished
// clustering.
bool AAS_BuildClustering()
{
    if (!aasworld.loaded || !needsClusters())
        return true;
    markPortals();
    if (!floodUntilPortalsHold())
        return false;
    aasworld.needsWrite = true;
    reportClusters();
    return true;
}

/*
 * Small edits to the cluster data of the loaded world, which undo a cluster's assignments or
 * number its portals; a cluster reference of 0 means none.
 */
#include "botlib/aas/clustering/editing.h"

#include "botlib/aas/world.h"

static void forget(int32_t& reference, int cluster)
{
    if (reference == cluster)
        reference = 0;
}

void AAS_ClearClusterAreas(int cluster)
{
    for (aas_areaprops_t& props : aasworld.areaProps)
        forget(props.cluster, cluster);
}

void AAS_ClearPortalClusterRefs(int cluster)
{
    for (aas_portal_t& portal : aasworld.portals) {
        forget(portal.frontCluster, cluster);
        forget(portal.backCluster, cluster);
    }
}

void AAS_ClearAllPortalMarks()
{
    for (aas_areaprops_t& props : aasworld.areaProps)
        props.contents &= ~ACONT_CLUSTERPORTAL;
}

void AAS_NumberPortalsOfCluster(int cluster)
{
    for (const int number : AAS_ClusterPortals(cluster)) {
        aas_portal_t& portal = aasworld.portals[number];
        // Portals are numbered on from the current count: at 10, two portals get 10 and 11 and the
        // count becomes 12. Slot 0 belongs to the front cluster, slot 1 to the back.
        portal.clusterAreaNum[portal.frontCluster == cluster ? 0 : 1] = aasworld.clusters[cluster].areaCount++;
    }
}

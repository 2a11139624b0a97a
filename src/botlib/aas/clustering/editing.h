// Changes to a clustering by hand. They leave it unsound: the world must be clustered again before it is routed
// through.
#pragma once

void AAS_ClearClusterAreas(int cluster);
void AAS_ClearPortalClusterRefs(int cluster);
void AAS_ClearAllPortalMarks();

// Gives each of the cluster's portals the next number in it.
void AAS_NumberPortalsOfCluster(int cluster);

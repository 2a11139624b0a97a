// The search for links between areas, for a world whose file has none. It is spread over many frames.
#pragma once

// At map load. Sets aasworld.needsWrite when there are links to compute.
void AAS_StartReachability();

// One slice of the work; false when there was nothing left to do.
bool AAS_ReachabilityStep();

// Frees what an unfinished search holds. Called before every map load and at shutdown, whether or not one is running.
void AAS_AbandonReachability();

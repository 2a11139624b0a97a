// The links that a computation has found so far: for each area a chain of those that leave it, newest first. The
// records come from one fixed heap.
#pragma once

#include "botlib/aas/format.h"

constexpr int AAS_MAX_REACHABILITYSIZE = 65536;

struct aas_pendinglink_t {
    aas_reachlink_t link;
    aas_pendinglink_t* next;
};

// For the areas of the loaded world.
void AAS_PendingLinksSetup();
void AAS_PendingLinksShutdown();

// Handing out the last record is reported; after it comes null.
aas_pendinglink_t* AAS_PendingLinkAlloc();
void AAS_PendingLinkFree(aas_pendinglink_t* record);

// False when the heap is empty.
bool AAS_AddPendingLink(int from, const aas_reachlink_t& link);
bool AAS_PendingLinkExists(int from, int to);

// They replace the world's links.
void AAS_CommitPendingLinks();

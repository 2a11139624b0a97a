/*
 * Collects links while they are being found and then packs them into the world's own array. Setup
 * threads the whole heap onto a free list; adding a link moves a record from there to the front of
 * its area's chain, and the commit walks the chains area by area. Everything works on one shared
 * state, so setup must come before any add, lookup or commit, and shutdown only after the commit,
 * which leaves the chains as they are.
 */
#include "botlib/aas/reach/pending_links.h"

#include "botlib/aas/world.h"

namespace {

struct pendingLinks_t {
    botArray_t<aas_pendinglink_t> heap;
    aas_pendinglink_t* freeRecords;
    int usedCount;
    botArray_t<aas_pendinglink_t*> areaPendingLinks;
};

} // namespace

static botLasting_t<pendingLinks_t> storage;
static constexpr pendingLinks_t& pending = storage.value;

void AAS_PendingLinksSetup()
{
    AAS_PendingLinksShutdown();
    pending.heap = botArray_t<aas_pendinglink_t>::inZone(AAS_MAX_REACHABILITYSIZE);
    for (int i = 0; i + 1 < pending.heap.size(); i++)
        pending.heap[i].next = &pending.heap[i + 1];
    pending.freeRecords = pending.heap.data();
    pending.areaPendingLinks = botArray_t<aas_pendinglink_t*>::inZone(aasworld.numAreas());
}

void AAS_PendingLinksShutdown()
{
    pending = {};
}

aas_pendinglink_t* AAS_PendingLinkAlloc()
{
    if (!pending.freeRecords)
        return nullptr;
    if (!pending.freeRecords->next)
        AAS_Fatal("AAS_MAX_REACHABILITYSIZE");
    pending.usedCount++;
    return std::exchange(pending.freeRecords, pending.freeRecords->next);
}

// The record must be off its area's chain already, because its next is overwritten here and the
// chain would run on into the free records.
void AAS_PendingLinkFree(aas_pendinglink_t* record)
{
    *record = {.next = pending.freeRecords};
    pending.freeRecords = record;
    pending.usedCount--;
}

bool AAS_AddPendingLink(int from, const aas_reachlink_t& link)
{
    aas_pendinglink_t* const record = AAS_PendingLinkAlloc();
    // The exchange makes the record the new head of the chain and yields the old head as its next.
    if (record)
        *record = {link, std::exchange(pending.areaPendingLinks[from], record)};
    return record;
}

bool AAS_PendingLinkExists(int from, int to)
{
    for (const aas_pendinglink_t* record = pending.areaPendingLinks[from]; record; record = record->next) {
        if (record->link.areaNum == to)
            return true;
    }
    return false;
}

void AAS_CommitPendingLinks()
{
    aasworld.reach = {};
    for (aas_areaprops_t& props : aasworld.areaProps)
        props.reachCount = 0; // a file may hold more of these than areas
    aasworld.reach = botArray_t<aas_reachlink_t>::inZone(1 + pending.usedCount);

    // Links count from 1, so that 0 can stand for none. If area 1 has two links and area 2 has
    // three, they start at 1 and 3, and the array holds six entries.
    int count = 1;
    for (int area = 0; area < aasworld.numAreas(); area++) {
        aas_areaprops_t& props = aasworld.areaProps[area];
        props.firstReach = count;
        for (const aas_pendinglink_t* record = pending.areaPendingLinks[area]; record; record = record->next)
            aasworld.reach[count++] = record->link;
        props.reachCount = count - props.firstReach;
    }
}

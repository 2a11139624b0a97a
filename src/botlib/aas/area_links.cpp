/*
 * Finds the areas that a box touches by walking the world's tree, and records each as a link taken
 * from a shared free list. The link is pushed on the front of both the area's list and the box's
 * chain. The chain's owner returns the links when it is destroyed, so a temporary query cleans up
 * after itself. The heap and the per-area lists must both be set up before the first box is
 * linked.
 */
#include "botlib/aas/area_links.h"

#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"
#include "botlib/variables.h"
#include "core/plane.h"

constexpr int MIN_LINKS = 2;
constexpr int MAX_LINKS = 65536; // the zone must hold them
constexpr int MAX_PENDING_NODES = 127;

namespace {

struct areaLinks_t {
    botArray_t<aas_arealink_t> linkHeap; // in the zone, because it outlives the map
    aas_arealink_t* freeLinks;           // chained through nextEnt
    botArray_t<aas_arealink_t*> areaEntities;
};

} // namespace

static botLasting_t<areaLinks_t> storage;
static constexpr areaLinks_t& links = storage.value;

static aas_arealink_t* AAS_AllocLink()
{
    // The popped link still points into the free list; linkIntoArea overwrites all its fields.
    if (links.freeLinks)
        return std::exchange(links.freeLinks, links.freeLinks->nextEnt);
    if (botlibGlobals.botDeveloper)
        AAS_Fatal("empty aas link heap\n");
    return nullptr;
}

static void AAS_FreeLink(aas_arealink_t& link)
{
    link = {.nextEnt = links.freeLinks};
    links.freeLinks = &link;
}

void AAS_InitLinkHeap()
{
    // The heap is allocated once and kept for later maps, so a changed max_aaslinks counts only
    // after AAS_FreeLinkHeap. The size is clamped: 1 becomes 2 and 100000 becomes 65536.
    if (links.linkHeap.empty()) {
        const int size = std::clamp(BotVar_DeclaredCount("max_aaslinks", "6144"), MIN_LINKS, MAX_LINKS);
        links.linkHeap = botArray_t<aas_arealink_t>::inZone(size);
    }
    links.freeLinks = nullptr;
    // Goes backwards, so that the first link handed out is element 0.
    for (int i = links.linkHeap.size() - 1; i >= 0; i--)
        AAS_FreeLink(links.linkHeap[i]);
}

void AAS_FreeLinkHeap()
{
    links.linkHeap = {};
    links.freeLinks = nullptr;
}

void AAS_InitAreaEntityLists()
{
    links.areaEntities = botArray_t<aas_arealink_t*>::onHunk(aasworld.numAreas());
}

void AAS_FreeAreaEntityLists()
{
    links.areaEntities = {};
}

const aas_arealink_t* AAS_AreaEntities(int area)
{
    return links.areaEntities[area];
}

void AAS_UnlinkFromAreas(aas_arealink_t* chain)
{
    while (chain) {
        // Steps on before AAS_FreeLink wipes nextArea. A link without prevEnt is the head of its
        // area's list, so there the head itself is moved to the next link.
        aas_arealink_t& link = *std::exchange(chain, chain->nextArea);
        (link.prevEnt ? link.prevEnt->nextEnt : links.areaEntities[link.areaNum]) = link.nextEnt;
        if (link.nextEnt)
            link.nextEnt->prevEnt = link.prevEnt;
        AAS_FreeLink(link);
    }
}

static int AAS_BoxPlaneSides(const bounds_t& box, const aas_plane_t& plane)
{
    clipPlane_t signedPlane = {plane.normal, plane.dist};
    Plane_SetSignBits(signedPlane);
    return Plane_BoxSide(box, signedPlane);
}

// False when no link is free.
static bool linkIntoArea(aas_areachain_t& chain, int area, int entity)
{
    aas_arealink_t*& head = links.areaEntities[area];
    // An area can span several leaves.
    for (const aas_arealink_t* other = head; other; other = other->nextEnt) {
        if (other->entNum == entity)
            return true;
    }

    aas_arealink_t* const link = AAS_AllocLink();
    if (!link)
        return false;
    *link = {.entNum = entity, .areaNum = area, .nextEnt = head, .nextArea = chain.release()};
    if (head)
        head->prevEnt = link;
    head = link;
    // The chain was emptied by release() above, so reset() frees nothing; the older links now hang
    // from the new link's nextArea.
    chain.reset(link);
    return true;
}

aas_areachain_t AAS_LinkEntity(const bounds_t& box, int entity)
{
    aas_areachain_t chain;
    if (!aasworld.loaded) {
        BotLibPrint(BOTPRINT_ERROR, "AAS_LinkEntity: aas not loaded\n");
        return chain;
    }

    int pending[MAX_PENDING_NODES];
    int count = 0;
    pending[count++] = AAS_ROOT_NODE;
    while (count > 0) {
        const int next = pending[--count];
        // A negative number is a leaf: -5 stands for area 5. Zero leads nowhere and is skipped.
        // When links run out, the walk stops and the caller gets the areas found so far.
        if (next < 0 && !linkIntoArea(chain, -next, entity))
            break;
        if (next <= 0)
            continue;

        const aas_node_t& node = aasworld.nodes[next];
        const int sides = AAS_BoxPlaneSides(box, aasworld.planes[node.plane]);
        // A box that straddles the plane passes both tests, and both children are then visited.
        if (sides & BOX_IN_FRONT)
            pending[count++] = node.children[0];
        if (sides & BOX_BEHIND)
            pending[count++] = node.children[1];
        // Each round starts with at most 126 entries, takes one and adds up to two, so the count
        // can reach 127 but never pass it.
        if (count == MAX_PENDING_NODES) {
            BotLibPrint(BOTPRINT_ERROR, "AAS_LinkEntity: stack overflow\n");
            break;
        }
    }
    return chain;
}

aas_areachain_t AAS_LinkPresenceBox(const bounds_t& box, int entity, int presenceType)
{
    const bounds_t player = AAS_PresenceTypeBoundingBox(presenceType);
    return AAS_LinkEntity(Bounds_OriginsOverlapping(box, player), entity);
}

int AAS_AreasInBox(const vec3f_t& mins, const vec3f_t& maxs, std::span<int32_t> areas)
{
    // The links last until this function returns, so the numbers are copied out first.
    const aas_areachain_t chain = AAS_LinkEntity({mins, maxs}, AAS_TEMPORARY_BOX);
    size_t count = 0;
    for (const aas_arealink_t* link = chain.get(); link && count < areas.size(); link = link->nextArea)
        areas[count++] = link->areaNum;
    return static_cast<int>(count);
}

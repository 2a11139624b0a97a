/*
 * Builds the tables that the route searches read, from the links and areas of a loaded world, and
 * tears them down again. Links are first grouped by the area they lead into; from those runs come
 * the times across an area between an arriving and a leaving link, and from these the crossing
 * times of portals. The steps of AAS_SetupRouting therefore depend on their order, and the first
 * one that fails ends the setup. Small helpers turn travel types, contents and distances into the
 * flags and times stored.
 */
#include "botlib/aas/routing/tables.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/route_cache_file.h"
#include "botlib/aas/routing/caches.h"
#include "botlib/aas/routing/fills.h"
#include "botlib/aas/sampling.h"
#include "botlib/variables.h"

// Hundredths of a second for one unit of distance.
constexpr float WALKING_PACE = 0.33f;
// At this pace 100 units take 100 hundredths, or one second, against 33 hundredths for walking.
constexpr float SWIMMING_PACE = 1;
constexpr float CROUCHING_PACE = 1.3f;

constexpr size_t MAX_PASS_AREAS = 32;

int AAS_TravelTypeFlag(int travelType)
{
    static constexpr int travelFlagForType[] = {
        TRAVFL_INVALID,  TRAVFL_INVALID,  TRAVFL_WALK,         TRAVFL_CROUCH,  TRAVFL_BARRIERJUMP,
        TRAVFL_JUMP,     TRAVFL_LADDER,   TRAVFL_WALKOFFLEDGE, TRAVFL_SWIM,    TRAVFL_WATERJUMP,
        TRAVFL_TELEPORT, TRAVFL_ELEVATOR, TRAVFL_ROCKETJUMP,   TRAVFL_BFGJUMP, TRAVFL_GRAPPLEHOOK,
        TRAVFL_TYPE15,   TRAVFL_TYPE16,   TRAVFL_TYPE17,       TRAVFL_JUMPPAD, TRAVFL_FUNCBOB,
    };
    static_assert(std::size(travelFlagForType) == TT_FUNCBOB + 1);

    // The mask removes any bits kept above the type, and a type beyond the table counts as
    // invalid.
    const int type = travelType & TT_TYPEMASK;
    return type <= TT_FUNCBOB ? travelFlagForType[type] : TRAVFL_INVALID;
}

int AAS_AreaContentsFlags(int area)
{
    return aasrouting.areaContentsFlags.hasIndex(area) ? aasrouting.areaContentsFlags[area] : 0;
}

uint16_t AAS_InAreaTravelTime(int area, const vec3f_t& from, const vec3f_t& to)
{
    const float pace = AAS_AreaCrouchOnly(area) ? CROUCHING_PACE
                       : AAS_AreaIsLiquid(area) ? SWIMMING_PACE
                                                : WALKING_PACE;
    const float time = Vec3_Distance(from, to) * pace;
    // At least 1, because 0 means no route in the caches. Walking 2 units comes to 0.66 and gives
    // 1, while 10 units give 3, as fractions are cut off.
    return static_cast<uint16_t>(time < MAX_TRAVEL_TIME ? std::max(time, 1.0f) : MAX_TRAVEL_TIME); // also for NaN
}

static int mediumFlag(int contents)
{
    // Exactly one medium is given: water goes before slime, and slime before lava.
    if (contents & ACONT_WATER)
        return TRAVFL_WATER;
    if (contents & ACONT_SLIME)
        return TRAVFL_SLIME;
    return contents & ACONT_LAVA ? TRAVFL_LAVA : TRAVFL_AIR;
}

static int contentsFlags(const aas_areaprops_t& props)
{
    // A fill spreads from an area only if the query's travel flags include every flag set here.
    return mediumFlag(props.contents) | (props.contents & ACONT_DONOTENTER ? TRAVFL_DONOTENTER : 0) |
           (props.contents & ACONT_NOTTEAM1 ? TRAVFL_NOTTEAM1 : 0) |
           (props.contents & ACONT_NOTTEAM2 ? TRAVFL_NOTTEAM2 : 0) | (props.areaFlags & AFL_BRIDGE ? TRAVFL_BRIDGE : 0);
}

static bool buildContentsFlags()
{
    if (!AAS_AllocRoutingTable(aasrouting.areaContentsFlags, aasworld.numAreas()))
        return false;
    std::ranges::transform(aasworld.areaProps.slice(0, aasworld.numAreas()), aasrouting.areaContentsFlags.begin(),
                           contentsFlags);
    return true;
}

static void countLinksIntoAreas()
{
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (aasworld.areaProps[area].reachCount > MAX_ROUTED_LINKS)
            BotLibPrint(BOTPRINT_WARNING, "area %d has more than 128 reachabilities\n", area);
        // Counts the same links that AAS_BuildReversedLinks places later. If the two loops
        // differed, the runs would overlap or leave gaps.
        for (const aas_reachlink_t& link : AAS_RoutedLinks(area))
            aasrouting.reversedLinks[link.areaNum].linkCount++;
    }
}

static bool AAS_BuildReversedLinks()
{
    if (!AAS_AllocRoutingTable(aasrouting.reversedLinks, aasworld.numAreas()) ||
        !AAS_AllocRoutingTable(aasrouting.reversedLinkList, aasworld.numReach()))
        return false;
    countLinksIntoAreas();

    // Each run is filled from its end, which leaves `first` at its beginning.
    int end = 0;
    // With counts 2, 0 and 3, `first` becomes 2, 2 and 5, and the filling brings it down to 0, 2
    // and 2.
    for (aas_reversedlinks_t& run : aasrouting.reversedLinks)
        run.first = end += run.linkCount;
    for (int area = 1; area < aasworld.numAreas(); area++) {
        uint8_t place = 0;
        for (const aas_reachlink_t& link : AAS_RoutedLinks(area)) {
            // Filling backwards puts links from higher areas first in a run, and the area flood's
            // choice between equal times follows that order.
            aasrouting.reversedLinkList[--aasrouting.reversedLinks[link.areaNum].first] = {
                .linkNum = aasworld.areaProps[area].firstReach + place,
                .fromArea = area,
                .travelFlag = AAS_TravelTypeFlag(link.travelType),
                .travelTime = link.travelTime,
                .place = place,
            };
            place++;
        }
    }
    return true;
}

static int64_t countInAreaTimes()
{
    // An area with 3 links in and 2 out needs 6 times. The sum is 64 bits wide because such
    // products add up over the whole world.
    int64_t count = 0;
    for (int area = 1; area < aasworld.numAreas(); area++)
        count += int64_t{aasrouting.reversedLinks[area].linkCount} * std::ssize(AAS_RoutedLinks(area));
    return count;
}

// Each link gets a row: the times to its start from the end of every link into its area.
static bool AAS_BuildInAreaTravelTimes()
{
    if (!AAS_AllocRoutingTable(aasrouting.inAreaTimes, countInAreaTimes()))
        return false;
    int next = 0;
    for (const auto [first, linkCount] : aasrouting.reversedLinks) {
        for (aas_reversedlink_t& leaving : aasrouting.reversedLinkList.slice(first, linkCount)) {
            leaving.inAreaRow = next;
            for (const aas_reversedlink_t& arriving : AAS_LinksInto(leaving.fromArea)) {
                // A row keeps the order of AAS_LinksInto, because the area fill finds a time at
                // inAreaRow plus the index of the arriving link.
                aasrouting.inAreaTimes[next++] = AAS_InAreaTravelTime(
                    leaving.fromArea, aasworld.reach[arriving.linkNum].end, aasworld.reach[leaving.linkNum].start);
            }
        }
    }
    return true;
}

static bool AAS_FillPortalCrossingTimes()
{
    if (!AAS_AllocRoutingTable(aasrouting.portalCrossTimes, aasworld.numPortals()))
        return false;
    for (const aas_reversedlink_t& leaving : aasrouting.reversedLinkList) {
        const int portal = -aasworld.areaProps[leaving.fromArea].cluster;
        if (portal <= 0)
            continue;
        const int rowLength = aasrouting.reversedLinks[leaving.fromArea].linkCount;
        // Keeps the slowest crossing, since a portal has one time for all its pairs of links: 12,
        // 40 and 25 give 40.
        for (const uint16_t time : aasrouting.inAreaTimes.slice(leaving.inAreaRow, rowLength))
            aasrouting.portalCrossTimes[portal] = std::max(aasrouting.portalCrossTimes[portal], time);
    }
    return true;
}

static int tracePassAreas(const aas_reachlink_t& link, std::span<int32_t> areas)
{
    // A barrier or water jump is traced straight up from its start to the height of its end, and a
    // ledge straight down onto its end. Types not listed get no passed areas.
    switch (link.type()) {
    case TT_BARRIERJUMP:
    case TT_WATERJUMP: return AAS_TraceAreas(link.start, {link.start.x, link.start.y, link.end.z}, areas);
    case TT_WALKOFFLEDGE: return AAS_TraceAreas({link.end.x, link.end.y, link.start.z}, link.end, areas);
    case TT_GRAPPLEHOOK: return AAS_TraceAreas(link.start, link.end, areas);
    default: return 0;
    }
}

static bool AAS_BuildLinkPassAreas()
{
    if (!AAS_AllocRoutingTable(aasrouting.linkPassAreas, aasworld.numReach()))
        return false;
    // The total is known only after all traces, so the areas are gathered here before their table
    // is allocated. Each link keeps an offset and a count: 2 areas after 5 earlier ones give {5,
    // 2}.
    std::vector<int32_t> passed;
    for (int link = 0; link < aasworld.numReach(); link++) {
        int32_t areas[MAX_PASS_AREAS];
        const int count = tracePassAreas(aasworld.reach[link], areas);
        aasrouting.linkPassAreas[link] = {static_cast<int32_t>(passed.size()), count};
        passed.insert(passed.end(), areas, areas + count);
    }
    if (!AAS_AllocRoutingTable(aasrouting.linkPassIndex, std::ssize(passed)))
        return false;
    std::ranges::copy(passed, aasrouting.linkPassIndex.begin());
    return true;
}

bool AAS_SetupRouting()
{
    if (!(buildContentsFlags() && AAS_InitRouteFills() && AAS_BuildReversedLinks() && AAS_InitRouteCaches() &&
          AAS_BuildInAreaTravelTimes() && AAS_FillPortalCrossingTimes() && AAS_BuildLinkPassAreas())) {
        AAS_Fatal("not enough memory to route through %s\n", aasworld.fileName);
        return false;
    }
    BotVar_Declare("max_routingcache", "4096"); // modules may read it, but only free memory limits the caches
    AAS_LoadRouteCache();
    return true;
}

void AAS_ShutdownRouting()
{
    AAS_FreeRouteCaches();
    AAS_FreeRouteFills();
    aasrouting = {};
}

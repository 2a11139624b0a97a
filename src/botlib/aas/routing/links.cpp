/*
 * Looks up links by number, with 0 standing for no link, both to start a walk and to end it.
 */
#include "botlib/aas/routes.h"
#include "botlib/aas/world.h"
#include "botlib/services.h"

int AAS_NextAreaReachability(int area, int link)
{
    if (!aasworld.ready)
        return 0;
    if (!AAS_IsArea(area)) {
        BotLibPrint(BOTPRINT_ERROR, "AAS_NextAreaReachability: areanum %d out of range\n", area);
        return 0;
    }
    const aas_areaprops_t& props = aasworld.areaProps[area];
    if (link == 0)
        return props.reachCount > 0 ? props.firstReach : 0;
    if (link < props.firstReach) {
        AAS_Fatal("AAS_NextAreaReachability: reachnum < settings->firstreachableara");
        return 0;
    }
    // An area's links are numbered in a row: with firstReach 10 and reachCount 3, calls starting
    // from 0 give 10, 11, 12 and then 0.
    return props.reachCount > 0 && link < props.firstReach + props.reachCount - 1 ? link + 1 : 0;
}

// A bobbing mover's link keeps its spawn flags above the model number.
static bool ridesOn(const aas_reachlink_t& link, int model)
{
    return (link.type() == TT_ELEVATOR && link.faceNum == model) ||
           (link.type() == TT_FUNCBOB && (link.faceNum & 0xFFFF) == model);
}

int AAS_NextMoverReachability(int link, int model)
{
    // Searches after the given link, so passing back each result visits all matches. Stepping
    // before the read skips link 0.
    for (link = std::max(link, 0); link < aasworld.numReach() - 1;) {
        if (ridesOn(aasworld.reach[++link], model))
            return link;
    }
    return 0;
}

aas_reachlink_t AAS_CopyReachabilityLink(int link)
{
    return aasworld.ready && aasworld.reach.hasIndex(link) ? aasworld.reach[link] : aas_reachlink_t{};
}

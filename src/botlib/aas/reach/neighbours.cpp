// Links between areas that touch: through a face under water, along a shared floor, and up or down where one floor
// ends above or below the rim of the other.
#include "botlib/aas/map.h"
#include "botlib/aas/measures.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "botlib/aas/reach/rims.h"

// How far past the edge between two floors a walk begins and ends.
constexpr float WALK_START_OFFSET = 0.1f;
constexpr float WALK_END_OFFSET = 5;

// Needs a face that both areas list and whose center is in liquid. The first such face makes the
// only link. A second area with a volume below 800 costs 201 instead of 1, so routes favour
// roomier water.
bool AAS_FindSwimLink(int from, int to)
{
    constexpr float CRAMPED_VOLUME = 800;
    constexpr uint16_t CRAMPED_TIME = 201;
    if (!AAS_AreaIsLiquid(from) || !AAS_AreaIsLiquid(to) || AAS_AreaCrouchOnly(to) ||
        !AAS_AreasWithin(from, to, AAS_NEIGHBOUR_MARGIN, 3))
        return false;
    for (const int face : AAS_AreaFaces(from)) {
        if (!AAS_ListsEitherWay(AAS_AreaFaces(to), face))
            continue;
        const vec3f_t center = AAS_FaceMidpoint(face);
        if (AAS_ContentsAtPoint(center) & AAS_MASK_LIQUID) {
            const uint16_t time = AAS_AreaConvexVolume(to) < CRAMPED_VOLUME ? CRAMPED_TIME : 1;
            // The normal points back into the first area, so subtracting it puts the end 2 units
            // inside the second.
            return AAS_AddPendingLink(
                from, {to, std::abs(face), 0, center, center - AAS_InwardNormal(face) * 2, TT_SWIM, time});
        }
    }
    return false;
}

// The cost of crouching falls due only on going from a standing area into a crouching one. The
// link is a copy, so the caller's is unchanged.
static bool addWalkLink(int from, aas_reachlink_t link)
{
    if (!AAS_AreaCrouchOnly(from) && AAS_AreaCrouchOnly(link.areaNum))
        AAS_AddLinkTime(link, aasphysics.rs_startcrouch);
    return AAS_AddPendingLink(from, link);
}

// Only floors that share an edge count. All the shared edges are ranked by height and length
// first, and a single link is added for the best.
bool AAS_FindFloorWalkLink(int from, int to)
{
    if (!AAS_AreaIsGrounded(from) || !AAS_AreaIsGrounded(to) || !AAS_AreasWithin(from, to, AAS_NEIGHBOUR_MARGIN) ||
        aasworld.areas[to].mins.z > aasworld.areas[from].maxs.z)
        return false;

    aas_crossingrank_t best;
    std::optional<aas_reachlink_t> link;
    for (const int floor : AAS_FacesWith(from, FACEFL_GROUND)) {
        for (const int otherFloor : AAS_FacesWith(to, FACEFL_GROUND)) {
            for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
                if (!AAS_FaceHasEdge(otherFloor, edge))
                    continue;
                const vec3f_t along = AAS_EdgeStart(edge) - AAS_EdgeEnd(edge);
                // Points across the edge into the second floor. For an edge at x = 100 crossed
                // towards larger x, the walk goes from 100.1 to 105, ending slightly above the
                // floor.
                const vec3f_t onward = Vec3_Normalized(Vec3_Cross(along, AAS_PlaneOfFace(otherFloor).normal));
                const vec3f_t start = AAS_EdgeMidpoint(edge) + onward * WALK_START_OFFSET;
                const vec3f_t end = AAS_Raised(AAS_EdgeMidpoint(edge) + onward * WALK_END_OFFSET, 0.125f);
                if (const aas_crossingrank_t rank = {start.z, Vec3_Length(along)}; rank.beats(best)) {
                    best = rank;
                    link = {to, 0, edge, start, end, TT_WALK, 1};
                }
            }
        }
    }
    return link && addWalkLink(from, *link);
}

static aas_reachlink_t linkAcross(const aas_rimcrossing_t& rim, int to, int travelType, float time)
{
    return {to,
            0,
            rim.edge,
            rim.start + rim.outward * WALK_START_OFFSET,
            rim.end + rim.outward * WALK_END_OFFSET,
            travelType,
            AAS_LinkTime(time)};
}

static bool canJumpOutOfWater(const aas_rimcrossing_t& surface, int from, int to)
{
    // The point 2 back from the rim and a full water jump below it must still be in liquid, or the
    // player would not be swimming there.
    const vec3f_t belowRim = AAS_Raised(surface.end - surface.outward * 2, -aasphysics.phys_maxwaterjump);
    return AAS_AreaIsLiquid(AAS_PointAreaNum(belowRim)) &&
           surface.rise() < aasphysics.phys_maxwaterjump - PRESENCE_BOX_NORMAL.mins.z && !AAS_AreaCrouchOnly(from) &&
           !AAS_AreaCrouchOnly(to);
}

// Needs rims.floor to be set, which the caller checks first. The difference of the two rises is
// the depth of the water: a floor 30 below the rim and a surface 20 below it leave 10, which can
// be waded, while a surface 10 below leaves 20, which is too deep.
static bool canJumpBarrier(const aas_rimcrossings_t& rims, int from, int to)
{
    constexpr float MAX_WADING_DEPTH = 16;
    const float rise = rims.floor->rise();
    return rise > 0 && rise < aasphysics.phys_maxbarrier &&
           (!rims.surface || rise - rims.surface->rise() < MAX_WADING_DEPTH) && !AAS_AreaCrouchOnly(from) &&
           !AAS_AreaCrouchOnly(to);
}

static bool addLedgeLink(const aas_rimcrossing_t& rim, int from, int to)
{
    if (aasphysics.rs_maxfallheight != 0 && !(std::abs(rim.rise()) < aasphysics.rs_maxfallheight))
        return false;
    const vec3f_t landing = rim.end + rim.outward * 2;
    // Straight above the landing, at the height of the rim being left. The trace stops 4 above the
    // landing and must get there unhindered, so any hit on the way rejects the link.
    const vec3f_t top = {landing.x, landing.y, rim.start.z};
    const vec3f_t bottom = AAS_Raised(landing, 4);
    const aas_traceresult_t fall = AAS_TracePlayer(top, bottom, PRES_NORMAL);
    if (fall.startSolid || fall.fraction < 1 || AAS_PointAreaNum(AAS_Raised(fall.endPos, 1)) != to ||
        aas_crossedareas_t<10>(top, bottom).includesPortal())
        return false;

    aas_reachlink_t link = {to, 0, rim.edge, rim.start, landing, TT_WALKOFFLEDGE, AAS_DropTime(rim.rise())};
    if (!AAS_AreaBreaksFall(to)) {
        // Unlike those of the other finders, these two costs add up.
        const float impact = AAS_FallImpact(rim.rise());
        if (impact > aasphysics.phys_falldelta5)
            AAS_AddLinkTime(link, aasphysics.rs_falldamage5);
        if (impact > aasphysics.phys_falldelta10)
            AAS_AddLinkTime(link, aasphysics.rs_falldamage10);
    }
    return AAS_AddPendingLink(from, link);
}

// The order decides which kind of travel wins: a step up, then a jump out of water, then a barrier
// jump, and only then the ways down. At most one link is made for a pair.
bool AAS_FindStepOrLedgeLink(int from, int to)
{
    if (!AAS_AreaSupportsPlayer(from) || !AAS_AreaSupportsPlayer(to) ||
        !AAS_AreasWithin(from, to, AAS_NEIGHBOUR_MARGIN))
        return false;
    const aas_rimcrossings_t rims = AAS_FindRimCrossings(from, to);
    const auto& [floor, surface] = rims;

    if (floor && floor->rise() >= 0 && floor->rise() < aasphysics.phys_maxstep)
        return addWalkLink(from, linkAcross(*floor, to, TT_WALK, 0));
    if (surface && canJumpOutOfWater(*surface, from, to)) {
        return AAS_AddPendingLink(from, {to, 0, surface->edge, surface->start, surface->end + surface->outward * 15,
                                         TT_WATERJUMP, AAS_LinkTime(aasphysics.rs_waterjump)});
    }
    if (!floor)
        return false;
    if (canJumpBarrier(rims, from, to))
        return AAS_AddPendingLink(from, linkAcross(*floor, to, TT_BARRIERJUMP, aasphysics.rs_barrierjump));
    // Too high for a step or a jump, and no way down either. Below this the rise is negative.
    if (floor->rise() >= 0)
        return false;
    // With a step height of 18, a floor 10 lower is still walked to, while one 18 lower is treated
    // as a fall.
    if (floor->rise() > -aasphysics.phys_maxstep)
        return AAS_AddPendingLink(from, linkAcross(*floor, to, TT_WALK, 1));
    return addLedgeLink(*floor, from, to);
}

// Links across a gap between two floors, by a jump or by just running off the edge.
#include "botlib/aas/map.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"

#include <optional>

namespace {

// The speed is level and is not stored in the link. It only drives the forecast in flightArrives.
struct takeOff_t {
    int travelType;
    float speed;
};

} // namespace

// Compares each edge of one area's floors with each edge of the other's, carrying one gap through
// all the calls. The work grows with the product of the edge counts, so the caller rules out
// distant pairs first.
static aas_edgegap_t gapBetweenFloors(int from, int to)
{
    aas_edgegap_t gap;
    for (const int floor : AAS_FacesWith(from, FACEFL_GROUND)) {
        for (const int otherFloor : AAS_FacesWith(to, FACEFL_GROUND)) {
            for (const int edge : AAS_FaceEdges(AAS_Face(floor))) {
                for (const int otherEdge : AAS_FaceEdges(AAS_Face(otherFloor)))
                    AAS_EdgeGapPoints(AAS_FloorEdge(floor, edge), AAS_FloorEdge(otherFloor, otherEdge), gap);
            }
        }
    }
    return gap;
}

// The speeds have a margin, so that the landing is not on the very edge.
static std::optional<takeOff_t> takeOffFor(const aas_edgegap_t& gap)
{
    constexpr float STRIDE = 48;
    constexpr float MIN_JUMP_LENGTH = 10;
    const vec3f_t start = gap.start(), end = gap.end();
    // A gap of at most 48 between nearly level edges is simply run across, so 40 wide and 5 high
    // gives a speed of 400 with no further calculation.
    if (gap.distance <= STRIDE && std::abs(start.z - end.z) < 8)
        return takeOff_t{TT_WALKOFFLEDGE, 400};
    float speed;
    // An upward speed of zero asks whether running off the edge is enough. A jump is considered
    // only when it is not. A needed speed of 200 becomes 240 here, but 210 for a jump.
    if (AAS_JumpHorizontalSpeed(0, start, end, speed))
        return takeOff_t{TT_WALKOFFLEDGE, speed * 1.2f};
    if (AAS_JumpHorizontalSpeed(aasphysics.phys_jumpvel, start, end, speed) &&
        AAS_LevelDistance(start, end) >= MIN_JUMP_LENGTH)
        return takeOff_t{TT_JUMP, speed * 1.05f};
    return std::nullopt;
}

// Open, and with no harmless floor so near below that one could climb back.
static bool isOverGap(const vec3f_t& point)
{
    const aas_traceresult_t drop = AAS_TracePlayer(point, AAS_Raised(point, -100), PRES_NORMAL);
    if (drop.startSolid)
        return false;
    // The plane is looked at only after the trace has hit something. A floor counts when it is
    // flat enough to stand on, no deeper than a barrier jump can climb, and free of lava and
    // slime.
    const bool hasFloor = drop.fraction < 1 && aasworld.planes[drop.planeNum].normal.z >= 0.7f &&
                          point.z - drop.endPos.z <= aasphysics.phys_maxbarrier &&
                          !(AAS_ContentsAtPoint(drop.endPos) & (CONTENTS_LAVA | CONTENTS_SLIME));
    return !hasFloor;
}

// Aimed straight, and then a little to either side. Passing low over the area just before landing counts as well.
static bool flightArrives(int from, const aas_reachlink_t& link, float speed)
{
    constexpr float OVERSHOOT = 64;
    // The upward part of the command makes the jump, and it is zero when running off. The level
    // speed goes into the velocity below, once for each aim.
    aas_moverequest_t flight = {.origin = link.start,
                                .onGround = true,
                                .command = {0, 0, link.travelType == TT_JUMP ? aasphysics.phys_jumpvel : 0},
                                .commandFrames = 3,
                                .maxFrames = AAS_MAX_FLIGHT_FRAMES,
                                .stopEvents = MSTOP_HITGROUND | MSTOP_HAZARDS};
    // A portal may be touched only when one end of the link is itself a portal.
    if (!AAS_AreaIsClusterPortal(from) && !AAS_AreaIsClusterPortal(link.areaNum))
        flight.stopEvents |= MSTOP_TOUCHCLUSTERPORTAL;

    const vec3f_t side = Vec3_Cross(AAS_LevelDirection(link.start, link.end), AAS_UP);
    for (const vec3f_t& target : {link.end, link.end + side, link.end - side}) {
        const vec3f_t heading = AAS_LevelDirection(link.start, target);
        flight.velocity = heading * speed;
        aas_moveforecast_t landing;
        if (!AAS_ClientMovementForecast(landing, flight))
            continue;
        // Too long a flight, a hazard or a portal rejects the link outright; the remaining aims
        // are not tried.
        if (landing.frames >= AAS_MAX_FLIGHT_FRAMES ||
            (landing.stopEvent & (MSTOP_ENTERSLIME | MSTOP_ENTERLAVA | MSTOP_TOUCHCLUSTERPORTAL)))
            return false;
        // Looks back 64 along the heading from the landing, lifted by 1 to stay above the floor. A
        // player who overshoots a narrow ledge by 40 has still passed over it and could have
        // stopped there.
        if (aas_crossedareas_t<10>(landing.endPos, AAS_Raised(landing.endPos - heading * OVERSHOOT, 1))
                .includes(link.areaNum))
            return true;
    }
    return false;
}

static void setJumpTime(aas_reachlink_t& link)
{
    const float rise = link.end.z - link.start.z;
    if (link.travelType == TT_WALKOFFLEDGE && rise > AAS_LevelDistance(link.start, link.end))
        link.travelTime = AAS_DropTime(rise);
    else
        link.travelTime = AAS_LinkTime(aasphysics.rs_startjump +
                                       Vec3_Distance(link.end, link.start) * 240 / aasphysics.phys_maxwalkvelocity);
    if (!AAS_AreaHasJumpPad(link.areaNum))
        AAS_AddFallDamage(link);
}

// The tests run from cheap to costly: flags, boxes, edge pairs, and last the forecasts, of which
// there are up to three.
bool AAS_FindJumpLink(int from, int to)
{
    constexpr float MIN_GAP = 4;
    if (!AAS_AreaIsGrounded(from) || !AAS_AreaIsGrounded(to) || AAS_AreaCrouchOnly(from) || AAS_AreaCrouchOnly(to))
        return false;
    // A generous outer bound. It limits both the distance between the boxes and the gap between
    // the edges.
    const float maxGap = 2 * AAS_JumpReachDistance(aasphysics.phys_jumpvel);
    if (!AAS_AreasWithin(from, to, maxGap) ||
        aasworld.areas[to].mins.z > aasworld.areas[from].maxs.z + AAS_JumpApexHeight(aasphysics.phys_jumpvel))
        return false;

    const aas_edgegap_t gap = gapBetweenFloors(from, to);
    // Gaps of 4 or less are not treated as jumps. The negated form also rejects a distance that is
    // not a number.
    if (!(gap.distance > MIN_GAP && gap.distance < maxGap))
        return false;
    const std::optional<takeOff_t> takeOff = takeOffFor(gap);
    if (!takeOff)
        return false;

    aas_reachlink_t link = {to, 0, 0, gap.start(), gap.end(), takeOff->travelType};
    // One unit into the gap from either end must be open, or the two edges are not really
    // separated by a drop.
    const vec3f_t direction = Vec3_Normalized(link.end - link.start);
    if (!isOverGap(link.start + direction) || !isOverGap(link.end - direction) ||
        !flightArrives(from, link, takeOff->speed))
        return false;
    setJumpTime(link);
    return AAS_AddPendingLink(from, link);
}

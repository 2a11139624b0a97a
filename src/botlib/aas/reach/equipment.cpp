// Links that need equipment: the grappling hook and the rocket jump. Both set out from the ground under the middle of
// an area.
#include "botlib/aas/best_area.h"
#include "botlib/aas/map.h"
#include "botlib/aas/measures.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "botlib/log.h"

// For anything lower the equipment is not worth using.
constexpr float MIN_GAIN = 64;

// None as well when the other area lies wholly below.
static std::optional<vec3f_t> dryStartToward(int from, int to)
{
    if (!AAS_AreaIsGrounded(from) || AAS_AreaIsLiquid(from) || aasworld.areas[to].maxs.z < aasworld.areas[from].mins.z)
        return std::nullopt;
    const vec3f_t& center = aasworld.areas[from].center;
    // Only logged. Whether the area is given up depends on the trace below, which fails if it
    // starts in solid.
    if (!AAS_PointAreaNum(center))
        BotLog_Print("area %d center %f %f %f in solid?\r\n", from, center.x, center.y, center.z);
    const aas_traceresult_t drop = AAS_TracePlayer(center, AAS_Raised(center, -1000), PRES_CROUCH);
    return drop.startSolid ? std::nullopt : std::optional(drop.endPos);
}

// A wall or ceiling that faces the start, high and steep enough from there and within the rope's length.
static bool isWorthAimingAt(int face, const vec3f_t& center, const vec3f_t& start)
{
    constexpr float MAX_RUN = 2000;
    constexpr float MIN_SLOPE = 0.26794919f; // 15 degrees
    const std::span<const int32_t> edges = AAS_FaceEdges(AAS_Face(face));
    const vec3f_t& normal = AAS_PlaneOfFace(face).normal;
    // A positive product means that the face points away from the start. The last condition rules
    // out floors, whose normals point up.
    if (edges.empty() || Vec3_Dot(normal, AAS_EdgeStart(std::abs(edges[0])) - start) > 0 ||
        center.z < start.z + MIN_GAIN || normal.z > 0)
        return false;
    const float run = AAS_LevelDistance(center, start);
    // A run of 0 is refused, which also keeps the division valid. Up to a run of about 239 the
    // minimum gain of 64 decides, and beyond that the slope does: at 400 units the face must be at
    // least 108 higher.
    return run != 0 && run <= MAX_RUN && (center.z - start.z) / run >= MIN_SLOPE;
}

// On the real surface behind an area's face. The sky holds no hook.
static std::optional<vec3f_t> hookPoint(int face, const vec3f_t& center)
{
    constexpr float PROBE_LENGTH = 500, MAX_DEPTH = 32;
    // A line without width, run from the face against its normal into the wall. The surface may
    // lie at most 32 units behind the face, which is a fraction of 0.064 of the probe.
    const bsp_traceresult_t trace =
        AAS_BspTrace(center, {}, center - AAS_PlaneOfFace(face).normal * PROBE_LENGTH, AAS_NO_ENTITIES, CONTENTS_SOLID);
    if ((trace.surface.value & SURFACE_SKY) || trace.fraction * PROBE_LENGTH > MAX_DEPTH)
        return std::nullopt;
    return trace.endPoint;
}

// The area that a player who is pulled to the hook and lets go there drops into unhurt.
static std::optional<int> landingBelowHook(const vec3f_t& start, const vec3f_t& center, const vec3f_t& hook)
{
    constexpr float MAX_SHORTFALL = 24;
    // The trace begins 4 units along the way to the face. If the player's box gets stuck more than
    // 24 units from the face's middle, something blocks the pull.
    const vec3f_t hanging = AAS_TracePlayer(start + Vec3_Normalized(center - start) * 4, hook, PRES_NORMAL).endPos;
    if (Vec3_Distance(hanging, center) > MAX_SHORTFALL)
        return std::nullopt;
    const aas_traceresult_t drop =
        AAS_TracePlayer(hanging, AAS_Raised(hanging, -static_cast<float>(AAS_SafeFallHeight())), PRES_NORMAL);
    // Nothing was hit within the height of a harmless fall, so letting go here would hurt or lead
    // nowhere known.
    if (drop.fraction >= 1)
        return std::nullopt;
    const int area = AAS_PointAreaNum(drop.endPos);
    return AAS_AreaIsGrounded(area) && !AAS_AreaHurts(area) ? std::optional(area) : std::nullopt;
}

static void linkGrapple(int from, const vec3f_t& start, int face)
{
    constexpr int MAX_CROSSED_AREAS = 20;
    const vec3f_t center = AAS_FaceMidpoint(face);
    // Each test runs only if the one before it gave a result, so the traces are spared for faces
    // that are too low, too flat or turned away.
    const std::optional<vec3f_t> hook = isWorthAimingAt(face, center, start) ? hookPoint(face, center) : std::nullopt;
    const std::optional<int> landing = hook ? landingBelowHook(start, center, *hook) : std::nullopt;
    if (!landing || *landing == from || AAS_PendingLinkExists(from, *landing))
        return;
    const aas_crossedareas_t<MAX_CROSSED_AREAS> crossed(start, *hook);
    // A full list may have left out further areas, so a portal on the way can't be ruled out and
    // the link is refused.
    if (crossed.count == MAX_CROSSED_AREAS || crossed.includesPortal())
        return;
    // Each unit of rope adds a quarter to the time: 400 units add 100 to the starting cost.
    const float time = aasphysics.rs_startgrapple + Vec3_Distance(*hook, start) * 0.25f;
    AAS_AddPendingLink(from, {*landing, face, 0, start, *hook, TT_GRAPPLEHOOK, AAS_LinkTime(time)});
}

// The second area only supplies faces to hook. The link leads to the area below the hook, which
// may be a different one.
void AAS_FindGrappleLinks(int from, int aimedAt)
{
    // The pull and the drop are traced with the standing box, which has no room here.
    if (AAS_AreaCrouchOnly(from))
        return;
    if (const std::optional<vec3f_t> start = dryStartToward(from, aimedAt)) {
        for (const int face : AAS_FacesWith(aimedAt, FACEFL_SOLID))
            linkGrapple(from, *start, face);
    }
}

// Works out the level speed that the jump needs, then flies it in the prediction to see whether
// anything gets in the way.
static bool rocketJumpArrives(const vec3f_t& start, const vec3f_t& target, int area)
{
    constexpr float MAX_STEERING_SPEED = 300;
    const float upSpeed = AAS_RocketJumpUpSpeed(start);
    float speed;
    // The speed is filled in by the first call and compared only if that succeeds.
    if (!AAS_JumpHorizontalSpeed(upSpeed, start, target, speed) || speed >= MAX_STEERING_SPEED)
        return false;
    // The flight also ends on other ground or in a hazard, but only these two events count as
    // success.
    constexpr int ARRIVES = MSTOP_HITGROUNDAREA | MSTOP_TOUCHJUMPPAD;
    // The launch is straight up, so all level movement comes from the command. It is held for
    // every frame of the flight, because both frame limits are the same.
    const aas_moverequest_t flight = {.origin = start,
                                      .onGround = true,
                                      .velocity = {0, 0, upSpeed},
                                      .command = AAS_LevelDirection(start, target) * speed,
                                      .commandFrames = AAS_MAX_FLIGHT_FRAMES,
                                      .maxFrames = AAS_MAX_FLIGHT_FRAMES,
                                      .stopEvents = MSTOP_HITGROUND | MSTOP_HAZARDS | ARRIVES,
                                      .stopArea = area};
    aas_moveforecast_t landing;
    return AAS_ClientMovementForecast(landing, flight) && (landing.stopEvent & ARRIVES);
}

bool AAS_FindRocketJumpLink(int from, int to)
{
    // The mark is set by AAS_MarkWeaponJumpAreas, which must have run before. Testing it first
    // spares most pairs of areas the trace for a start.
    if (!AAS_AreaHasFlags(to, AFL_WEAPONJUMP) || !AAS_AreaIsGrounded(to))
        return false;
    const std::optional<vec3f_t> start = dryStartToward(from, to);
    if (!start)
        return false;
    // The first floor that is high enough and can be reached gives the link, and the others are
    // not tried.
    for (const int floor : AAS_FacesWith(to, FACEFL_GROUND)) {
        const vec3f_t target = AAS_FaceMidpoint(floor);
        if (target.z >= start->z + MIN_GAIN && rocketJumpArrives(*start, target, to))
            return AAS_AddPendingLink(
                from, {to, 0, 0, *start, target, TT_ROCKETJUMP, AAS_LinkTime(aasphysics.rs_rocketjump)});
    }
    return false;
}

// The origin is a copy, since settling the item may move it. A suspended item stays where the map
// put it. One in solid is reported, and the search for its area goes on all the same.
static int areaOfItem(int item, vec3f_t origin)
{
    constexpr bounds_t ITEM_BOX = {{-15, -15, -15}, {15, 15, 15}};
    constexpr int SUSPENDED = 1;
    if (!(AAS_BspEntityInt(item, "spawnflags").value_or(0) & SUSPENDED) && !AAS_SettleToFloor(origin, ITEM_BOX)) {
        BotLibPrint(BOTPRINT_MESSAGE, "%s in solid at (%1.1f %1.1f %1.1f)\n",
                    AAS_BspEntityText(item, "classname")->data(), origin.x, origin.y, origin.z);
    }
    return AAS_BestReachableArea(origin, ITEM_BOX, origin);
}

// Chooses the areas that are worth a rocket jump: those of the valuable items listed here and
// those with a jump pad.
void AAS_MarkWeaponJumpAreas()
{
    static constexpr std::string_view VALUABLES[] = {"item_armor_body",
                                                     "item_armor_combat",
                                                     "item_health_mega",
                                                     "weapon_grenadelauncher",
                                                     "weapon_rocketlauncher",
                                                     "weapon_lightning",
                                                     "weapon_plasmagun",
                                                     "weapon_railgun",
                                                     "weapon_bfg",
                                                     "item_quad",
                                                     "item_regen",
                                                     "item_invulnerability"};
    int count = 0;
    const auto mark = [&](int area) {
        aasworld.areaProps[area].areaFlags |= AFL_WEAPONJUMP;
        count++;
    };
    for (const int item : AAS_EntitiesOfClass(VALUABLES)) {
        // An item without an origin is passed over.
        if (const std::optional<vec3f_t> origin = AAS_BspEntityVector(item, "origin"))
            mark(areaOfItem(item, *origin));
    }
    // Pads are goals too, which fits rocketJumpArrives, where touching one counts as arriving.
    for (int area = 1; area < aasworld.numAreas(); area++) {
        if (AAS_AreaHasJumpPad(area))
            mark(area);
    }
    BotLibPrint(BOTPRINT_MESSAGE, "%d weapon jump areas\n", count);
}

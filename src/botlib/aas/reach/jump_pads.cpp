// Links from the areas of a jump pad to where it throws, and, when it throws nearly straight up, to the floors that a
// player can steer to. A link keeps the upward speed in faceNum and the level speed in edgeNum.
#include "botlib/aas/jump_pads.h"

#include "botlib/aas/map.h"
#include "botlib/aas/measures.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "botlib/variables.h"
#include "core/numeric.h"

// Both triggers end a flight, and a steered throw that either of them catches still counts as
// arriving.
constexpr char CLASS_NAME[] = "trigger_push";
constexpr int TOUCHES_TRIGGER = MSTOP_TOUCHJUMPPAD | MSTOP_TOUCHTELEPORTER;

namespace {

// readPad fills this and guarantees that padAreas is not empty. Links start from padAreas only,
// while touchedAreas, the wider list, rules out landings that would still be inside the trigger.
struct jumpPad_t {
    int entity;
    aas_moverequest_t flight;      // unsteered
    std::vector<int> touchedAreas; // by the trigger
    std::vector<int> padAreas;     // those of them that are marked as a pad
};

} // namespace

// Works out the throw from the geometry of the trigger and its target. The start is found by
// lowering a crouching box onto the trigger's center from 64 above; if that box starts in solid,
// the center itself serves. Empty when there is no target or the arc has no positive time.
std::optional<aas_padlaunch_t> AAS_JumpPadLaunch(int entity)
{
    constexpr float LEVEL_SPEED_MARGIN = 1.1f;
    const bounds_t trigger = AAS_ModelBounds(AAS_MapEntityModel(entity), {});
    const vec3f_t center = (trigger.mins + trigger.maxs) * 0.5f;
    const aas_traceresult_t drop = AAS_TracePlayer(AAS_Raised(center, 64), center, PRES_CROUCH);
    if (drop.startSolid)
        BotLibPrint(BOTPRINT_MESSAGE, "trigger_push start solid\n");

    const std::string_view name = AAS_BspEntityText(entity, "target").value_or("");
    const int target = AAS_EntityNamed(name);
    // Entity number 0 means that nothing was found.
    if (!target) {
        BotLibPrint(BOTPRINT_MESSAGE, "trigger_push without target entity %s\n", name.data());
        return std::nullopt;
    }

    // The target is the top of the arc.
    vec3f_t velocity = AAS_MapEntityOrigin(target) - center;
    const float time = AAS_FallTime(velocity.z);
    // Written as a negation so that a NaN time is turned away as well, before anything is divided
    // by it.
    if (!(time > 0)) {
        BotLibPrint(BOTPRINT_MESSAGE, "trigger_push without time\n");
        return std::nullopt;
    }
    // Normalizing returns the old length, so the next line turns the offset into speed: offset
    // divided by time, plus a tenth. The height is then overwritten with the speed that gravity
    // uses up in that same time. With a time of 0.8, a gravity of 800 and a target 300 away on the
    // level, the level speed is 412.5 and the upward speed 640.
    const float distance = Vec3_Normalize(velocity);
    velocity *= distance / time * LEVEL_SPEED_MARGIN;
    velocity.z = time * aasphysics.phys_gravity;
    return aas_padlaunch_t{AAS_Raised(drop.startSolid ? center : drop.endPos, 0.125f), trigger, velocity};
}

static bool drawsFlights()
{
    return BotVar_DeclaredCount("bot_visualizejumppads", "0") != 0;
}

static std::optional<jumpPad_t> readPad(int entity, bool draw)
{
    const std::optional<aas_padlaunch_t> launch = AAS_JumpPadLaunch(entity);
    if (!launch)
        return std::nullopt;
    jumpPad_t pad = {entity,
                     {.origin = launch->start,
                      .velocity = launch->velocity,
                      .maxFrames = AAS_MAX_FLIGHT_FRAMES,
                      .stopEvents = MSTOP_HITGROUND | MSTOP_HAZARDS | TOUCHES_TRIGGER,
                      .draw = draw},
                     AAS_AreasAtTrigger(launch->trigger)};
    // Without a marked area there is nothing to link from, so such a pad is dropped below.
    std::ranges::copy_if(pad.touchedAreas, std::back_inserter(pad.padAreas), AAS_AreaHasJumpPad);
    if (!pad.padAreas.empty())
        return pad;
    BotLibPrint(BOTPRINT_MESSAGE, "trigger_push not in any jump pad area\n");
    return std::nullopt;
}

// Only the level length of the fourth argument is used: the pad's own velocity for an unsteered
// throw, the steering command for a steered one. The upward speed and the start come from the
// pad's current flight in both cases.
static aas_reachlink_t throwTo(const jumpPad_t& pad, int area, const vec3f_t& end, const vec3f_t& level, float time)
{
    return {area,
            Math_FloatToInt(pad.flight.velocity.z),
            Math_FloatToInt(Vec3_Length(AAS_Level(level))),
            pad.flight.origin,
            end,
            TT_JUMPPAD | AAS_EntityTeamTravelBits(pad.entity),
            AAS_LinkTime(time)};
}

// From each of the pad's areas that has none to the area aimed at. Like the two below, false when the heap is empty.
static bool addFromPadAreas(const jumpPad_t& pad, int aimedAt, const aas_reachlink_t& link)
{
    // A link that already exists passes as success, so false can only come from a failed add, and
    // that ends the loop at once.
    return std::ranges::all_of(
        pad.padAreas, [&](int area) { return AAS_PendingLinkExists(area, aimedAt) || AAS_AddPendingLink(area, link); });
}

// A flight that ends on the pad again goes on from there, and that becomes the pad's flight.
static bool linkUnsteeredThrow(jumpPad_t& pad)
{
    // Bounds a flight that keeps coming back to the pad. Running out of tries makes no link but
    // still returns true, because false is kept for an empty heap.
    constexpr int MAX_FLIGHTS = 20;
    for (int i = 0; i < MAX_FLIGHTS; i++) {
        aas_moveforecast_t landing;
        if (!AAS_ClientMovementForecast(landing, pad.flight) || landing.endArea == 0)
            break;
        // Landing outside the pad's areas settles the matter: one link from each pad area, then
        // done.
        if (!std::ranges::count(pad.padAreas, landing.endArea))
            return addFromPadAreas(
                pad, landing.endArea,
                throwTo(pad, landing.endArea, landing.endPos, pad.flight.velocity, aasphysics.rs_jumppad));
        // The pad is changed in place, so the steered throws that linkPad tries afterwards start
        // from this landing too.
        pad.flight.origin = landing.endPos;
        pad.flight.velocity = landing.velocity;
    }
    return true;
}

// The link may name another area than the one aimed at, when a trigger catches the player on the way.
static bool linkSteeredThrow(const jumpPad_t& pad, int area, const vec3f_t& target)
{
    constexpr float MAX_STEERING_SPEED = 150;
    aas_moverequest_t flight = pad.flight;
    float speed;
    // Targets below the start, out of reach at this upward speed, or needing 150 or more of level
    // speed are skipped. They return true, since false would end the search for all remaining
    // pads.
    if (target.z < flight.origin.z || !AAS_JumpHorizontalSpeed(flight.velocity.z, flight.origin, target, speed) ||
        speed >= MAX_STEERING_SPEED)
        return true;
    // The push is held for the whole flight, and it is added to the pad's own velocity, which
    // stays in the request.
    flight.command = AAS_LevelDirection(flight.origin, target) * speed;
    flight.commandFrames = AAS_MAX_FLIGHT_FRAMES;
    flight.stopEvents = MSTOP_HAZARDS | TOUCHES_TRIGGER | MSTOP_HITGROUNDAREA;
    flight.stopArea = area;
    flight.draw = false;

    aas_moveforecast_t landing;
    // Accepted when the player lands in the wanted area or a trigger takes hold of him, but not
    // when that happens in an area that this pad's trigger touches.
    if (!AAS_ClientMovementForecast(landing, flight) ||
        !(landing.stopEvent & (MSTOP_HITGROUNDAREA | TOUCHES_TRIGGER)) ||
        std::ranges::count(pad.touchedAreas, landing.endArea))
        return true;
    return addFromPadAreas(pad, area,
                           throwTo(pad, landing.endArea, target, flight.command, aasphysics.rs_aircontrolledjumppad));
}

static bool linkPad(jumpPad_t& pad)
{
    constexpr float MAX_STEERABLE_DRIFT = 100;
    // A reference, so the drift test below sees the velocity of the last flight that
    // linkUnsteeredThrow settled on, not necessarily the one printed here.
    const vec3f_t& velocity = pad.flight.velocity;
    BotLibPrint(BOTPRINT_MESSAGE, "found a trigger_push with velocity %f %f %f\n", velocity.x, velocity.y, velocity.z);
    // A throw with no level speed comes down where it began, so there is no separate landing to
    // look for.
    if (AAS_Level(velocity) != vec3f_t{} && !linkUnsteeredThrow(pad))
        return false;
    // Each axis is tested alone: 100 on both still passes, although the level speed is then about
    // 141.
    if (std::abs(velocity.x) > MAX_STEERABLE_DRIFT || std::abs(velocity.y) > MAX_STEERABLE_DRIFT)
        return true;

    // Area numbers begin at 1. Areas that already have a link from any touched area are left
    // alone, and so are the pad's own.
    for (int area = 1; area < aasworld.numAreas(); area++) {
        const auto leadsThere = [&](int from) { return AAS_PendingLinkExists(from, area); };
        if (std::ranges::any_of(pad.touchedAreas, leadsThere) || std::ranges::count(pad.padAreas, area))
            continue;
        // Each ground face is aimed at in turn. Once one has given the pad areas their links to
        // this area, the later ones add nothing.
        for (const int floor : AAS_FacesWith(area, FACEFL_GROUND)) {
            if (!linkSteeredThrow(pad, area, AAS_FaceMidpoint(floor)))
                return false;
        }
    }
    return true;
}

// A pad that cannot be read is passed over, but an empty heap ends the whole search.
void AAS_FindJumpPadLinks()
{
    const bool draw = drawsFlights();
    for (const int entity : AAS_EntitiesOfClass(CLASS_NAME)) {
        if (std::optional<jumpPad_t> pad = readPad(entity, draw); pad && !linkPad(*pad))
            return;
    }
}

// The last of equals.
static int largestArea(std::span<const int> areas)
{
    int largest = 0;
    float largestVolume = 0;
    for (const int area : areas) {
        // Starting from zero and accepting equals lets an area without volume win too; only an
        // empty list gives 0.
        if (const float volume = AAS_AreaConvexVolume(area); volume >= largestVolume) {
            largest = area;
            largestVolume = volume;
        }
    }
    return largest;
}

// The box is relative to the origin. Entities are tried in order, and the first pad whose
// unsteered flight meets the box answers with its largest pad area; 0 means that none does.
int AAS_JumpPadAreaHittingBox(const vec3f_t& origin, const bounds_t& box)
{
    const bool draw = drawsFlights();
    for (const int entity : AAS_EntitiesOfClass(CLASS_NAME)) {
        const std::optional<jumpPad_t> pad = readPad(entity, draw);
        aas_moveforecast_t forecast;
        if (pad && AAS_ClientMovementHitBox(forecast, pad->flight, {origin + box.mins, origin + box.maxs}) &&
            forecast.stopEvent)
            return largestArea(pad->padAreas);
    }
    return 0;
}

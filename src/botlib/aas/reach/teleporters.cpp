// Links from the areas of a teleporting trigger to where its traveller comes to rest.
#include "botlib/aas/map.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"

// Terminated, as all texts of the entities are.
static std::optional<std::string_view> destinationName(int trigger, std::string_view className)
{
    // Null means that the trigger gives no link, whether it is faulty or simply does something
    // else.
    const std::optional<std::string_view> target = AAS_BspEntityText(trigger, "target");
    if (!target) {
        // The place named is the origin of its model, and that is always zero.
        BotLibPrint(BOTPRINT_ERROR, "%s at 0 0 0 without target\n", className.data());
        return std::nullopt;
    }
    if (className == "trigger_teleport")
        return target;

    // A trigger_multiple teleports only by way of a target_teleporter, whose own target then names
    // the destination. One that targets something else is an ordinary trigger, so it is passed
    // over without a message.
    const int relay = AAS_EntityNamed(*target, "target_teleporter");
    if (!relay)
        return std::nullopt;
    const std::optional<std::string_view> relayed = AAS_BspEntityText(relay, "target");
    if (!relayed)
        BotLibPrint(BOTPRINT_ERROR, "target_teleporter without target\n");
    return relayed;
}

// One arrives in mid-air, thrown the way that the destination faces.
static std::optional<vec3f_t> landingFrom(int destination, const vec3f_t& origin, const char* name)
{
    constexpr float EXIT_SPEED = 400;
    // Only the start of this trace matters: a player who would be stuck in solid at the
    // destination cannot arrive there. How far the trace gets is not looked at.
    if (AAS_TracePlayer(origin, AAS_Raised(origin, -64), PRES_CROUCH).startSolid) {
        BotLibPrint(BOTPRINT_ERROR, "teleporter destination (%s) in solid\n", name);
        return std::nullopt;
    }
    const float yaw = AAS_MapEntityNumber(destination, "angle", 0);
    // The flight ends at the first of these events, so a jump pad or another teleporter on the way
    // cuts it short, and the link ends where that happens.
    const aas_moverequest_t flight = {
        .origin = origin,
        .velocity = yaw != 0 ? Vec3_FromAngles({0, yaw, 0}).forward * EXIT_SPEED : vec3f_t{},
        .maxFrames = AAS_MAX_FLIGHT_FRAMES,
        .stopEvents = MSTOP_HITGROUND | MSTOP_HAZARDS | MSTOP_TOUCHJUMPPAD | MSTOP_TOUCHTELEPORTER};
    aas_moveforecast_t landing;
    if (!AAS_ClientMovementForecast(landing, flight))
        return std::nullopt;
    // This only warns. The place is still returned, and the link is made all the same.
    if (landing.stopEvent & (MSTOP_ENTERSLIME | MSTOP_ENTERLAVA))
        BotLibPrint(BOTPRINT_WARNING, "teleported into slime or lava at dest %s\n", name);
    return landing.endPos;
}

static std::optional<vec3f_t> arrivalAt(const char* name)
{
    const int destination = AAS_EntityNamed(name);
    if (!destination) {
        BotLibPrint(BOTPRINT_ERROR, "teleporter without misc_teleporter_dest (%s)\n", name);
        return std::nullopt;
    }
    const std::optional<vec3f_t> origin = AAS_BspEntityVector(destination, "origin");
    if (!origin) {
        BotLibPrint(BOTPRINT_ERROR, "teleporter destination (%s) without origin\n", name);
        return std::nullopt;
    }
    // Where the destination's area sends a player on at once there is no rest to forecast, so the
    // origin itself is the arrival, without the test for solid.
    return AAS_AreaSendsAway(AAS_PointAreaNum(*origin)) ? origin : landingFrom(destination, *origin, name);
}

static void linkTeleporter(int trigger)
{
    // The trigger was found by its class, so the name is there.
    const std::string_view className = *AAS_BspEntityText(trigger, "classname");
    BotLibPrint(BOTPRINT_MESSAGE, "%s model = \"%s\"\n", className.data(),
                AAS_BspEntityText(trigger, "model").value_or("").data());
    const bounds_t box = AAS_ModelBounds(AAS_MapEntityModel(trigger), {});
    const std::optional<std::string_view> name = destinationName(trigger, className);
    // Whichever step fails ends the chain with null, and any message about it has been printed by
    // then.
    const std::optional<vec3f_t> arrival = name ? arrivalAt(name->data()) : std::nullopt;
    if (!arrival)
        return;

    // All areas of the trigger share this one link. It starts at the middle of the trigger's box
    // whichever area it leaves from, and its time is a fixed cost that leaves out the flight after
    // arrival.
    const aas_reachlink_t link = {.areaNum = AAS_PointAreaNum(*arrival),
                                  .start = (box.mins + box.maxs) * 0.5f,
                                  .end = *arrival,
                                  .travelType = TT_TELEPORT | AAS_EntityTeamTravelBits(trigger),
                                  .travelTime = AAS_LinkTime(aasphysics.rs_teleport)};
    const std::vector<int> areas = AAS_AreasAtTrigger(box);
    if (areas.empty())
        BotLibPrint(BOTPRINT_MESSAGE, "trigger_multiple not in any area\n");
    // The box can also touch areas that are not marked as having a teleporter, and those get no
    // link.
    for (const int area : areas | std::views::filter(AAS_AreaHasTeleporter))
        AAS_AddPendingLink(area, link);
}

void AAS_FindTeleporterLinks()
{
    // Both classes are searched because a trigger_multiple can teleport through a relay;
    // destinationName sorts out those that do not.
    static constexpr std::string_view TRIGGERS[] = {"trigger_multiple", "trigger_teleport"};
    for (const int trigger : AAS_EntitiesOfClass(TRIGGERS))
        linkTeleporter(trigger);
}

// Links up a lift: from the areas beside its lowest position to those beside its highest. The model stands at the top.
// A link keeps the model's number in faceNum and the height of the ride in edgeNum.
#include "botlib/aas/map.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/aas/reach/finder_tools.h"
#include "botlib/aas/reach/finders.h"
#include "core/numeric.h"

#include <optional>

constexpr char CLASS_NAME[] = "func_plat";

// Feet lie this far below a player's origin.
constexpr float ORIGIN_HEIGHT = -PRESENCE_BOX_NORMAL.mins.z;

namespace {

struct platform_t {
    vec3f_t origin;
    vec3f_t bottom, top; // just above the middle of its surface
    bounds_t ring;       // on which exits are looked for; it keeps growing from one entrance to the next
    vec3f_t ringMiddle;
    aas_reachlink_t ride; // what all of its links have in common
};

struct standingPlace_t {
    vec3f_t point;
    int area;
};

} // namespace

// The middles of the ring's sides, and then its corners.
static std::array<vec3f_t, 8> spotsAround(const platform_t& platform, float surfaceHeight)
{
    const auto& [mins, maxs] = platform.ring;
    const vec3f_t& middle = platform.ringMiddle;
    const auto spot = [&](float x, float y) {
        return vec3f_t{platform.origin.x + x, platform.origin.y + y, surfaceHeight + 16};
    };
    return {spot(mins.x, middle.y), spot(middle.x, maxs.y), spot(maxs.x, middle.y), spot(middle.x, mins.y),
            spot(mins.x, maxs.y),   spot(maxs.x, maxs.y),   spot(maxs.x, mins.y),   spot(mins.x, mins.y)};
}

// The first at or a little above the spot, and, when a point is given, in plain reach from there.
static std::optional<standingPlace_t> placeAbove(vec3f_t spot, const std::optional<vec3f_t>& reachedFrom = std::nullopt)
{
    constexpr int TRIES = 16;
    for (int i = 0; i < TRIES; i++, spot.z += 4) {
        const int area = AAS_PointAreaNum(spot);
        if (AAS_AreaSupportsPlayer(area) &&
            (!reachedFrom || AAS_TracePlayer(*reachedFrom, AAS_Raised(spot, 1), PRES_CROUCH).fraction >= 1))
            return standingPlace_t{spot, area};
    }
    return std::nullopt;
}

static bool linkToExit(const platform_t& platform, const standingPlace_t& entrance, const vec3f_t& spot)
{
    constexpr float WAITING_DISTANCE = 24;
    const std::optional<standingPlace_t> exit = placeAbove(spot, AAS_Raised(platform.top, 32));
    if (!exit || exit->area == entrance.area || !AAS_AreaIsGrounded(exit->area) ||
        AAS_PendingLinkExists(entrance.area, exit->area))
        return false;

    aas_reachlink_t link = platform.ride;
    link.areaNum = exit->area;
    link.start = entrance.point + AAS_Level(Vec3_Normalized(entrance.point - platform.bottom) * WAITING_DISTANCE);
    link.end = exit->point;
    const bounds_t occupied = {platform.origin + platform.ring.mins, platform.origin + platform.ring.maxs};
    return !Bounds_Overlap(occupied, {link.start, link.start}) && AAS_AddPendingLink(entrance.area, link);
}

static void linkEntrance(platform_t& platform, const standingPlace_t& entrance)
{
    constexpr int RINGS = 3;
    bool isLinked = false;
    for (int i = 0; i < RINGS && !isLinked; i++) {
        platform.ring = Bounds_Widened(platform.ring, 4);
        for (const vec3f_t& spot : spotsAround(platform, platform.top.z))
            isLinked |= linkToExit(platform, entrance, spot);
    }
}

static platform_t readPlatform(int entity, int model)
{
    const bounds_t box = AAS_ModelBounds(model, {});
    const float lip = AAS_MapEntityNumber(entity, "lip", 8);
    const float height = AAS_MapEntityNumber(entity, "height", box.maxs.z - box.mins.z - lip);
    const float speed = AAS_MapEntityNumber(entity, "speed", 200);
    const vec3f_t origin = AAS_MapEntityOrigin(entity);
    const vec3f_t center = origin + (box.mins + box.maxs) * 0.5f;
    const bounds_t ring = Bounds_Widened(box, 1);
    return {.origin = origin,
            .bottom = {center.x, center.y, box.maxs.z - height + 2},
            .top = {center.x, center.y, box.maxs.z + 2},
            .ring = ring,
            .ringMiddle = (ring.mins + ring.maxs) * 0.5f,
            .ride = {.faceNum = model,
                     .edgeNum = Math_FloatToInt(height),
                     .travelType = TT_ELEVATOR | AAS_EntityTeamTravelBits(entity),
                     .travelTime = AAS_LinkTime(aasphysics.rs_startelevator + height * 100 / speed)}};
}

void AAS_FindPlatLinks()
{
    for (const int entity : AAS_EntitiesOfClass(CLASS_NAME)) {
        const int model = AAS_MoverModel(entity, CLASS_NAME);
        if (!model)
            continue;
        platform_t platform = readPlatform(entity, model);
        for (const vec3f_t& spot : spotsAround(platform, platform.bottom.z)) {
            if (const std::optional<standingPlace_t> entrance = placeAbove(spot))
                linkEntrance(platform, *entrance);
        }
        // For one who is in the shaft already.
        if (const int shaft = AAS_PointAreaNum(AAS_Raised(platform.top, ORIGIN_HEIGHT)))
            linkEntrance(platform, {AAS_Raised(platform.bottom, ORIGIN_HEIGHT), shaft});
    }
}

/*
 * Finds an area to route from by widening the search step by step: the point itself, a short line
 * upward, then fans of probes around it. An area with links ends the search at once, and one
 * without is kept only as a fallback. For a player, the entity underfoot is looked at first, since
 * a ride leads to its own destination and other entities may hide the floor.
 */
#include "botlib/ai/ground_area.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/directions.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/routes.h"
#include "botlib/ai/move/movers.h"
#include "botlib/ai/move/probes.h"

constexpr size_t MAX_PROBED_AREAS = 10;

static bool hasLinks(int area)
{
    return area != 0 && AAS_AreaReachability(area) != 0;
}

static int linkedAreaJustAbove(const vec3f_t& point)
{
    int32_t areas[MAX_PROBED_AREAS];
    const int count = AAS_TraceAreas(point, AAS_Raised(point, 4), areas);
    const int32_t* found = std::find_if(areas, areas + count, hasLinks);
    return found != areas + count ? *found : 0;
}

// Probes toward nine points at that height above the point. A fallback of 0 becomes the first area met, links or not.
static int nearestLinkedArea(const vec3f_t& point, float height, int& fallback)
{
    constexpr float SIDEWAYS[] = {8, 0, -8};
    int nearest = 0;
    // Beyond the reach of a probe, which is at most about 16.5 units.
    float nearestDistance = 999999;
    for (const float x : SIDEWAYS) {
        for (const float y : SIDEWAYS) {
            int32_t areas[MAX_PROBED_AREAS];
            vec3f_t entries[MAX_PROBED_AREAS];
            const int count = AAS_TraceAreas(point, point + vec3f_t{x, y, height}, areas, entries);
            // The caller passes the same variable for each height, so the first area met at any of
            // them is kept.
            if (fallback == 0 && count > 0)
                fallback = areas[0];
            for (int i = 0; i < count; i++) {
                const float distance = Vec3_Distance(entries[i], point);
                if (distance < nearestDistance && hasLinks(areas[i])) {
                    nearest = areas[i];
                    nearestDistance = distance;
                }
            }
        }
    }
    return nearest;
}

int BotNearbyReachArea(const vec3f_t& point)
{
    int fallback = AAS_PointAreaNum(point);
    if (hasLinks(fallback))
        return fallback;
    if (const int area = linkedAreaJustAbove(point))
        return area;
    // The first height with a result wins, even if a later one would have found a nearer area.
    for (const float height : {12.0f, 0.0f, -12.0f}) {
        if (const int area = nearestLinkedArea(point, height, fallback))
            return area;
    }
    return fallback;
}

static int rideOn(int entity)
{
    const int model = AAS_EntityModelindex(entity);
    const moverType_t type = BotMoverType(model);
    return type == MOVERTYPE_PLAT || type == MOVERTYPE_BOBBING ? AAS_NextMoverReachability(0, model) : 0;
}

int BotGroundAreaOfPoint(const vec3f_t& point, int passEntity)
{
    constexpr float FLOOR_SEARCH_DEPTH = 800;

    const std::optional<int> entity = BotEntityBelow(point, PRES_CROUCH, passEntity);
    // An entity that is no ride, or a ride without a link, gives 0 and is treated below like any
    // other thing to stand on.
    if (const int ride = entity ? rideOn(*entity) : 0)
        return AAS_CopyReachabilityLink(ride).areaNum;

    const int area = BotNearbyReachArea(point);
    if (!entity || hasLinks(area) || AAS_OriginInLiquid(point))
        return area;
    // Entities are ignored, so the box falls through the one stood on to the world beneath. If it
    // starts in solid, the fall tells nothing and the first result stands.
    const aas_traceresult_t fall =
        AAS_TraceBoundingBox(point, AAS_Raised(point, -FLOOR_SEARCH_DEPTH), PRES_CROUCH, AAS_NO_ENTITIES);
    return fall.startSolid ? area : BotNearbyReachArea(fall.endPos);
}

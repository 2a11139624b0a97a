/*
 * Picks an area for a position in two stages. It first looks for a nearby point inside an area and
 * drops a crouching player's box from there to the floor; if that yields no area, it links the
 * thing's own box and chooses among the areas touched.
 */
#include "botlib/aas/best_area.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/directions.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/sampling.h"
#include "botlib/services.h"

// The origin, or else the first point in an area on widening rings, at rising heights.
static std::optional<vec3f_t> nearbyOpenPoint(const vec3f_t& origin)
{
    // The list serves as heights and as ring distances, so at most 5 * 5 * 9 = 225 points are
    // tried.
    static constexpr float DISTANCES[] = {0, 4, 8, 12, 16};
    for (const float height : DISTANCES) {
        for (const float distance : DISTANCES) {
            for (const float x : {-distance, 0.0f, distance}) {
                for (const float y : {-distance, 0.0f, distance}) {
                    if (const vec3f_t point = origin + vec3f_t{x, y, height}; AAS_PointAreaNum(point))
                        return point;
                }
            }
        }
    }
    return std::nullopt;
}

int AAS_BestReachableArea(vec3f_t origin, const bounds_t& box, vec3f_t& goalOrigin)
{
    constexpr float MAX_DROP = 50;
    if (!aasworld.loaded) {
        BotLibPrint(BOTPRINT_ERROR, "AAS_BestReachableArea: aas not loaded\n");
        return 0;
    }
    if (const std::optional<vec3f_t> point = nearbyOpenPoint(origin)) {
        const vec3f_t start = AAS_Raised(*point, 0.25f);
        const aas_traceresult_t drop =
            AAS_TraceBoundingBox(start, AAS_Raised(*point, -MAX_DROP), PRES_CROUCH, AAS_NO_ENTITIES);
        // When the trace starts in solid, its end point is not used: the goal is the raised start,
        // while the area is looked up at the unraised point.
        goalOrigin = drop.startSolid ? start : drop.endPos;
        if (const int area = AAS_PointAreaNum(drop.startSolid ? *point : drop.endPos))
            return area;
    }
    goalOrigin = origin;
    // The temporary chain lives until the end of this statement, long enough for the area number
    // to be read from it.
    return AAS_BestLinkedArea(
        AAS_LinkPresenceBox({origin + box.mins, origin + box.maxs}, AAS_TEMPORARY_BOX, PRES_CROUCH).get());
}

int AAS_BestLinkedArea(const aas_arealink_t* chain)
{
    for (const aas_arealink_t* link = chain; link; link = link->nextArea) {
        if (AAS_AreaSupportsPlayer(link->areaNum))
            return link->areaNum;
    }
    // Nothing is ever linked into area 0.
    return chain ? chain->areaNum : 0;
}

int AAS_EntityBestReachArea(int entity)
{
    return AAS_BestLinkedArea(AAS_EntityAreas(entity));
}

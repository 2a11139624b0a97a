// Most slots are the library's own functions. The others turn a module's flat arguments and outputs into their terms.
#include "botlib/aas/exports.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/map.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/midrange_goals.h"
#include "botlib/aas/physics.h"
#include "botlib/aas/prediction.h"
#include "botlib/aas/routes.h"

template <typename T>
static void store(T* output, const T& value)
{
    if (output)
        *output = value;
}

// The record is returned by value, so the module gets a snapshot that later updates do not change.
// For a number outside the table the zeros are stored too, overwriting what the module had there.
static void entityInfo(int entity, aas_entitydata_t* data)
{
    store(data, AAS_EntityInfo(entity));
}

// One box becomes two separate outputs, and either may be null: a caller that wants only the
// height above the origin can pass null for mins.
static void presenceBox(int presenceType, vec3f_t* mins, vec3f_t* maxs)
{
    const bounds_t box = AAS_PresenceTypeBoundingBox(presenceType);
    store(mins, box.mins);
    store(maxs, box.maxs);
}

// A missing key reads as zero.
template <auto LookUp, typename T>
static bool entityKey(int entity, std::string_view key, T* output)
{
    // The look-up runs even when output is null, so a slot can serve as a plain test for the key.
    const std::optional<T> value = LookUp(entity, key);
    store(output, value.value_or(T{}));
    // The result tells a missing key from a stored zero: both write 0, but only a key that is
    // present returns true.
    return value.has_value();
}

// Gathers the flat arguments into the request that AAS_RouteForecast takes. Without a record to
// fill, no search is run and the answer is false.
static bool routeForecast(aas_routeforecast_t* forecast, int area, const vec3f_t& origin, int goalArea, int travelFlags,
                          int maxSteps, int maxTime, int stopEvents, int stopContents, int stopTravelFlags,
                          int stopArea)
{
    // The values are matched to the request's members by position. Most are plain ints, so two
    // that change places would still compile.
    return forecast && AAS_RouteForecast(*forecast, {area, origin, goalArea, travelFlags, maxSteps, maxTime, stopEvents,
                                                     stopContents, stopTravelFlags, stopArea});
}

// The unnamed pointer parameter keeps the slot's signature but is ignored; the goal is given by
// its area alone.
static int midrangeGoals(const vec3f_t& start, int startArea, const vec3f_t*, int goalArea, int travelFlags,
                         std::span<aas_midrangegoal_t> goals, int kinds)
{
    return AAS_MidrangeGoalAreas(start, startArea, goalArea, travelFlags, goals, kinds);
}

// Works like routeForecast: a null record gives false before any prediction is made.
static bool movementForecast(aas_moveforecast_t* forecast, int entity, const vec3f_t& origin, int presenceType,
                             bool onGround, const vec3f_t& velocity, const vec3f_t& command, int commandFrames,
                             int maxFrames, float frameTime, int stopEvents, int stopArea, bool draw)
{
    // Positional again, with commandFrames directly before maxFrames, both ints. The empty braces
    // leave one member of the request at its default, as the slot has no argument for it; without
    // them draw would land in the wrong place.
    return forecast && AAS_ClientMovementForecast(*forecast, {entity,
                                                              origin,
                                                              presenceType,
                                                              onGround,
                                                              velocity,
                                                              command,
                                                              commandFrames,
                                                              maxFrames,
                                                              frameTime,
                                                              stopEvents,
                                                              stopArea,
                                                              {},
                                                              draw});
}

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this source. Designated initializers must keep the order in which
// botAasTable declares its slots. For the entityKey slots, T is deduced from the slot's own
// function type.
constexpr botAasTable BOT_AAS_EXPORTS = {
    .AAS_EntityInfo = entityInfo,
    .AAS_WorldReady = AAS_WorldReady,
    .AAS_PresenceTypeBoundingBox = presenceBox,
    .AAS_FrameTime = AAS_FrameTime,
    .AAS_PointAreaNum = AAS_PointAreaNum,
    .AAS_ReachAreaOrdinalOfPoint = AAS_ReachAreaOrdinalOfPoint,
    .AAS_TraceAreas = AAS_TraceAreas,
    .AAS_AreasInBox = AAS_AreasInBox,
    .AAS_AreaInfo = AAS_AreaInfo,
    .AAS_ContentsAtPoint = AAS_ContentsAtPoint,
    .AAS_BspEntityAfter = AAS_BspEntityAfter,
    .AAS_BspEntityValue = AAS_BspEntityValue,
    .AAS_BspEntityVector = entityKey<AAS_BspEntityVector>,
    .AAS_BspEntityFloat = entityKey<AAS_BspEntityFloat>,
    .AAS_BspEntityInt = entityKey<AAS_BspEntityInt>,
    .AAS_AreaReachability = AAS_AreaReachability,
    .AAS_GoalAreaTravelTime = AAS_GoalAreaTravelTime,
    .AAS_EnableRoutingArea = AAS_EnableRoutingArea,
    .AAS_RouteForecast = routeForecast,
    .AAS_MidrangeGoalAreas = midrangeGoals,
    .AAS_OriginInLiquid = AAS_OriginInLiquid,
    .AAS_ClientMovementForecast = movementForecast,
};

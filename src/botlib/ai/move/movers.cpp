/*
 * Keeps a table of mover kinds by model number, filled from the map's entities, and works out
 * where the mover of a link is. For a position, the model number comes from the link, the origin
 * from the entity that carries the model, and the extent from the model's bounds about that
 * origin. Positions are not stored, so they are looked up again at each call.
 */
#include "botlib/ai/move/movers.h"

#include "botlib/aas/directions.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/map.h"
#include "botlib/aas/reach/entity_tools.h"
#include "botlib/ai/movement.h"
#include "core/limits.h"
#include "core/text.h"

static moverType_t moverTypes[MAX_MOVER_MODELS];

static bool isMoverModel(int model)
{
    return model >= 0 && model < MAX_MOVER_MODELS;
}

moverType_t BotMoverType(int model)
{
    return isMoverModel(model) ? moverTypes[model] : MOVERTYPE_NONE;
}

static void noteMover(int entity)
{
    static constexpr std::pair<const char*, moverType_t> CLASSES[] = {
        {"func_plat", MOVERTYPE_PLAT},
        {"func_bobbing", MOVERTYPE_BOBBING},
        {"func_door", MOVERTYPE_DOOR},
        {"func_static", MOVERTYPE_STATIC},
    };

    char className[128];
    if (!AAS_BspEntityValue(entity, "classname", className) || !AAS_BspEntityText(entity, "model"))
        return;
    const int model = AAS_MapEntityModel(entity);
    if (!isMoverModel(model)) {
        BotLibPrint(BOTPRINT_MESSAGE, "entity %s model number out of range\n", className);
        return;
    }
    // A class that is not listed leaves the model as it was, and of two entities with one model,
    // the later one with a listed class wins.
    for (const auto& [name, type] : CLASSES) {
        if (VK_EqualNoCase(className, name))
            moverTypes[model] = type;
    }
}

void BotSetMoverTypes()
{
    // Kinds from an earlier call must not survive for models that this map does not use.
    std::ranges::fill(moverTypes, MOVERTYPE_NONE);
    for (int entity = AAS_BspEntityAfter(0); entity; entity = AAS_BspEntityAfter(entity))
        noteMover(entity);
}

static std::optional<vec3f_t> moverOrigin(const aas_reachlink_t& link, const char* reportPrefix = "")
{
    const std::optional<vec3f_t> origin = AAS_MoverOriginOfModel(BotMoverModel(link));
    if (!origin)
        BotLibPrint(BOTPRINT_MESSAGE, "%sno entity with model %d\n", reportPrefix, BotMoverModel(link));
    return origin;
}

// About its origin.
static bounds_t moverBounds(const aas_reachlink_t& link)
{
    return AAS_ModelBounds(BotMoverModel(link), {});
}

static vec3f_t moverMiddle(const aas_reachlink_t& link)
{
    const auto [mins, maxs] = moverBounds(link);
    return (mins + maxs) * 0.5f;
}

bool BotStandsOnMover(const vec3f_t& origin, int passEntity, const aas_reachlink_t& link)
{
    constexpr bounds_t FEET = {{-16, -16, -8}, {16, 16, 8}};
    constexpr float ABOVE = 24, BELOW = 48;

    const std::optional<vec3f_t> mover = moverOrigin(link);
    if (!mover)
        return false;
    const bounds_t bounds = moverBounds(link);
    for (const int axis : {0, 1}) {
        // The mover's sides are widened by the half width of the feet: with its origin at 100 and
        // a side at 64, a bot at up to 180 still counts.
        if (origin[axis] < (*mover)[axis] + bounds.mins[axis] + FEET.mins[axis] ||
            origin[axis] > (*mover)[axis] + bounds.maxs[axis] + FEET.maxs[axis])
            return false;
    }
    // Being level with the mover's outline is not enough, so a drop from 24 units above to 48
    // below has to end on an entity with the link's model.
    const bsp_traceresult_t trace =
        AAS_BspTrace(AAS_Raised(origin, ABOVE), FEET, AAS_Raised(origin, -BELOW), passEntity, AAS_MASK_PLAYER_SOLID);
    return !trace.startSolid && !trace.allSolid && trace.entity != ENTITYNUM_NONE &&
           AAS_EntityModelNum(trace.entity) == BotMoverModel(link);
}

bool BotMoverIsDown(const aas_reachlink_t& link)
{
    const std::optional<vec3f_t> mover = moverOrigin(link);
    // No entity means not down, so the bot waits instead of boarding.
    return mover && mover->z + moverBounds(link).maxs.z < link.start.z;
}

vec3f_t BotMoverFloorCenter(const aas_reachlink_t& link)
{
    const vec3f_t origin = moverOrigin(link).value_or(vec3f_t{});
    return AAS_Raised(AAS_Level(origin + moverMiddle(link)), link.start.z);
}

// The link holds the axis above the model number, and the two ends of the swing as the halves of its edge number.
bobbingRide_t BotFuncBobStartEnd(const aas_reachlink_t& link)
{
    constexpr int ALONG_X = 1 << 16, ALONG_Y = 2 << 16;

    const std::optional<vec3f_t> mover = moverOrigin(link, "BotFuncBobStartEnd: ");
    if (!mover)
        return {};
    // The X bit is tested first, and Z is what remains when neither is set.
    const int axis = link.faceNum & ALONG_X ? 0 : link.faceNum & ALONG_Y ? 1 : 2;
    const vec3f_t middle = moverMiddle(link);
    bobbingRide_t ride = {middle, middle, middle};
    // The cast keeps the sign: an edge number of 0xFFC00040 swings from -64 to 64. The three
    // points differ along the axis alone, so distances between them measure the swing.
    ride.start[axis] = static_cast<int16_t>(link.edgeNum >> 16);
    ride.end[axis] = static_cast<int16_t>(link.edgeNum);
    ride.center[axis] += (*mover)[axis];
    return ride;
}

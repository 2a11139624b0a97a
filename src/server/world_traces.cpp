/*
 * Answers traces, contents and visibility questions for the map and the linked entities together.
 * A trace goes through the map first, then SV_AreaEntities narrows the entities down to those near
 * the path, and SV_ClipToEntity tests each against its model or box. The nearest hit wins, while
 * the solid flags are gathered from all that were tested. Visibility needs only the map's clusters
 * and areas.
 */
#include "server/world.h"

#include "server/game_module.h"

static cmHandle_t SV_ClipHandleForEntity(const sharedGameEntity_t& entity)
{
    const entityLink_t& link = entity.link;
    if (link.isBrushModel)
        return CM_InlineModel(entity.state.modelindex);
    return CM_BoundsToTempModel({link.mins, link.maxs}, link.serverFlags & SVF_USECAPSULE);
}

traceResult_t SV_ClipToEntity(const sweep_t& sweep, int number)
{
    const sharedGameEntity_t* entity = SV_GameEntityForNum(number);
    // A fraction of 1 means that the whole path is free.
    if (!entity || !(entity->link.contents & sweep.contentMask))
        return {.fraction = 1};

    const entityLink_t& link = entity->link;
    traceResult_t trace =
        CM_TraceBoxMoved(sweep.start, sweep.end, sweep.box, SV_ClipHandleForEntity(*entity), sweep.contentMask,
                         link.currentOrigin, link.isBrushModel ? link.currentAngles : vec3f_t{}, sweep.capsule);
    if (trace.fraction < 1)
        trace.entityNum = number;
    return trace;
}

static bounds_t sweptBounds(const sweep_t& sweep)
{
    bounds_t bounds;
    for (int axis = 0; axis < 3; axis++) {
        const auto [low, high] = std::minmax(sweep.start[axis], sweep.end[axis]);
        // A box from -15 to 15 that moves from 0 to 100 gives -16 to 116. The extra unit takes in
        // entities that the path barely misses.
        bounds.mins[axis] = low + sweep.box.mins[axis] - 1;
        bounds.maxs[axis] = high + sweep.box.maxs[axis] + 1;
    }
    return bounds;
}

// -1 for none, since ENTITYNUM_NONE would match every entity that has no owner.
static int ownerOf(int number)
{
    const sharedGameEntity_t* entity = SV_GameEntityForNum(number);
    return entity && entity->link.ownerNum != ENTITYNUM_NONE ? entity->link.ownerNum : -1;
}

static void SV_TraceAgainstEntities(const sweep_t& sweep, int skipNumber, traceResult_t& result)
{
    int32_t numbers[MAX_ENTITIES];
    const int count = SV_AreaEntities(sweptBounds(sweep), numbers);
    const int skipOwner = ownerOf(skipNumber);

    for (int index = 0; index < count && !result.allSolid; index++) {
        const int number = numbers[index];
        const int owner = SV_GameEntityForNum(number)->link.ownerNum;
        // When 5 is skipped and belongs to 2, this leaves out 5, whatever 5 owns and whatever else
        // 2 owns, but not 2 itself.
        if (skipNumber != ENTITYNUM_NONE && (number == skipNumber || owner == skipNumber || owner == skipOwner))
            continue;

        traceResult_t trace = SV_ClipToEntity(sweep, number);
        if (trace.allSolid)
            result.allSolid = true;
        else if (trace.startSolid)
            result.startSolid = true;

        if (trace.fraction < result.fraction) {
            // The new trace replaces the result whole, so an earlier startSolid has to be carried
            // over. An earlier allSolid would have ended the loop.
            trace.startSolid |= result.startSolid;
            result = trace;
        }
    }
}

traceResult_t SV_TraceWorld(const sweep_t& sweep, int skipNumber)
{
    traceResult_t result =
        CM_TraceBox(sweep.start, sweep.end, sweep.box, WORLD_HANDLE, sweep.contentMask, sweep.capsule);
    result.entityNum = result.fraction != 1 ? ENTITYNUM_WORLD : ENTITYNUM_NONE;
    // At 0 the map blocks the very start, and no entity can be nearer.
    if (result.fraction != 0)
        SV_TraceAgainstEntities(sweep, skipNumber, result);
    return result;
}

bool SV_EntityTouchesBox(const bounds_t& box, const sharedGameEntity_t& entity, bool capsule)
{
    // The box is already in world coordinates, so it is traced from zero to zero: a path without
    // length starts in solid exactly when the two overlap.
    return CM_TraceBoxMoved({}, {}, box, SV_ClipHandleForEntity(entity), CONTENTS_ANY, entity.link.currentOrigin,
                            entity.link.currentAngles, capsule)
        .startSolid;
}

int32_t SV_ContentsAtPoint(const vec3f_t& point, int skipNumber)
{
    int32_t contents = CM_ContentsAtPoint(point, WORLD_HANDLE);

    int32_t numbers[MAX_ENTITIES];
    // A box without size finds the entities whose bounds hold the point. Their contents are added
    // to the map's, so the result can carry flags from several at once.
    const int count = SV_AreaEntities({point, point}, numbers);
    for (int index = 0; index < count; index++) {
        if (numbers[index] == skipNumber)
            continue;
        // Unlike traces, this places the entity where its state says.
        const sharedGameEntity_t& entity = *SV_GameEntityForNum(numbers[index]);
        contents |=
            CM_ContentsAtPointMoved(point, SV_ClipHandleForEntity(entity), entity.state.origin, entity.state.angles);
    }
    return contents;
}

static bool leafMaySee(int leaf, int otherLeaf)
{
    return CM_RowHasCluster(CM_ClusterVisRow(CM_LeafCluster(leaf)), CM_LeafCluster(otherLeaf));
}

bool SV_PointInPVS(const vec3f_t& a, const vec3f_t& b)
{
    const int leafA = CM_LeafForPoint(a), leafB = CM_LeafForPoint(b);
    // Both must hold: the cluster table is fixed with the map, while the link between areas
    // changes as SV_SetEntityPortalState opens and closes portals.
    return leafMaySee(leafA, leafB) && CM_AreasLinked(CM_LeafArea(leafA), CM_LeafArea(leafB));
}

bool SV_PointInPVSAnyArea(const vec3f_t& a, const vec3f_t& b)
{
    return leafMaySee(CM_LeafForPoint(a), CM_LeafForPoint(b));
}

// The map as the engine sees it, through the services. The library never reads the map's file itself.
#pragma once

#include "botlib/services.h"
#include "collision/contents.h"

constexpr int AAS_MASK_PLAYER_SOLID = CONTENTS_SOLID | CONTENTS_PLAYER_CLIP;
constexpr int AAS_MASK_LIQUID = CONTENTS_LAVA | CONTENTS_SLIME | CONTENTS_WATER;

// Through the world and every entity but one. An empty box traces a point.
inline bsp_traceresult_t AAS_BspTrace(const vec3f_t& start, const bounds_t& box, const vec3f_t& end, int passEntity,
                                      int contentMask)
{
    bsp_traceresult_t trace{};
    botImport.trace(trace, start, box.mins, box.maxs, end, passEntity, contentMask);
    return trace;
}

// Traces against one entity, and replaces the nearest hit so far when this one is nearer.
inline bool AAS_EntityTraceCloser(int entity, const vec3f_t& start, const bounds_t& box, const vec3f_t& end,
                                  int contentMask, bsp_traceresult_t& nearest)
{
    bsp_traceresult_t trace{};
    botImport.entityTrace(trace, start, box.mins, box.maxs, end, entity, contentMask);
    const bool isCloser = trace.fraction < nearest.fraction;
    if (isCloser)
        nearest = trace;
    return isCloser;
}

inline int AAS_ContentsAtPoint(const vec3f_t& point)
{
    return botImport.pointContents(point);
}

inline bool AAS_PointsInPVS(const vec3f_t& a, const vec3f_t& b)
{
    return botImport.inPVS(a, b);
}

// Of an inline model, whose origin is always zero. A model that the map lacks is a drop error.
inline bounds_t AAS_ModelBounds(int model, const vec3f_t& angles)
{
    bounds_t bounds{};
    botImport.modelBounds(model, angles, &bounds.mins, &bounds.maxs, nullptr);
    return bounds;
}

// The answer to a trace, as the engine and the modules both see it.
#pragma once

#include "collision/contents.h"
#include "core/plane.h"

struct traceResult_t {
    int32_t allSolid;   // the whole move lies inside solid
    int32_t startSolid; // the start does
    float fraction;     // of the move completed; 1 when nothing was hit
    vec3f_t endPos;
    clipPlane_t plane; // of the surface hit
    int32_t surfaceFlags;
    int32_t contents;
    int32_t entityNum; // the collision model leaves it 0; the server fills it in
};
static_assert(sizeof(traceResult_t) == 56 && offsetof(traceResult_t, plane) == 24);

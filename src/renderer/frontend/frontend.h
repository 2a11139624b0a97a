// The front end turns scenes into sorted lists of draw surfaces. This is its state, which is the main thread's alone.
#pragma once

#include "renderer/commands.h"
#include "renderer/resources/shader.h"

enum cullResult_t { CULLRESULT_INSIDE, CULLRESULT_CLIPPED, CULLRESULT_OUTSIDE };

// How often each test gave each result.
struct cullCounters_t {
    std::array<int, 3> sphere, box;
};

struct frontEndCounters_t {
    cullCounters_t gridCulls, md3Culls;
    int leaves;
    int dlightSurfaces, dlightSurfacesCulled;
};

// Positions in the lists of the current frame block.
struct sceneCounts_t {
    size_t entities, dlights, polys, polyVerts, drawSurfs;
};

struct frontEndState_t {
    sceneCounts_t used;
    sceneCounts_t sceneStart; // what lies before belongs to the frame's earlier scenes
    int32_t frameSceneNum;

    viewRecord_t view;
    viewParams_t params;

    // Whose surfaces are being added, and the space they are in.
    int entityNumber;
    orientation_t orientation;

    // Stamps: a world surface or node that holds the current count has been dealt with.
    int32_t viewCount;
    int32_t visCount;
    int viewCluster = -1; // that the visible set was marked from

    frontEndCounters_t counters;
    int msec;            // spent on this frame's scenes
    int lastBackEndMsec; // as of the last hand-off

    bool viewHasWorld() const { return !(view.viewFlags & VIEWFLAG_NOWORLD); }
};

inline frontEndState_t frontEnd;

// For every shader that goes into the frame's commands.
inline void R_NoteShaderUse(const shaderRecord_t& shader)
{
    if (shader.drawn().hasVideoMap)
        R_RunFrameOnMainThread();
}

// Adds a surface of the current entity to the view. What a full list cannot take is not drawn.
inline void R_PushDrawSurf(const surface_t& surface, const shaderRecord_t& shader, int fog, bool lit)
{
    if (frontEnd.used.drawSurfs == MAX_DRAW_SURFACES)
        return;
    R_NoteShaderUse(shader);
    frameBlocks.current().drawSurfs[frontEnd.used.drawSurfs++] = {
        R_MakeSortKey({shader.sortedIndex, frontEnd.entityNumber, fog, lit}), &surface};
}

// Collects, sorts and queues one view of the current scene, after the view through its first visible portal.
void R_DrawView(const viewParams_t& params);

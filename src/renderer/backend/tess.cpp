/*
 * Manages the open batch that surfaces are gathered into. RB_BeginSurface() sets its shader, fog
 * and time, RB_CheckOverflow() makes room before geometry is added, and RB_EndSurface() draws what
 * was gathered and closes it. A flush draws and empties the batch but keeps the shader, so the
 * same surface can go on filling it.
 */
#include "renderer/backend/tess.h"

#include "renderer/backend/backend.h"
#include "renderer/backend/passes.h"
#include "renderer/backend/shadows.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

#include <utility>

static_assert(offsetof(tessBuffer_t, xyz) % 16 == 0 && alignof(tessBuffer_t) == 16);

static void emptyBatch()
{
    tess.numIndexes = tess.numVertexes = 0;
    tess.dlightBits = 0;
}

void RB_UpdateShaderTime()
{
    const shaderRecord_t& shader = *tess.shader;
    tess.shaderTime = backEnd.view.floatTime - shader.timeOffset;
    // A clampTime of 0 means no limit.
    if (shader.clampTime != 0 && tess.shaderTime >= shader.clampTime)
        tess.shaderTime = shader.clampTime;
}

void RB_BeginSurface(const shaderRecord_t& shader, int fogNum)
{
    emptyBatch();
    tess.shader = &shader.drawn();
    tess.fogNum = fogNum;
    // Reads tess.shader, so it must follow the assignment above.
    RB_UpdateShaderTime();
}

// The marks are cleared on the way, or every later batch would fail too.
static void checkLastSlots()
{
    // The last slot doubles as a mark: anything other than zero there means that the batch was
    // filled to its very end.
    if (std::exchange(tess.indexes.back(), 0) != 0)
        R_DropError("RB_EndSurface() - SHADER_MAX_INDEXES hit");
    if (std::exchange(tess.xyz.back().v.x, 0.0f) != 0)
        R_DropError("RB_EndSurface() - SHADER_MAX_VERTEXES hit");
}

static void countBatch()
{
    backEndCounters_t& counters = backEnd.counters;
    counters.shaders++;
    counters.vertexes += tess.numVertexes;
    counters.indexes += tess.numIndexes;
    // Indexes times passes: 300 indexes in 2 passes add 600.
    counters.totalIndexes += tess.numIndexes * tess.shader->numUnfoggedPasses;
}

static void drawBatch()
{
    const backEndSettings_t& settings = backEnd.settings;
    checkLastSlots();
    // Shadow volumes bypass the sort filter, the counters and the debug views.
    if (tess.shader == shaderRegistry.shadowShader) {
        RB_BuildStencilShadow();
        return;
    }
    if (settings.r_debugSort && static_cast<float>(settings.r_debugSort) < tess.shader->sort)
        return;

    countBatch();
    tess.shader->stageIterator();
    if (settings.r_showtris)
        RB_ShowTriangles();
    if (settings.r_shownormals)
        RB_ShowNormals();
    GLimp_LogText("----------\n");
}

void RB_FlushSurface()
{
    // Vertexes without indexes are dropped undrawn.
    if (tess.numIndexes > 0)
        drawBatch();
    emptyBatch();
}

void RB_EndSurface()
{
    RB_FlushSurface();
    tess.shader = nullptr;
}

void RB_DiscardSurface()
{
    emptyBatch();
    tess.shader = nullptr;
}

void RB_CheckOverflow(int vertexes, int indexes)
{
    // The comparison is strict so that the last slot stays unused for checkLastSlots(). With 10
    // vertex slots free, 9 more fit and 10 cause a flush.
    if (vertexes < SHADER_MAX_VERTEXES - tess.numVertexes && indexes < SHADER_MAX_INDEXES - tess.numIndexes)
        return;

    // This also clears dlightBits, so a caller must set its light bits after this call. Geometry
    // too large even for an empty batch then raises the error.
    RB_FlushSurface();
    if (vertexes >= SHADER_MAX_VERTEXES)
        R_DropError("RB_CheckOverflow: verts > MAX (%d > %d)", vertexes, SHADER_MAX_VERTEXES);
    if (indexes >= SHADER_MAX_INDEXES)
        R_DropError("RB_CheckOverflow: indices > MAX (%d > %d)", indexes, SHADER_MAX_INDEXES);
}

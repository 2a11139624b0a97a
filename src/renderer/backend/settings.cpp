/*
 * Copies the current values of the renderer's console variables, with the frame block index and
 * the frame count, into backEnd.settings in one assignment. Back-end code such as the batch and
 * shadow code tests this copy instead of the variables, so a change at the console takes effect
 * there at the next capture. The variables are read through their pointers without a test, so they
 * must exist before the first call.
 */
#include "renderer/backend/backend.h"
#include "renderer/cvars.h"
#include "renderer/state.h"

void RB_CaptureSettings()
{
    // The whole struct is replaced, so a field not named here returns to its default instead of
    // keeping its last value. Names must stay in the struct's order of declaration.
    backEnd.settings = {
        .frameIndex = frameBlocks.index,
        .frameCount = renderer.frameCount,
        .cg_shadows = rcvars.cg_shadows->integer,
        .r_clear = rcvars.r_clear->integer,
        .r_debugSort = rcvars.r_debugSort->integer,
        .r_fastsky = rcvars.r_fastsky->integer,
        .r_finish = rcvars.r_finish->integer,
        .r_flares = rcvars.r_flares->integer,
        .r_lightmap = rcvars.r_lightmap->integer,
        .r_logFile = rcvars.r_logFile->integer,
        .r_measureOverdraw = rcvars.r_measureOverdraw->integer,
        .r_nobind = rcvars.r_nobind->integer,
        .r_primitives = rcvars.r_primitives->integer,
        .r_railCoreWidth = rcvars.r_railCoreWidth->integer,
        .r_railWidth = rcvars.r_railWidth->integer,
        .r_showImages = rcvars.r_showImages->integer,
        .r_shownormals = rcvars.r_shownormals->integer,
        .r_showsky = rcvars.r_showsky->integer,
        .r_showtris = rcvars.r_showtris->integer,
        .r_uifullscreen = rcvars.r_uifullscreen->integer,
        .r_vertexLight = rcvars.r_vertexLight->integer,
        .r_lodCurveError = rcvars.r_lodCurveError->value,
        .r_offsetfactor = rcvars.r_offsetfactor->value,
        .r_offsetunits = rcvars.r_offsetunits->value,
        .r_railSegmentLength = rcvars.r_railSegmentLength->value,
    };
}

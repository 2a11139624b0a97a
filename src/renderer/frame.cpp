/*
 * Opens and closes a frame on the main thread. RE_BeginFrame brings the GL state into line with
 * changed cvars and queues the choice of draw buffer; RE_FinishFrame queues the swap, hands the
 * list over, turns to the other frame block and reports the times. Neither does anything before
 * registration. Direct GL calls here come after R_WaitRenderThreadIdle, since the render thread
 * may still be drawing the frame before. R_PrintFrameCounters also keeps the back end time that
 * RE_FinishFrame reports when that thread is active.
 */
#include "renderer/frame.h"

#include "core/numeric.h"
#include "core/text.h"
#include "renderer/backend/backend.h"
#include "renderer/cvars.h"
#include "renderer/frontend/frontend.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/state.h"

#include <utility>

// Four bits count up to 15. GL_INCR stops at the highest value and does not wrap, so a pixel drawn
// more often stays there.
static constexpr int OVERDRAW_STENCIL_BITS = 4;

// Clears the flag as it reads it, so that each change is acted on once.
static bool takeModified(cvarRecord_t& cvar)
{
    return std::exchange(cvar.modified, false);
}

static bool canMeasureOverdraw()
{
    if (glDriverConfig.stencilBits < OVERDRAW_STENCIL_BITS) {
        R_Print("Warning: not enough stencil bits to measure overdraw: %d\n", glDriverConfig.stencilBits);
        return false;
    }
    if (rcvars.cg_shadows->integer == SHADOWS_STENCIL) {
        R_Print("Warning: stencil shadows and overdraw measurement are mutually exclusive\n");
        return false;
    }
    return true;
}

// Every fragment drawn adds one to its pixel of the stencil buffer.
static void setUpOverdrawCounting()
{
    cvarRecord_t& measure = *rcvars.r_measureOverdraw;
    // Comes before the flag is taken and the value read again, so that a refusal already counts in
    // this frame.
    if (measure.integer && !canMeasureOverdraw())
        ri.cvarSet(measure.name, "0");

    const bool changed = takeModified(measure);
    // The state is set again on each frame while measuring, but switched off only on the frame of
    // the change. Frames without measuring therefore do not wait for the render thread here.
    if (measure.integer) {
        R_WaitRenderThreadIdle();
        vkglEnable(GL_STENCIL_TEST);
        vkglStencilMask(~0u);
        vkglClearStencil(0);
        vkglStencilFunc(GL_ALWAYS, 0, ~0u);
        // The test always passes, so the first operation never applies. The other two are for a
        // failed and a passed depth test, so hidden fragments count as well.
        vkglStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    } else if (changed) {
        R_WaitRenderThreadIdle();
        vkglDisable(GL_STENCIL_TEST);
    }
}

static void applyChangedSettings()
{
    if (takeModified(*rcvars.r_textureMode)) {
        R_WaitRenderThreadIdle();
        GL_ApplyTextureMode(rcvars.r_textureMode->string);
    }
    if (takeModified(*rcvars.r_gamma)) {
        R_WaitRenderThreadIdle();
        R_BuildColorMappings();
    }
}

static void checkForGLErrors()
{
    // Leaves before the wait, which would otherwise hold up the main thread on every frame. The
    // default of r_ignoreGLErrors takes this way out.
    if (rcvars.r_ignoreGLErrors->integer)
        return;
    R_WaitRenderThreadIdle();
    if (const GLenum error = vkglGetError(); error != GL_NO_ERROR)
        R_FatalError("RE_BeginFrame() - glGetError() failed (0x%x)!\n", error);
}

// With stereo on, the frame must name an eye, and r_drawBuffer is not looked at. With it off, only
// the center is accepted. Any other pairing is fatal.
static GLenum chooseDrawBuffer(stereoFrame_t stereoFrame)
{
    if (glDriverConfig.stereo) {
        if (stereoFrame != STEREO_LEFT && stereoFrame != STEREO_RIGHT)
            R_FatalError("RE_BeginFrame: Stereo is enabled, but stereoFrame was %i", stereoFrame);
        return stereoFrame == STEREO_LEFT ? GL_BACK_LEFT : GL_BACK_RIGHT;
    }
    if (stereoFrame != STEREO_CENTER)
        R_FatalError("RE_BeginFrame: Stereo is disabled, but stereoFrame was %i", stereoFrame);
    return VK_EqualNoCase(rcvars.r_drawBuffer->string, "GL_FRONT") ? GL_FRONT : GL_BACK;
}

void RE_BeginFrame(stereoFrame_t stereoFrame)
{
    if (!renderer.registered)
        return;
    renderer.frameCount = Math_WrapAdd(renderer.frameCount, 1);
    frontEnd.frameSceneNum = 0;

    setUpOverdrawCounting();
    applyChangedSettings();
    checkForGLErrors();
    // Queued and not called directly, so that it takes its place in order ahead of the frame's
    // drawing.
    R_QueueCommand(rcmdDrawBuffer_t{.buffer = chooseDrawBuffer(stereoFrame)});
}

void RE_FinishFrame(int* frontEndMsec, int* backEndMsec)
{
    if (!renderer.registered)
        return;

    // A frame that filled its list is still shown: the swap gets a list of its own.
    while (!R_QueueCommand(rcmdSwapBuffers_t{}))
        R_WaitRenderThreadIdle();
    // The list must be handed over while its block is still the current one; after the turn below,
    // the current list is an empty one.
    R_FlushCommandList(true);
    R_SwapFrameData();

    // The render thread is still at work on this frame, so the last one's time stands for it.
    const int backEndTime =
        glDriverConfig.renderThreadActive ? frontEnd.lastBackEndMsec : std::exchange(backEnd.counters.msec, 0);
    // Taken and cleared even when the caller passes null, so that the next frame counts from zero.
    const int frontEndTime = std::exchange(frontEnd.msec, 0);
    if (frontEndMsec)
        *frontEndMsec = frontEndTime;
    if (backEndMsec)
        *backEndMsec = backEndTime;
}

static void printTotals(const frontEndCounters_t& front, const backEndCounters_t& back)
{
    // The last figure printed is the average number of draws per pixel: at 640 by 480 there are
    // 307200 pixels, so an overdraw sum of 921600 prints as 3.00. The index counts are divided by
    // 3 to give triangles.
    const double pixels = static_cast<double>(glDriverConfig.screenWidth) * glDriverConfig.screenHeight;
    R_Print("%i/%i shaders/surfs %i leafs %i verts %i/%i tris %.2f mtex %.2f dc\n", back.shaders, back.surfaces,
            front.leaves, back.vertexes, back.indexes / 3, back.totalIndexes / 3,
            R_CountUsedTexels(backEnd.settings.frameCount) / 1e6, back.overdraw / pixels);
}

static void printCulling(const char* what, const cullCounters_t& culls)
{
    const auto& [sphere, box] = culls;
    R_Print("(%s) %i sin %i sclip  %i sout %i bin %i bclip %i bout\n", what, sphere[CULLRESULT_INSIDE],
            sphere[CULLRESULT_CLIPPED], sphere[CULLRESULT_OUTSIDE], box[CULLRESULT_INSIDE], box[CULLRESULT_CLIPPED],
            box[CULLRESULT_OUTSIDE]);
}

void R_PrintFrameCounters()
{
    // Both sets are taken before the switch, so they start again from zero even when r_speeds
    // prints nothing.
    const frontEndCounters_t front = std::exchange(frontEnd.counters, {});
    const backEndCounters_t back = std::exchange(backEnd.counters, {});
    frontEnd.lastBackEndMsec = back.msec;

    switch (rcvars.r_speeds->integer) {
    case 1: printTotals(front, back); break;
    case 2:
        printCulling("patch", front.gridCulls);
        printCulling("md3", front.md3Culls);
        break;
    case 3: R_Print("viewcluster: %i\n", frontEnd.viewCluster); break;
    case 4:
        if (back.dlightVertexes)
            R_Print("dlight srf:%i  culled:%i  verts:%i  tris:%i\n", front.dlightSurfaces, front.dlightSurfacesCulled,
                    back.dlightVertexes, back.dlightIndexes / 3);
        break;
    case 5: R_Print("zFar: %.0f\n", frontEnd.params.zFar); break;
    case 6: R_Print("flare adds:%i tests:%i renders:%i\n", back.flareAdds, back.flareTests, back.flareRenders); break;
    }
}

/*
 * Runs a queued list of render commands in order, with one `execute` overload for each kind.
 * Drawing gathers in the batch in tess, so commands that change the view, the draw buffer or the
 * frame first call RB_EndSurface, which draws what is waiting under the old state.
 * RB_RunCommandList wraps the whole: it starts with an empty batch, draws the last one at the end,
 * and on an exception resets the batch's state before passing the exception on.
 */
#include "renderer/backend/backend.h"

#include "renderer/backend/arrays.h"
#include "renderer/backend/draw_2d.h"
#include "renderer/backend/draw_view.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/screenshot.h"
#include "renderer/backend/shade.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"

#include <numeric>

void RB_ResetBackEnd()
{
    backEnd = {};
    // The zeroing has left this pointer null, and the colour code follows it without a test.
    backEnd.currentEntity = &backEnd.worldEntity;
    tess = {};
    tess.constantWhite.fill(OPAQUE_WHITE);
    R_ClearGLStateCache();
}

static void execute(const rcmdSetColor_t& command)
{
    std::ranges::transform(command.color, backEnd.color2D.begin(), [](float part) { return R_LowByte(part * 255); });
}

static void execute(const rcmdStretchPic_t& command)
{
    RB_AddStretchPic(command);
}

static void execute(const rcmdDrawSurfaces_t& command)
{
    RB_EndSurface();
    backEnd.view = command.view;
    backEnd.params = command.params;
    RB_DrawSurfaceList(command.surfaces);
}

static void execute(const rcmdDrawBuffer_t& command)
{
    RB_EndSurface(); // in stereo, the last pictures of the other eye
    glState.finishCalled = false;
    backEnd.drawsToFront = command.buffer == GL_FRONT;
    vkglDrawBuffer(command.buffer);

    // A colour that shows whatever the frame leaves uncovered.
    if (backEnd.settings.r_clear) {
        vkglClearColor(1, 0, 0.5f, 1);
        vkglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

static void countOverdraw()
{
    const size_t pixels = static_cast<size_t>(glDriverConfig.screenWidth) * glDriverConfig.screenHeight;
    const auto counts = R_TempArray<uint8_t>(pixels);
    // Rows must come without padding: with GL's default alignment of 4, a width of 1001 would take
    // 1004 bytes a row and run past the buffer.
    vkglPixelStorei(GL_PACK_ALIGNMENT, 1);
    vkglReadPixels(0, 0, glDriverConfig.screenWidth, glDriverConfig.screenHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE,
                   counts.get());
    backEnd.counters.overdraw += static_cast<float>(std::accumulate(counts.get(), counts.get() + pixels, int64_t{0}));
}

static void execute(const rcmdSwapBuffers_t&)
{
    RB_EndSurface();
    if (backEnd.settings.r_showImages)
        RB_DrawAllImages();
    if (backEnd.settings.r_measureOverdraw)
        countOverdraw();
    // Before the swap, since the back buffer's contents are undefined after it.
    RB_TakePendingScreenshots();
    if (!glState.finishCalled)
        vkglFinish();

    GLimp_LogText("***************** RB_SwapBuffers *****************\n\n\n");
    GLimp_EndFrame();
    backEnd.in2D = false;
}

static void execute(const rcmdScreenshot_t& command)
{
    RB_ExecScreenshot(command);
}

// Undoes what is set only for the length of a batch or an entity. The context outlives the error, and even a restart.
static void abandonList()
{
    // Discarded, not drawn: drawing could raise the same error again.
    RB_DiscardSurface();
    if (glState.currentUnit != 0)
        RB_EndSecondTexture();
    vkglDisable(GL_POLYGON_OFFSET_FILL);
    vkglDisable(GL_STENCIL_TEST);
    vkglDepthRange(0, 1);
    backEnd.in2D = false;
}

void RB_RunCommandList(const renderCommandQueue_t& list)
{
    const int32_t start = ri.milliseconds();
    RB_DiscardSurface(); // the front end borrows the buffer, and may have failed while it did
    try {
        R_ForEachCommand(list, [](const auto& command) { execute(command); });
        RB_EndSurface();
    } catch (...) {
        abandonList();
        throw;
    }
    // Reached only when the list ran to its end, so a failed one keeps the earlier time.
    backEnd.counters.msec = Math_WrapSub(ri.milliseconds(), start);
}

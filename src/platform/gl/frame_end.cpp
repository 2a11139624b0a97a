// The end of a frame: swap interval, buffer swap and the call log's switch. It may run on the render thread, which
// touches no cvar and raises no error; the record below carries both across the hand-off.
#include "core/cvar.h"
#include "core/error.h"
#include "core/text.h"
#include "platform/events.h"
#include "platform/gl/backend.h"
#include "platform/gl/binding.h"
#include "platform/gl/window.h"

#include <utility>

static struct {
    cvarRecord_t *swapIntervalCvar, *drawBufferCvar;

    std::optional<int> newSwapInterval; // waits here until a frame ends
    bool swapBuffers;
    glLogRequest_t log;

    bool swapFailed;
    bool frameLogged;
} frame;

void GLW_FindFrameCvars()
{
    frame = {.swapIntervalCvar = Cvar_Find("r_swapInterval"), .drawBufferCvar = Cvar_Find("r_drawBuffer")};
}

void GLW_ReadFrameSettings()
{
    if (std::exchange(frame.swapIntervalCvar->modified, false))
        frame.newSwapInterval = frame.swapIntervalCvar->integer;
    frame.swapBuffers = !VK_EqualNoCase(frame.drawBufferCvar->string, "GL_FRONT");
    VKGL_ReadLogRequest(frame.log);
}

void GLW_ApplyFrameResults()
{
    if (std::exchange(frame.frameLogged, false))
        VKGL_CountLoggedFrame(frame.log);
    if (std::exchange(frame.swapFailed, false) && !Com_ErrorEntered())
        Com_RaiseError(ERRLVL_FATAL, "GLimp_EndFrame() - SwapBuffers() failed!\n");
}

static void finishFrame()
{
    const std::optional<int> interval = std::exchange(frame.newSwapInterval, std::nullopt);
    if (interval && vkwglSwapIntervalEXT && !glDriverConfig.stereo)
        vkwglSwapIntervalEXT(*interval);
    if (frame.swapBuffers && !GLW_SwapBuffers() && glDriverConfig.driverKind != GLDRIVER_ICD)
        frame.swapFailed = true;
    frame.frameLogged = VKGL_SetLogging(frame.log);
}

void GLimp_EndFrame()
{
    if (!Sys_OnMainThread()) {
        finishFrame();
        return;
    }
    GLW_ReadFrameSettings();
    finishFrame();
    GLW_ApplyFrameResults();
}

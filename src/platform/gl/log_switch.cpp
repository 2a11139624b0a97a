// The call log's file and its countdown: r_logFile is the number of frames still to log.
#include "platform/gl/binding.h"

#include "core/cvar.h"
#include "core/numeric.h"
#include "core/text.h"

#include <ctime>

// Turns the logging of GL calls on and off by switching the entry points between the driver's
// functions and the logging wrappers. The request is read from the cvars first, then acted on, and
// the count is written back last, so the middle step touches no cvar. The flag follows the switch
// of entry points, not the file, which may fail to open.
static bool glLogActive;

void GLimp_LogText(const char* text)
{
    if (glWindowState.logFile)
        std::fputs(text, glWindowState.logFile);
}

void VKGL_CloseLogFile()
{
    if (glWindowState.logFile)
        std::fclose(glWindowState.logFile);
    glWindowState.logFile = nullptr;
}

void VKGL_ReadLogRequest(glLogRequest_t& request)
{
    request.frames = Cvar_IntOf("r_logFile");
    if (request.frames == 0)
        return;
    const std::time_t now = std::time(nullptr);
    VK_strncpyz(request.date, std::asctime(std::localtime(&now)));
    VK_snprintf(request.path, "%s/gl.log", Cvar_TextOf("fs_basepath"));
}

static void startLogging(const glLogRequest_t& request)
{
    glLogActive = true;
    glWindowState.logFile = std::fopen(request.path, "w");
    GLimp_LogText(request.date);
    GLimp_LogText("\n");
    VKGL_PointAtWrappers();
}

// The closing line goes out before the file is closed, because GLimp_LogText drops its text once
// logFile is null.
static void stopLogging()
{
    glLogActive = false;
    GLimp_LogText("*** CLOSING LOG ***\n");
    VKGL_CloseLogFile();
    VKGL_PointAtDriver();
}

// The call that starts the log answers false, so it does not use up a frame. With 2 frames asked
// for, the first call starts the log, the second answers true, and the third, given 1, stops it
// and still answers true, so that the count can reach 0.
bool VKGL_SetLogging(const glLogRequest_t& request)
{
    if (!glLogActive) {
        if (request.frames != 0)
            startLogging(request);
        return false;
    }
    if (request.frames == 0 || request.frames == 1)
        stopLogging();
    return request.frames != 0;
}

void VKGL_CountLoggedFrame(const glLogRequest_t& request)
{
    // The user may have set it again while the render thread was busy.
    if (Cvar_IntOf("r_logFile") == request.frames)
        Cvar_SetForced("r_logFile", Com_Fmt("%d", Math_WrapSub(request.frames, 1)));
}

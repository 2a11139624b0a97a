/*
 * Exchanges function tables with the renderer and takes it through its life. CL_StartRenderer
 * hands over the client's functions and copies the renderer's into rendererApi, through which the
 * client then draws. A registration starts the renderer first if that table is empty, and a stop
 * empties the table only when the window goes too.
 */
#include "client/renderer_link.h"

#include "client/cinematic/cinematic.h"
#include "client/console/console.h"
#include "client/lifecycle.h"
#include "client/state.h"
#include "collision/collision.h"
#include "core/common.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/filesystem.h"
#include "filesystem/listing.h"
#include "filesystem/pure.h"

// The message is formatted here, cut to MAX_PRINT_CHARS, and then passed on as an argument of
// "%s". A percent sign in the finished text is therefore not read as a format a second time.
PRINTF_LIKE(2) static void CL_RendererPrint(rendererPrintLevel_t level, const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);

    switch (level) {
    case RPRINT_PLAIN: return Com_Print("%s", text);
    case RPRINT_DEVELOPER: return Com_DevPrint("^1%s", text);
    case RPRINT_WARNING: return Com_Print("^3%s", text);
    }
}

static void* CL_RendererAlloc(size_t size)
{
    return Z_TagMalloc(size, ZTAG_RENDERER);
}

// The product is taken in double, because a float can't hold every whole millisecond above
// 16777216, which is under five hours. With a timescale of 0.5, 1000 ms become 500.
int32_t CL_ScaledTime()
{
    return Math_FloatToInt(Sys_ClockMsec() * double{com_timescale->value});
}

rendererImports_t CL_RendererImports()
{
    return {
        .printMessage = CL_RendererPrint,
        .raiseError = Com_RaiseError,
        .milliseconds = CL_ScaledTime,
        .hunkAlloc = Hunk_Alloc,
        .tempAlloc = Hunk_AllocateTempMemory,
        .tempFree = Hunk_FreeTempMemory,
        .zoneAlloc = CL_RendererAlloc,
        .zoneFree = Z_Free,
        .cvarGet = Cvar_Get,
        .cvarSet = Cvar_SetForced,
        .addCommand = Cmd_AddCommand,
        .removeCommand = Cmd_DeleteCommand,
        .argCount = Cmd_ArgCount,
        .arg = Cmd_Arg,
        .executeText = Cbuf_ExecuteText,
        .drawCollisionDebug = CM_DebugDrawPatchSurface,
        .fileInPack = FS_FileInPack,
        .readFile = FS_ReadFile,
        .freeFile = FS_FreeFile,
        .listFiles = FS_ListDirFiles,
        .freeFileList = FS_ReleaseFileList,
        .writeFile = FS_WriteFile,
        .fileExists = FS_HomeFileExists,
        .cinematicUpload = CIN_UploadFrame,
        .cinematicPlay = trFMV::play,
        .cinematicRun = [](int handle) -> int { return CIN_Advance(handle); },
    };
}

void CL_StartRenderer()
{
    Com_Print("----- Initializing Renderer ----\n");
    const rendererExports_t* const exports = R_GetRendererAPI(REF_API_VERSION, CL_RendererImports());
    Com_Print("-------------------------------\n");
    // Must come before the copy below, which reads through the pointer.
    if (!exports)
        Com_RaiseError(ERRLVL_FATAL, "Couldn't initialize refresh");
    rendererApi = *exports;
    Cvar_SetForced("cl_paused", "0");
}

void CL_BeginRendererRegistration()
{
    if (!rendererApi.RE_StartRegistration) // an error has interrupted vid_restart
        CL_StartRenderer();

    rendererApi.RE_StartRegistration(cls.glInfo);
    cls.charSetShader = rendererApi.RE_RegisterShaderMipmapped("gfx/2d/bigchars");
    cls.whiteShader = rendererApi.RE_RegisterShaderMipmapped("white");
    cls.consoleShader = rendererApi.RE_RegisterShaderMipmapped("console");
    Con_CheckResize();
}

void CL_StopRenderer(bool destroyWindow)
{
    // Cleared first, and even when there is no renderer to shut down.
    cls.rendererUp = false;
    // The table is empty if the renderer never started or an earlier stop took the window with it.
    if (rendererApi.RE_Shutdown)
        rendererApi.RE_Shutdown(destroyWindow);
    // The empty table is what makes the next CL_BeginRendererRegistration start the renderer
    // again.
    if (destroyWindow)
        rendererApi = {};
}

/*
 * Lets a test drive the renderer by itself, with the engine's import table except for printing and
 * cinematics. Constructing the object fetches the export table and registers; each frame then runs
 * the test's drawing between begin and finish.
 */
#include "tests/support/scripted/renderer.h"

#include "client/renderer_link.h"
#include "core/print.h"
#include "core/text.h"

PRINTF_LIKE(2) static void printMessage(rendererPrintLevel_t level, const char* format, ...)
{
    char text[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    // Formatted here and passed on through "%s", so that a percent sign in the result is not read
    // as a format again.
    VK_vsnprintf(text, format, arguments);
    va_end(arguments);
    (level == RPRINT_DEVELOPER ? Com_DevPrint : Com_Print)("%s", text);
}

rendererImports_t testRendererImports()
{
    rendererImports_t imports = CL_RendererImports();
    imports.printMessage = printMessage;
    imports.cinematicUpload = [](int) {};
    imports.cinematicPlay = [](const char*, int, int, int, int, int) { return -1; };
    imports.cinematicRun = [](int) { return 0; };
    return imports;
}

sceneView_t testView(int32_t viewFlags)
{
    return {.width = glDriverConfig.screenWidth,
            .height = glDriverConfig.screenHeight,
            .fovX = 90,
            .fovY = 90,
            .viewAxis = Axis_Identity(),
            .viewFlags = viewFlags};
}

sceneEntity_t testEntity(rhandle_t model, const vec3f_t& origin)
{
    return {.reType = RETYPE_MODEL, .model = model, .axes = Axis_Identity(), .origin = origin};
}

testRenderer_t::testRenderer_t(const rendererImports_t& imports) : exports(*R_GetRendererAPI(REF_API_VERSION, imports))
{
    exports.RE_StartRegistration(config);
}

void testRenderer_t::restart()
{
    exports.RE_Shutdown(false);
    // Has to come before the registration, or it would wipe whatever that puts on the hunk.
    Hunk_Clear();
    exports.RE_StartRegistration(config);
}

void testRenderer_t::frame(const std::function<void()>& fill) const
{
    exports.RE_BeginFrame(STEREO_CENTER);
    fill();
    exports.RE_FinishFrame(nullptr, nullptr);
    // The recorded GL state may be read only while the render thread is idle, so a test can look
    // at it once this returns.
    if (glDriverConfig.renderThreadActive)
        R_WaitRenderThreadIdle();
}

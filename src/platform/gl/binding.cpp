/*
 * Loads the GL library by base name, looks up its functions and hands them to the renderer.
 * VKGL_Load fills the driver set from the library and then copies that set into the vkgl pointers,
 * so the driver set must be filled before VKGL_PointAtDriver runs. A library that lacks a function
 * from the list of called entries is refused, while a gap elsewhere is tolerated and leaves a null
 * pointer. VKGL_Unload runs the same path with an emptied set, which takes every pointer back to
 * null.
 */
#include "platform/gl/binding.h"

#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

#include <algorithm>

// A test holds this list against the sources.
constexpr glEntry_t CALLED_ENTRIES[] = {
    ENTRY_glAlphaFunc,
    ENTRY_glArrayElement,
    ENTRY_glBegin,
    ENTRY_glBindTexture,
    ENTRY_glBlendFunc,
    ENTRY_glCallList,
    ENTRY_glClear,
    ENTRY_glClearColor,
    ENTRY_glClearDepth,
    ENTRY_glClearStencil,
    ENTRY_glClipPlane,
    ENTRY_glColor3f,
    ENTRY_glColor3fv,
    ENTRY_glColor4f,
    ENTRY_glColor4fv,
    ENTRY_glColor4ubv,
    ENTRY_glColorMask,
    ENTRY_glColorPointer,
    ENTRY_glCullFace,
    ENTRY_glDeleteTextures,
    ENTRY_glDepthFunc,
    ENTRY_glDepthMask,
    ENTRY_glDepthRange,
    ENTRY_glDisable,
    ENTRY_glDisableClientState,
    ENTRY_glDrawBuffer,
    ENTRY_glDrawElements,
    ENTRY_glEnable,
    ENTRY_glEnableClientState,
    ENTRY_glEnd,
    ENTRY_glFinish,
    ENTRY_glGetError,
    ENTRY_glGetIntegerv,
    ENTRY_glGetString,
    ENTRY_glLineWidth,
    ENTRY_glLoadIdentity,
    ENTRY_glLoadMatrixf,
    ENTRY_glMatrixMode,
    ENTRY_glOrtho,
    ENTRY_glPixelStorei,
    ENTRY_glPolygonMode,
    ENTRY_glPolygonOffset,
    ENTRY_glPopMatrix,
    ENTRY_glPushMatrix,
    ENTRY_glReadBuffer,
    ENTRY_glReadPixels,
    ENTRY_glScissor,
    ENTRY_glShadeModel,
    ENTRY_glStencilFunc,
    ENTRY_glStencilMask,
    ENTRY_glStencilOp,
    ENTRY_glTexCoord2f,
    ENTRY_glTexCoord2fv,
    ENTRY_glTexCoordPointer,
    ENTRY_glTexEnvf,
    ENTRY_glTexImage2D,
    ENTRY_glTexParameterf,
    ENTRY_glTexParameterfv,
    ENTRY_glTexSubImage2D,
    ENTRY_glTranslatef,
    ENTRY_glVertex2f,
    ENTRY_glVertex3f,
    ENTRY_glVertex3fv,
    ENTRY_glVertexPointer,
    ENTRY_glViewport,
};

bool VKGL_EngineCalls(glEntry_t entry)
{
    return std::ranges::count(CALLED_ENTRIES, entry) != 0;
}

// Each entry of the list expands to one assignment: glBegin, for instance, gives vkglBegin the
// address in slot ENTRY_glBegin. Whatever the pointers held before, wrappers included, is
// replaced.
void VKGL_PointAtDriver()
{
#define POINT_AT_DRIVER(name) VKGL_Assign(vk##name, vkglDriverSet[ENTRY_##name]);
    VKGL_ENTRY_POINTS(POINT_AT_DRIVER)
#undef POINT_AT_DRIVER
}

static bool loadLibrary(const char* driverName)
{
    // Any configuration file or module can set the name. A path would run a file of its choosing, and so would an
    // ending that modules may write, which Windows looks for along PATH.
    const std::string_view name = driverName;
    // A name without a dot passes, and so does one that ends in .dll in lower case; "driver.cfg"
    // is refused.
    const bool foreignEnding = name.find('.') != name.npos && !name.ends_with(".dll");
    if (name.empty() || name.find_first_of("/\\:") != name.npos || foreignEnding) {
        Com_Print("...WARNING: '%s' is not a plain library name\n", driverName);
        return false;
    }
    // Glide is loaded first, and a failure there stops the attempt before the driver itself is
    // tried.
    if (name.find(GL_DRIVER_3DFX) != name.npos && !GLW_LoadGlide()) {
        Com_Print("...WARNING: missing Glide installation, assuming no 3Dfx available\n");
        return false;
    }

    // The path is only for show: the system searches for the name.
    const std::string directory = name.starts_with('!') ? "" : GLW_SystemDirectory();
    const std::string shownPath = directory.empty() ? driverName : directory + '\\' + driverName;
    Com_Print("...calling LoadLibrary( '%s.dll' ): ", shownPath.c_str());
    glWindowState.glLibrary = GLW_LoadLibrary(driverName);
    Com_Print("%s", glWindowState.glLibrary ? "succeeded\n" : "failed\n");
    return glWindowState.glLibrary != nullptr;
}

// Answers the name of a needed function that the library lacks.
static const char* bindFunctions(void* library)
{
    // The loop doesn't stop at a gap, so every slot is rewritten. When several needed functions
    // are missing, the last one found is the one reported.
    const char* missing = GLW_BindContextFunctions(library);
    for (int entry = 0; entry < ENTRY_COUNT; ++entry) {
        vkglDriverSet[entry] = GLW_LibrarySymbol(library, VKGL_ENTRY_NAMES[entry]);
        if (!vkglDriverSet[entry] && VKGL_EngineCalls(static_cast<glEntry_t>(entry)))
            missing = VKGL_ENTRY_NAMES[entry];
    }
    // Done even when something is missing, so after a failed load the renderer's pointers lead
    // into the library until VKGL_Unload runs.
    VKGL_PointAtDriver();
    return missing;
}

// These pointers are not part of the driver set, so refilling that set doesn't reach them.
static void clearExtensionPointers()
{
    vkglMultiTexCoord2fARB = nullptr;
    vkglActiveTextureARB = vkglClientActiveTextureARB = nullptr;
    vkglLockArraysEXT = nullptr;
    vkglUnlockArraysEXT = nullptr;
    vkwglSwapIntervalEXT = nullptr;
    vkwglGetDeviceGammaRamp3DFX = vkwglSetDeviceGammaRamp3DFX = nullptr;
}

bool VKGL_Load(const char* driverName)
{
    Com_Print("...initializing VKGL\n");
    if (!loadLibrary(driverName))
        return false;
    if (const char* missing = bindFunctions(glWindowState.glLibrary)) {
        Com_Print("...WARNING: the library has no %s\n", missing);
        return false;
    }

    glLogRequest_t request;
    // The same three steps as at the end of a frame, run here in one go, so that logging can
    // already be on for the calls made while the context is set up.
    VKGL_ReadLogRequest(request);
    if (VKGL_SetLogging(request))
        VKGL_CountLoggedFrame(request);
    return true;
}

void VKGL_Unload()
{
    Com_Print("...shutting down VKGL\n");
    // Null when the load failed before a library was opened, or after an earlier unload; the
    // pointers are cleared all the same.
    if (glWindowState.glLibrary) {
        Com_Print("...unloading OpenGL DLL\n");
        GLW_FreeLibrary(glWindowState.glLibrary);
        glWindowState.glLibrary = nullptr;
    }
    // With the set empty, the next call copies nulls, so no vkgl pointer is left leading into the
    // freed library.
    std::ranges::fill(vkglDriverSet, nullptr);
    VKGL_PointAtDriver();
    clearExtensionPointers();
}

// Setting a video mode: the display's mode, with its fallbacks, and the game window on it.
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "core/text.h"
#include "platform/backend.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"
#include "platform/input/input.h"

#include <algorithm>

namespace {
// Only MODESET_OK counts as success for GLW_TryMode. MODESET_NO_FULLSCREEN also answers false
// there, although a window with an open driver exists by then.
enum modeSetResult_t {
    MODESET_OK,
    MODESET_NO_FULLSCREEN, // a window was made instead
    MODESET_INVALID,
};
}

// Bits per pixel. It bounds both the fallback modes that are accepted and the desktop depth that
// passes without a question.
constexpr int MIN_DISPLAY_BITS = 15;

// Stays set when the window is destroyed, so a later window uses the class that is already
// registered.
static bool windowClassRegistered;

bool GLW_CheckOSVersion()
{
    const std::optional<osVersion_t> os = Sys_ReadOSVersion();
    // Cleared first, so that a failed reading leaves depth changes forbidden.
    glWindowState.depthChangeAllowed = false;
    if (!os) {
        Com_Print("GLW_CheckOSVersion() - GetVersionEx failed\n");
        return false;
    }
    const bool lateVersion4 =
        os->family == OS_WINDOWS_NT || (os->family == OS_WINDOWS_9X && os->build >= WIN95_OSR2_BUILD);
    // Any major version above 4 will do. Version 4 itself needs the NT family, or the 9x family
    // with a build of at least WIN95_OSR2_BUILD.
    glWindowState.depthChangeAllowed = os->family == OS_LINUX || os->major > 4 || (os->major == 4 && lateVersion4);
    return true;
}

// Needs the screen size in glDriverConfig and the desktop size in glWindowState, both of which
// GLW_ApplyMode sets beforehand.
static windowPlacement_t placementFor(bool fullscreen)
{
    const screenPoint_t size = GLW_FramedSize({glDriverConfig.screenWidth, glDriverConfig.screenHeight}, fullscreen);
    if (fullscreen)
        return {{0, 0}, size, true};

    screenPoint_t position{std::max(Cvar_IntOf("vid_xpos"), 0), std::max(Cvar_IntOf("vid_ypos"), 0)};
    // Room is how far the frame can move and still fit. On a desktop 1024 wide, a frame of 646
    // leaves 378, so a saved x of 500 becomes 378. If either direction has no room, neither is
    // clamped and the saved position stands, raised to 0 where it was negative.
    const screenPoint_t room{glWindowState.desktopWidth - size.x, glWindowState.desktopHeight - size.y};
    if (room.x > 0 && room.y > 0)
        position = {std::min(position.x, room.x), std::min(position.y, room.y)};
    return {position, size, false};
}

static void registerWindowClass()
{
    if (windowClassRegistered)
        return;
    if (!GLW_RegisterWindowClass())
        Com_RaiseError(ERRLVL_FATAL, "GLW_CreateWindow: could not register window class");
    windowClassRegistered = true;
    Com_Print("...registered window class\n");
}

// Makes the window, or moves the present one, and opens the driver on it. On failure the window is
// closed again, but the display's mode is left for the caller to restore.
static bool GLW_CreateWindow(const modeRequest_t& request, bool fullscreen)
{
    registerWindowClass();
    winGlobals.minimized = false;

    // The 3Dfx driver gets the fullscreen placement, at the origin, even when a window was asked
    // for.
    const windowPlacement_t placement = placementFor(fullscreen || VK_EqualNoCase(request.driverName, GL_DRIVER_3DFX));
    if (winGlobals.mainWindow) {
        Com_Print("...window already present, CreateWindowEx skipped\n");
        // The next input frame confines the cursor to the new place.
        IN_DeactivateMouse();
        GLW_PlaceWindow(placement);
    } else {
        if (!GLW_MakeWindow(placement))
            Com_RaiseError(ERRLVL_FATAL, "GLW_CreateWindow() - Couldn't create window");
        Com_Print("...created window@%d,%d (%dx%d)\n", placement.position.x, placement.position.y, placement.size.x,
                  placement.size.y);
    }
    GLW_ShowWindow(SHOW_AS_IS);

    if (!GLW_OpenDriver(request.colorBits)) {
        GLW_CloseWindow(false);
        return false;
    }
    // Focus comes last, once the driver is open; a failed attempt never asks for it.
    GLW_FocusWindow();
    return true;
}

static void GLW_DisplayChangeError(int code)
{
    switch (code) {
    case DISPLAY_NEEDS_RESTART: Com_Print("restart required\n"); break;
    case DISPLAY_FAILED: Com_Print("DISP_CHANGE_FAILED\n"); break;
    case DISPLAY_BAD_MODE: Com_Print("bad mode\n"); break;
    case DISPLAY_NOT_UPDATED: Com_Print("not updated\n"); break;
    case DISPLAY_BAD_FLAGS: Com_Print("bad flags\n"); break;
    case DISPLAY_BAD_PARAMETER: Com_Print("bad param\n"); break;
    default: Com_Print("unknown error %d\n", code);
    }
}

// Clearing the flag matters as much as the reset: while it is set, goFullscreen takes the mode as
// already in place and skips the change.
void GLW_RestoreDesktopMode()
{
    glWindowState.displayChanged = false;
    GLW_ResetDisplayMode();
}

static void giveUpFullscreen()
{
    Com_Print("...restoring display settings\n");
    GLW_RestoreDesktopMode();
}

// Where the request names no depth, or the system can't change it, bits stays 0 and the choice is
// left to the system.
static displayMode_t displayModeFor(const modeRequest_t& request)
{
    displayMode_t mode{glDriverConfig.screenWidth, glDriverConfig.screenHeight, 0, Cvar_IntOf("r_displayRefresh")};
    if (request.colorBits == 0) {
        Com_Print("...using desktop display depth of %d\n", glWindowState.desktopBits);
    } else if (glWindowState.depthChangeAllowed) {
        mode.bits = request.colorBits;
        Com_Print("...using colorsbits of %d\n", request.colorBits);
    } else {
        Com_Print("WARNING:...changing depth not supported on Win95 < pre-OSR 2.x\n");
    }
    return mode;
}

// Answers the first match in the system's order, which need not be the smallest. For 800x600, a
// list of 640x480, 1024x768, 800x600 gives 1024x768, provided its depth is enough. The wanted
// depth and refresh rate play no part. The end of the list answers empty.
static std::optional<displayMode_t> firstModeHolding(const displayMode_t& wanted)
{
    for (int index = 0;; ++index) {
        const std::optional<displayMode_t> mode = GLW_ListedDisplayMode(index);
        if (!mode || (mode->width >= wanted.width && mode->height >= wanted.height && mode->bits >= MIN_DISPLAY_BITS))
            return mode;
    }
}

static bool changeDisplay(const displayMode_t& wanted)
{
    Com_Print("...calling CDS: ");
    int result = GLW_ChangeDisplayMode(wanted);
    if (result == DISPLAY_CHANGED) {
        Com_Print("ok\n");
        return true;
    }
    Com_Print("failed, ");
    GLW_DisplayChangeError(result);

    Com_Print("...trying next higher resolution:");
    // If no listed mode is large enough, result still holds the first failure, so the test below
    // fails as well and the same reason is printed again.
    if (const std::optional<displayMode_t> larger = firstModeHolding(wanted))
        result = GLW_ChangeDisplayMode(*larger);
    if (result == DISPLAY_CHANGED) {
        Com_Print(" ok\n");
        return true;
    }
    Com_Print(" failed, ");
    GLW_DisplayChangeError(result);
    return false;
}

static modeSetResult_t goFullscreen(const modeRequest_t& request)
{
    const displayMode_t wanted = displayModeFor(request);
    // The display was switched by an earlier call, so only the window and the driver are set up
    // again. The mode asked for here is not applied to the display.
    if (glWindowState.displayChanged) {
        Com_Print("...already fullscreen, avoiding redundant CDS\n");
    } else if (!changeDisplay(wanted)) {
        giveUpFullscreen();
        // GLW_ApplyMode records the fullscreen state only for MODESET_OK, so this fallback has to
        // record its own.
        glDriverConfig.fullscreen = false;
        return GLW_CreateWindow(request, false) ? MODESET_NO_FULLSCREEN : MODESET_INVALID;
    }

    // Set first, so that a fatal error in making the window still gives the display back.
    glWindowState.displayChanged = true;
    if (GLW_CreateWindow(request, true))
        return MODESET_OK;
    // The mode change worked but the window or its driver did not, so the desktop gets its mode
    // back before the failure is reported.
    giveUpFullscreen();
    return MODESET_INVALID;
}

static modeSetResult_t goWindowed(const modeRequest_t& request)
{
    // Coming from fullscreen, the desktop's mode returns before the window is placed on it.
    if (glWindowState.displayChanged)
        GLW_RestoreDesktopMode();
    return GLW_CreateWindow(request, false) ? MODESET_OK : MODESET_INVALID;
}

static bool desktopDepthAccepted(const modeRequest_t& request)
{
    // A desktop of 8 or of 24 bits leads to the question; one of 16 or 32 does not.
    const bool poorDepth = glWindowState.desktopBits < MIN_DISPLAY_BITS || glWindowState.desktopBits == 24;
    // A fullscreen request that names a depth doesn't rely on the desktop's. A windowed one does
    // from 15 bits up, as does any request for 0 bits.
    const bool usesDesktopDepth =
        request.colorBits == 0 || (!request.fullscreen && request.colorBits >= MIN_DISPLAY_BITS);
    if (!poorDepth || !usesDesktopDepth || glDriverConfig.driverKind == GLDRIVER_3DFX)
        return true;
    return GLW_AskToProceed("Low Desktop Color Depth", "It is highly unlikely that a correct\n"
                                                       "windowed display can be initialized with\n"
                                                       "the current desktop display depth.  Select\n"
                                                       "'OK' to try anyway.  Press 'Cancel' if you\n"
                                                       "have a 3Dfx Voodoo, Voodoo-2, or Voodoo Rush\n"
                                                       "3D accelerator installed, or if you otherwise\n"
                                                       "wish to quit.");
}

static modeSetResult_t GLW_ApplyMode(const modeRequest_t& request)
{
    glDriverConfig_t& config = glDriverConfig;
    Com_Print("...setting mode %d:", request.mode);
    // Fills in the screen size that placementFor and displayModeFor read later, so it has to come
    // first.
    if (!R_GetDisplayModeInfo(config.screenWidth, config.screenHeight, config.screenAspect, request.mode)) {
        Com_Print(" invalid mode\n");
        return MODESET_INVALID;
    }
    Com_Print(" %d %d %s\n", config.screenWidth, config.screenHeight, request.fullscreen ? "FS" : "W");

    // Read before this call changes the display; placementFor keeps the window within these
    // measures.
    const displayMode_t desktop = GLW_CurrentDisplayMode();
    glWindowState.desktopBits = desktop.bits;
    glWindowState.desktopWidth = desktop.width;
    glWindowState.desktopHeight = desktop.height;
    // Cancel in the question ends the attempt before the display or the window is touched.
    if (!desktopDepthAccepted(request))
        return MODESET_INVALID;

    const modeSetResult_t result = request.fullscreen ? goFullscreen(request) : goWindowed(request);
    if (result == MODESET_OK) {
        // Asked of the system again, because the mode granted may differ from the one requested.
        config.refreshRate = GLW_CurrentDisplayMode().refreshRate;
        config.fullscreen = request.fullscreen;
    }
    return result;
}

bool GLW_TryMode(const modeRequest_t& request)
{
    const modeSetResult_t result = GLW_ApplyMode(request);
    if (result == MODESET_NO_FULLSCREEN)
        Com_Print("...WARNING: fullscreen unavailable in this mode\n");
    else if (result == MODESET_INVALID)
        Com_Print("...WARNING: could not set the given mode (%d)\n", request.mode);
    return result == MODESET_OK;
}

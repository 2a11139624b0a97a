// Moving the open window between windowed, full screen and minimised, by command or as the focus comes and goes.
// A change moves the focus itself; windowModeReady keeps that from starting another.
#include "core/cvar.h"
#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

// Carries out changes of window mode and keeps the focus state in step with them.
// GLimp_SetWindowMode reduces a request to a plain mode, waits for the render thread and calls
// minimize or show, which call GLimp_FocusChanged. That function can in turn ask for a mode change
// when the focus comes or goes by itself. The two would call each other without end if
// windowModeReady were not clear during a change.
static void reviewKeyboardShortcuts()
{
    Cvar_Get("in_keyboardShortcuts", "", 0)->modified = true;
}

static windowMode_t configuredMode()
{
    const cvarRecord_t* cvar = Cvar_Find("r_fullscreen");
    // A value latched for the next restart counts before the current one, so the window goes
    // straight to the mode the user last chose.
    const bool fullscreen = cvar->modified && cvar->latched ? cvar->latched[0] != '0' : cvar->integer != 0;
    return fullscreen ? WINMODE_FULLSCREEN : WINMODE_WINDOWED;
}

// The relative modes become one of the three plain ones.
static int plainMode(int mode)
{
    switch (mode) {
    case WINMODE_RESTART: return configuredMode();
    case WINMODE_SWAP_FULLSCREEN: return glDriverConfig.fullscreen ? WINMODE_WINDOWED : WINMODE_FULLSCREEN;
    case WINMODE_SWAP_MINIMIZED: return winGlobals.minimized ? configuredMode() : WINMODE_MINIMIZED;
    default: return mode;
    }
}

static void minimize()
{
    GLW_RestoreDesktopMode();
    GLW_ShowWindow(SHOW_MINIMIZED);
    // Set before the focus change, which would otherwise see a full screen window losing focus and
    // ask for it to be minimised again.
    winGlobals.minimized = true;
    GLimp_FocusChanged(false);
}

static void show(bool fullscreen)
{
    GLW_TryMode({Cvar_IntOf("r_mode"), Cvar_IntOf("r_colorbits"), fullscreen, Cvar_TextOf("r_glDriver")});
    GLW_ShowWindow(fullscreen ? SHOW_MAXIMIZED : SHOW_NORMAL);
    // Cleared before the focus change, so that the game counts as active and no second restore is
    // asked for.
    winGlobals.minimized = false;
    GLimp_FocusChanged(true);

    Cvar_SetForced("r_fullscreen", fullscreen ? "1" : "0");
    // If the driver's state does not agree with the mode asked for, a restart is queued as a
    // command and so runs later, not in the middle of this change.
    if ((glDriverConfig.fullscreen != 0) != fullscreen)
        Cbuf_AddText("vid_restart\n");
}

void GLimp_SetWindowMode(int mode)
{
    if (!windowModeReady || !winGlobals.mainWindow)
        return;
    reviewKeyboardShortcuts();
    mode = plainMode(mode);
    if (mode != WINMODE_MINIMIZED && mode != WINMODE_WINDOWED && mode != WINMODE_FULLSCREEN) {
        Com_Print("Invalid Window Mode\n");
        return;
    }

    // The window state may change only while the render thread is idle, so the wait comes before
    // the first change.
    R_WaitRenderThreadIdle();
    windowModeReady = false;
    if (mode == WINMODE_MINIMIZED)
        minimize();
    else
        show(mode == WINMODE_FULLSCREEN);
    windowModeReady = true;
}

void GLimp_FocusChanged(bool active)
{
    if (!winGlobals.mainWindow)
        return;

    if (active) {
        if (R_BuildColorMappings())
            Cbuf_AddText("vid_restart\n");
        if (winGlobals.minimized)
            GLimp_SetWindowMode(WINMODE_SWAP_MINIMIZED);
    } else {
        GLimp_RestoreDesktopGamma();
        if (glDriverConfig.fullscreen && !winGlobals.minimized)
            GLimp_SetWindowMode(WINMODE_MINIMIZED);
    }
    // Worked out last, because the mode change above may have altered minimized. If that change
    // was refused, the window is still minimised and the game stays inactive despite having the
    // focus.
    winGlobals.appActive = active && !winGlobals.minimized;
    reviewKeyboardShortcuts();
}

#include "platform/game_window.h"

#include "client/key_focus.h"
#include "platform/gl/state.h"
#include "platform/input/input.h"
#include "platform/process.h"

static struct {
    cvarRecord_t *x, *y, *fullscreen;
} cvars;

void Sys_GameWindowCreated(void* window)
{
    winGlobals.mainWindow = window;
    cvars = {
        .x = Cvar_Get("vid_xpos", "3", CVF_SAVE),
        .y = Cvar_Get("vid_ypos", "22", CVF_SAVE),
        .fullscreen = Cvar_Get("r_fullscreen", "1", CVF_SAVE | CVF_LATCHED),
    };
}

void Sys_GameWindowDestroyed()
{
    // A window that replaces this one within the frame has to take the mouse afresh.
    IN_DeactivateMouse();
    winGlobals.mainWindow = nullptr;
    winGlobals.appActive = winGlobals.minimized = false;
    Sys_UpdateKeyHook(true);
}

void Sys_GameWindowMoved(screenPoint_t position)
{
    if (cvars.fullscreen->integer != 0)
        return;
    Cvar_SetNumber("vid_xpos", static_cast<float>(position.x));
    Cvar_SetNumber("vid_ypos", static_cast<float>(position.y));
    cvars.x->modified = cvars.y->modified = false;
}

void Sys_GameWindowResized(windowMode_t mode)
{
    // Otherwise the change is the engine's own, and the command would do nothing but replace the running one's words.
    if (!windowModeReady)
        return;
    Cmd_RunLine(mode == WINMODE_MINIMIZED    ? "windowMode minimized\n"
                : mode == WINMODE_FULLSCREEN ? "windowMode fullscreen\n"
                                             : "windowMode windowed\n");
}

void Sys_GameWindowFocused(bool focused)
{
    // The client may be what failed.
    if (Sys_InFatalError())
        return;
    // The next input frame may be far off, behind a level load or a message box that needs the cursor and the keys.
    if (!focused) {
        IN_DeactivateMouse();
        Sys_UpdateKeyHook(true);
    }
    Key_ReleaseAll();
    GLimp_FocusChanged(focused);
    SNDDMA_SetFocus();
}

void Sys_GameWindowCloseRequested()
{
    // The closing window loses the focus, and the key releases of that must not run into this word.
    Cbuf_ExecuteText(EXEC_APPEND, "quit\n");
}

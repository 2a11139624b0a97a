// Setting the console up, and opening and closing it.
#include "client/console/console.h"

#include "client/console/chat.h"
#include "client/console/filters.h"
#include "client/console/input_line.h"
#include "client/console/panel.h"
#include "client/console/scrollback.h"
#include "client/demo.h"
#include "client/state.h"
#include "core/common.h"

#include <utility>

constexpr float MIN_HEIGHT = 0.1f;

static void addCommands()
{
    Cmd_AddCommand("toggleconsole", Con_Toggle_f);
    Chat_AddCommands();
    Cmd_AddCommand("clear", Con_Clear_f);
    Cmd_AddCommand("condump", Con_Dump_f);
    Cmd_AddCommand("pcre_version", Con_PrintPcreVersion_f);
}

void Con_Setup()
{
    conPanel.notifyTime = Cvar_Get("con_notifytime", "3", 0);
    conPanel.speed = Cvar_Get("scr_conspeed", "3", 0);
    conPanel.useShader = Cvar_Get("con_useshader", "0", CVF_SAVE);
    conPanel.opacity = Cvar_Get("con_opacity", "0.95", CVF_SAVE);
    conPanel.rgb = Cvar_Get("con_rgb", ".05 .05 .1", CVF_SAVE);
    Con_RegisterFilterCvars();
    con_height = Cvar_Get("con_height", "0.5", CVF_SAVE);

    // Needs con_height, which the line above has just fetched.
    Con_SetHeight(con_height->value);
    Con_ResetInputLines();
    // Printed text may have sized the lines already through Con_AddText; what it left is then
    // kept.
    if (!con.linewidth)
        Con_CheckResize();

    static bool registered;
    if (!std::exchange(registered, true))
        addCommands();
}

void Con_SetHeight(float fraction)
{
    // A fraction of 0 becomes 0.1 and 2 becomes 1, so an open console keeps a visible part.
    conPanel.height = std::clamp(fraction, MIN_HEIGHT, 1.0f);
}

static void setOpen(bool open)
{
    // Changes the console's bit alone; the chat line and the modules keep theirs.
    cls.catcherBits = open ? cls.catcherBits | CATCH_CONSOLE : cls.catcherBits & ~CATCH_CONSOLE;
    Field_Reset(consoleField);
    Con_ClearNotify();

    // The platform may hold back the system's shortcuts only while the console is open, or only while it is closed.
    if (cvarRecord_t* shortcuts = Cvar_Find("in_keyboardShortcuts"))
        shortcuts->modified = true;
}

void Con_Toggle_f()
{
    // With nothing else catching keys, a disconnected client shows the console over the whole
    // screen, whatever its bit says. Closing it would change nothing to see, so the key starts the
    // demo loop.
    if (cls.state == CONN_DISCONNECTED && cls.catcherBits == CATCH_CONSOLE)
        CL_StartDemoLoop();
    else
        setOpen(!(cls.catcherBits & CATCH_CONSOLE));
}

void Con_Close()
{
    if (!Cvar_IsOn(cl_running))
        return;
    setOpen(false);
    // Shut at once; otherwise Con_RunConsole would slide it up over the next frames.
    conPanel.displayFrac = 0;
}

void Con_RunConsole()
{
    Con_UpdateFilters();

    const float finalFrac = cls.catcherBits & CATCH_CONSOLE ? conPanel.height : 0;
    // The speed is in screen heights per second: at 3, a frame of 20 ms moves it by 0.06, so
    // opening to 0.5 takes nine frames. The last step is cut to end exactly on the goal, which
    // matters because Con_DrawConsole compares the shown fraction with 0.
    const float step = conPanel.speed->value * static_cast<float>(cls.frameMsec) * 0.001f;
    float& shown = conPanel.displayFrac;
    if (shown > finalFrac)
        shown = std::max(shown - step, finalFrac);
    else if (shown < finalFrac)
        shown = std::min(shown + step, finalFrac);
}

/*
 * Creates the renderer's console variables, brings three of them into range and adds the
 * renderer's console commands. R_RegisterCvars has to fill rcvars first, since the range checks
 * dereference its pointers. R_RemoveCommands walks the same table as the adding loop, so a new row
 * is enough for both.
 */
#include "renderer/cvars.h"

#include "core/numeric.h"
#include "core/text.h"
#include "renderer/backend/screenshot.h"
#include "renderer/display.h"
#include "renderer/imports.h"
#include "renderer/resources/model.h"
#include "renderer/resources/skin.h"

static constexpr struct {
    const char* name;
    cmdHandler_t handler;
} COMMANDS[] = {
    {"imagelist", R_ListImages},
    {"shaderlist", R_ListShaders},
    {"skinlist", R_ListSkins},
    {"modellist", R_ListModels},
    {"modelist", R_ListModes},
    {"screenshot", R_ScreenShotTGA_f},
    {"screenshotJPEG", R_ScreenShotJPEG_f},
    {"gfxinfo", R_PrintDriverInfo},
    {"windowMode", R_WindowModeCommand},
};

// Both ends of the range are allowed. The new value is written as text with %f, so with the range
// 0 to 16 a value of 20 sets "16.000000". For an integral cvar a text like "1e1" reads as 10 and
// as 1, and the integer reading wins.
void R_CheckCvarRange(cvarRecord_t& cvar, float minimum, float maximum, bool integral)
{
    // The two readings are parsed apart, so they differ for a text like "1e1", though not for "3.5".
    if (integral && Math_FloatToInt(cvar.value) != cvar.integer) {
        R_Warn("WARNING: cvar '%s' must be integral (%f)\n", cvar.name, cvar.value);
        ri.cvarSet(cvar.name, Com_Fmt("%d", cvar.integer));
    }

    if (cvar.value < minimum) {
        R_Warn("WARNING: cvar '%s' out of range (%f < %f)\n", cvar.name, cvar.value, minimum);
        ri.cvarSet(cvar.name, Com_Fmt("%f", minimum));
    } else if (cvar.value > maximum) {
        R_Warn("WARNING: cvar '%s' out of range (%f > %f)\n", cvar.name, cvar.value, maximum);
        ri.cvarSet(cvar.name, Com_Fmt("%f", maximum));
    }
}

void R_RegisterCvars()
{
// The # turns the field's name into the console name, so the two cannot drift apart.
#define REGISTER_CVAR(name, defaultValue, flags) rcvars.name = ri.cvarGet(#name, defaultValue, flags);
    RENDERER_CVARS(REGISTER_CVAR)
#undef REGISTER_CVAR

    R_CheckCvarRange(*rcvars.r_picmip, 0, 16, true);
    R_CheckCvarRange(*rcvars.r_displayRefresh, 0, 200, true);
    R_CheckCvarRange(*rcvars.r_znear, 0.001f, 200, true);

    for (const auto& [name, handler] : COMMANDS)
        ri.addCommand(name, handler);
}

void R_RemoveCommands()
{
    for (const auto& command : COMMANDS)
        ri.removeCommand(command.name);
}

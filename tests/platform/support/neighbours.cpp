/*
 * Takes the place of the subsystems around the platform layer. startCore() brings up the real core
 * and registers the variables that others would, while the other functions are small stubs. They
 * share the global neighbours record: a test puts packets and hooks in it and reads the counters
 * afterwards. Some stubs call back into platform code, for instance to tear down the window or
 * apply a gamma ramp.
 */
#include "tests/platform/support/neighbours.h"

#include "client/key_focus.h"
#include "client/system.h"
#include "core/command_line.h"
#include "core/common.h"
#include "core/host.h"
#include "core/print.h"
#include "core/system.h"
#include "filesystem/system.h"
#include "network/system.h"
#include "platform/sockets/sockets.h"
#include "renderer/gl_device.h"
#include "sound/device.h"

#include <algorithm>

static void windowModeCommand()
{
    constexpr const char* NAMES[] = {"restart",    "minimized",      "windowed",
                                     "fullscreen", "swapFullscreen", "swapMinimized"};
    // The mode number is the name's place in the list, so the order of the names matters:
    // "windowed" gives 2, and an unknown name gives 6, one past the last.
    GLimp_SetWindowMode(static_cast<int>(std::ranges::find(NAMES, std::string_view(Cmd_Arg(1))) - NAMES));
}

void startCore(std::string_view commandLine)
{
    Z_InitSmall();
    Cvar_Startup();
    Com_SplitCmdLine(commandLine);
    Cbuf_Startup();
    Z_InitMain();
    Cmd_Startup();
    // Comes after the split and before the registrations below, which therefore meet any variable
    // that the command line has set.
    Com_ApplyCmdLineSet(nullptr);

    com_dedicated = Cvar_Get("dedicated", "0", 0);
    com_developer = Cvar_Get("developer", "1", 0);
    com_viewlog = Cvar_Get("viewlog", "0", 0);
    com_sleepfps = Cvar_Get("com_sleepfps", "10", 0);
    Cvar_Get("logfile", "1", 0);

    Cvar_Get("r_fullscreen", "0", CVF_LATCHED);
    Cvar_Get("r_glDriver", "opengl32", 0);
    Cvar_Get("r_mode", "3", 0);
    Cvar_Get("r_stencilbits", "8", 0);
    Cvar_Get("r_swapInterval", "0", 0);
    Cvar_Get("r_drawBuffer", "GL_BACK", 0);
    for (const char* name : {"r_allowExtensions", "r_ext_gamma_control", "r_ext_multitexture",
                             "r_ext_compiled_vertex_array", "r_ext_texture_env_add"})
        Cvar_Get(name, "1", 0);
    Cmd_AddCommand("windowMode", windowModeCommand);
}

void Com_WriteLog(const char* text)
{
    // Lines that trace a variable being set are held back, so they don't turn up in the text that
    // tests compare.
    if (neighbours.onPrint && !std::string_view(text).starts_with("Cvar_Set2: "))
        neighbours.onPrint(text);
}

void Com_QuitCommand()
{
    GLimp_TearDown();
    Sys_Terminate();
}

// Leaves the window as it is, as an error within an error does.
void Com_FatalShutdown(const char* errorText)
{
    Com_WriteLog(errorText);
    Sys_FatalError("%s", errorText);
}

bool NET_GetPacket(netAddress_t& from, msg_t& msg)
{
    if (neighbours.packets.empty())
        return false;
    // A reference into the queue, so the packet may be removed only after its last use.
    const waitingPacket_t& packet = neighbours.packets.front();
    from = packet.sender;
    // A packet longer than the buffer is cut, and usedBytes holds what was copied: 6 bytes into a
    // capacity of 4 gives 4.
    msg.usedBytes = static_cast<int32_t>(packet.bytes.copy(reinterpret_cast<char*>(msg.buffer), msg.capacity));
    msg.readOffset = packet.headerBytes;
    neighbours.packets.pop_front();
    return true;
}

bool R_GetDisplayModeInfo(int32_t& width, int32_t& height, float& aspect, int mode)
{
    constexpr int WIDTHS[] = {320, 400, 512, 640, 800, 960, 1024};
    if (mode < 0 || mode >= std::ssize(WIDTHS))
        return false;
    width = WIDTHS[mode];
    // Multiplied before it is divided, as 3 / 4 alone is 0 in integers. Mode 3 gives 640 by 480.
    height = width * 3 / 4;
    aspect = 4.0f / 3;
    return true;
}

// Twice as bright as a straight line.
bool R_BuildColorMappings()
{
    uint8_t table[256];
    for (int entry = 0; entry < 256; ++entry)
        table[entry] = static_cast<uint8_t>(std::min(2 * entry, 255));
    GLimp_ApplyGammaRamp(table, table, table);
    if (neighbours.overbrightChanges == 0)
        return false;
    // Each true uses up one change, so a caller that starts again on true comes to an end.
    --neighbours.overbrightChanges;
    return true;
}

void Key_ReleaseAll()
{
    // Counted before the hook runs, so the hook sees its own call in the count.
    ++neighbours.keyReleases;
    if (neighbours.onKeysReleased)
        neighbours.onKeysReleased();
}

void S_ShutdownSoundSystem()
{
    ++neighbours.soundShutdowns;
    SNDDMA_Close();
}

// clang-format off
int Key_CatcherBits() { return neighbours.catcherBits; }
void R_WaitRenderThreadIdle() { GLimp_AwaitRenderer(); }
void R_ClearGLStateCache() { ++neighbours.stateCacheClears; }
void CL_SendUnknownCommand(const char* line) { Com_Print("Unknown command %s\n", line); }
const char* Sys_WorkingDirectory() { return "here"; }
void Sys_SendPacket(byteSpan_t, const netAddress_t&) {}
std::optional<netAddress_t> Sys_ResolveAddress(const char*) { return {}; }
void Sys_SetEnvironment(const char*, const char*) {}
void NET_Init() {}
void NET_Restart_f() {}
void Com_ExecCommand() {}
int FS_OutstandingReads() { return 0; }
void FS_ForEachMapName(const nameVisitor_t&) {}
void FS_ForEachDemoName(const nameVisitor_t&) {}
void VM_FreeAll() {}
bool SV_PassCommandToGame() { return false; }
void SV_FreeGameModule() {}
void Con_AddText(const char*) {}
bool CL_CGameConsoleCommand() { return false; }
bool CL_UIConsoleCommand() { return false; }
void CL_StopCGame() {}
void CL_StopUI() {}
void CIN_CloseAll() {}

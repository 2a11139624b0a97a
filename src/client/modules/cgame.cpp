/*
 * Loads the client game module, draws through it and unloads it. CL_InitCGame runs the module's
 * own start between CONN_LOADING and CONN_PRIMED, and from the latter on CL_AddUserCommand builds
 * commands. CL_StopCGame clears what the module held in the shared client state.
 */
#include "client/modules/cgame.h"

#include "client/console/console.h"
#include "client/modules/common_syscalls.h"
#include "client/state.h"
#include "core/host.h"
#include "core/info.h"
#include "core/print.h"
#include "core/system.h"

void CL_InitCGame()
{
    const int32_t startTime = Sys_ClockMsec();
    Con_Close();
    // A mapname of "arena" gives "maps/arena.bsp". CL_LoadCollisionMap compares the module's
    // request with this text, so it must be in place before the module starts.
    VK_snprintf(cl.mapFileName, "maps/%s.bsp",
                Info_ValueForKey(cl.levelState.text(CONFIGSTRING_SERVERINFO), "mapname"));

    // A pure server vouches for bytecode only.
    cls.cgameUp = true;
    cgameModule = VM_Create("cgame", CL_DispatchCGameCall, connectedToPure ? VM_COMPILED : Cvar_IntOf("vm_cgame"));
    if (!cgameModule)
        Com_RaiseError(ERRLVL_DROP, "VM_Create on cgame failed");

    cls.state = CONN_LOADING;
    // serverCmdHandedOut tells a module loaded again in mid-game how far the server's commands
    // were already delivered.
    CL_CallCGame(CGENTRY_Init, conn.lastMessageNum, conn.serverCmdHandedOut, conn.slotNumber);
    cls.state = CONN_PRIMED;
    Com_Print("^7CL_InitCGame: ^2%5.2f seconds\n", Math_WrapSub(Sys_ClockMsec(), startTime) / 1000.0);

    // Whatever would be paged in during the first frames is paged in now.
    rendererApi.RE_FinishRegistration();
    if (!Sys_LowMemoryMachine())
        Com_TouchMemory();
    Con_ClearNotify();
}

void CL_StopCGame()
{
    // Left set, the bit would keep sending mouse motion to a module that is gone.
    cls.catcherBits &= ~CATCH_CGAME;
    cls.cgameUp = false;
    CL_UnloadModule(cgameModule, CGENTRY_Shutdown);
}

bool CL_CGameConsoleCommand()
{
    return CL_CallCGame(CGENTRY_ConsoleCommand) != 0;
}

void CL_CGameDrawFrame(stereoFrame_t stereoFrame)
{
    CL_CallCGame(CGENTRY_DrawActiveFrame, cl.serverTime, stereoFrame, conn.demoPlaying);
    VM_SetDebugLevel(0);
}

#include "client/modules/ui.h"

#include "client/modules/common_syscalls.h"
#include "client/state.h"
#include "core/host.h"

void CL_StartUI()
{
    // A pure server vouches for bytecode only.
    vm_t* const module = VM_Create("ui", CL_DispatchUICall, connectedToPure ? VM_COMPILED : Cvar_IntOf("vm_ui"));
    if (!module) // a server's list of packs can hide the module, and leaving the server brings it back
        Com_RaiseError(cls.state >= CONN_CONNECTED ? ERRLVL_DROP : ERRLVL_FATAL, "VM_Create on UI failed");

    // No other entry is called in a module that may number them differently.
    std::unique_ptr<vm_t, decltype(&VM_Destroy)> unproven(module, VM_Destroy);
    if (const int version = VM_Call(module, UIENTRY_GetApiVersion);
        version != UI_API_VERSION && version != UI_OLD_API_VERSION)
        Com_RaiseError(ERRLVL_DROP, "User Interface is version %d, expected %d", version, UI_API_VERSION);

    uiModule = unproven.release();
    CL_CallUI(UIENTRY_Init, cls.state >= CONN_WAITING && cls.state <= CONN_PRIMED);
}

void CL_StopUI()
{
    cls.catcherBits &= ~CATCH_UI;
    cls.uiUp = false;
    CL_UnloadModule(uiModule, UIENTRY_Shutdown);
}

bool CL_UIConsoleCommand()
{
    return CL_CallUI(UIENTRY_ConsoleCommand, cls.clientTime) != 0;
}

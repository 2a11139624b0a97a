// The host of the client-game module, which shows the world.
// CL_StopCGame and CL_CGameConsoleCommand, which the core calls, are declared in core/host.h.
#pragma once

#include "client/modules/cgame_calls.h"
#include "renderer/api.h"
#include "vm/vm.h"

inline vm_t* cgameModule; // null while it is not loaded

// Lets the module load the level, and leaves the client in CONN_PRIMED.
void CL_InitCGame();

// 0 while the module is not loaded.
template <typename... Arguments>
int32_t CL_CallCGame(cgEntry_t entry, Arguments... arguments)
{
    return cgameModule ? VM_Call(cgameModule, entry, arguments...) : 0;
}

// Draws nothing while the module is not loaded.
void CL_CGameDrawFrame(stereoFrame_t stereoFrame);

vmWord_t CL_DispatchCGameCall(const vmWord_t* words);

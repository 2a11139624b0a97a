// The host of the user-interface module, which draws the menus and the connection screen.
// CL_StopUI and CL_UIConsoleCommand, which the core calls, are declared in core/host.h.
#pragma once

#include "client/modules/ui_calls.h"
#include "vm/vm.h"

inline vm_t* uiModule; // null while it is not loaded

void CL_StartUI();

// 0 while the module is not loaded.
template <typename... Arguments>
int32_t CL_CallUI(uiEntry_t entry, Arguments... arguments)
{
    return uiModule ? VM_Call(uiModule, entry, arguments...) : 0;
}

vmWord_t CL_DispatchUICall(const vmWord_t* words);

// Everything that the core calls in the folders above it, which define these functions.
#pragma once

#include "core/command.h"

#include <cstdint>

// The application. The first three are for every folder's use.
int32_t Com_TimeMsec();  // the engine clock; pending events are kept for the event loop
int32_t Com_EventLoop(); // dispatches the pending events and returns the time
[[noreturn]] void Com_QuitCommand();
void Com_WriteLog(const char* text);
void Com_ExecCommand();
[[noreturn]] void Com_FatalShutdown(const char* errorText);

// The file system.
int FS_OutstandingReads();
void FS_ForEachMapName(const nameVisitor_t& visit);
void FS_ForEachDemoName(const nameVisitor_t& visit);

// The virtual machine.
void VM_FreeAll();

// The server.
bool SV_PassCommandToGame();
void SV_FreeGameModule();

// The client.
void Con_AddText(const char* text);
bool CL_CGameConsoleCommand();
bool CL_UIConsoleCommand();
void CL_SendUnknownCommand(const char* line);
void CL_StopCGame();
void CL_StopUI();
void CIN_CloseAll();

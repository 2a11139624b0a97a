// Empty stand-ins for the subsystems that are still to be built.
#include "client/client.h"
#include "client/key_focus.h"
#include "core/host.h"
#include "core/print.h"
#include "server/host.h"
#include "sound/device.h"

// clang-format off

// The client's console, keys, input and cinematics.
void Con_AddText(const char*) {}
void Key_RegisterCommands() {}
int Key_CatcherBits() { return 0; }
void Key_ReleaseAll() {}
void Key_SaveBindings(int32_t) {}
void CL_KeyPressEvent(int, bool, int32_t) {}
void CL_TypedCharEvent(int) {}
void CL_MouseMoveEvent(int, int, int32_t) {}
void CL_JoystickEvent(int, int, int32_t) {}
void CIN_CloseAll() {}

// The rest of the client.
void CL_Initialize() {}
void CL_Shutdown() {}
void CL_StartModules() {}
void CL_ResetSubsystems() {}
void CL_LocalMapLoading() {}
void CL_ReleaseForMapLoad() {}
void CL_CloseConnection(bool) {}
void CL_RunFrame(int) {}
void CL_HandlePacket(const netAddress_t&, msg_t&) {}
bool CL_CGameConsoleCommand() { return false; }
bool CL_UIConsoleCommand() { return false; }
void CL_SendUnknownCommand(const char*) { Com_Print("Unknown command \"%s\"\n", Cmd_Arg(0)); }
void CL_StopCGame() {}
void CL_StopUI() {}

// Empty stand-ins for the subsystems that are still to be built.
#include "client/cinematic/cinematic.h"
#include "client/client.h"
#include "client/console/console.h"
#include "client/demo.h"
#include "client/http/download.h"
#include "client/input/input.h"
#include "client/input/keys.h"
#include "client/key_focus.h"
#include "client/lifecycle.h"
#include "client/modules/cgame.h"
#include "client/screen/screen.h"
#include "collision/host.h"
#include "core/host.h"
#include "core/print.h"
#include "server/host.h"
#include "sound/device.h"

// clang-format off

// The client's console, keys, input and cinematics.
void Con_AddText(const char*) {}
void Key_RegisterCommands() {}
void Key_ReleaseAll() {}
void Key_SaveBindings(int32_t) {}
void CL_KeyPressEvent(int, bool, int32_t) {}
void CL_TypedCharEvent(int) {}
void CL_MouseMoveEvent(int, int, int32_t) {}
void CL_JoystickEvent(int, int, int32_t) {}
void CIN_CloseAll() {}
void Con_Setup() {}
void Con_CheckResize() {}
void Con_RunConsole() {}
void Con_Close() {}
void Con_ClearNotify() {}
bool Key_IsPressed(int) { return false; }
const char* Key_NameForNumber(int) { return ""; }
const char* Key_BindingText(int) { return ""; }
void Key_AssignBinding(int, const char*) {}
int Key_FindBoundKey(const char*) { return -1; }
bool Key_GetInsertMode() { return false; }
void Key_SetInsertMode(bool) {}
void IN_RegisterButtons() {}
void CL_SendCommandsIfDue() {}
void CL_SendUserPacket() {}
void CL_QueueReliableCommand(std::string_view) {}
void SCR_Init() {}
void SCR_UpdateScreen() {}
void SCR_DebugGraph(float, int) {}
int trFMV::play(const char*, int, int, int, int, int) { return -1; }
cinStatus_t trFMV::stop(int) { return CIN_ENDED; }
cinStatus_t CIN_Advance(int) { return CIN_ENDED; }
void CIN_Draw(int) {}
void CIN_SetRect(int, int, int, int, int) {}
void CIN_UploadFrame(int) {}
void CIN_RunFullscreen() {}
void CIN_StopFullscreen() {}
void CL_PlayCinematic_f() {}
void DL_Initialize() {}
void DL_Shutdown() {}
int DL_BeginMapDownload(const char*, bool) { return -1; }
int DL_Poll() { return 0; }
dlActivity_t DL_IsActive() { return DL_IDLE; }
void DL_ConnectionClosed() {}

// The rest of the client.
void CL_DisconnectCommand() {}
int32_t CL_ScaledTime() { return 0; }
void CL_StartDemoLoop() {}
void CL_CGameDrawFrame(stereoFrame_t) {}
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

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

// The rest of the client.
void CL_DisconnectCommand() {}
int32_t CL_ScaledTime() { return 0; }
void CL_StartDemoLoop() {}
void CL_CGameDrawFrame(stereoFrame_t) {}
void CL_Initialize() {}
// Com_Startup can get here through Com_FatalShutdown before CL_Initialize has run, so this must
// cope with a client that never started.
void CL_Shutdown() {}
// Called on a dedicated server too, unlike CL_Initialize.
void CL_StartModules() {}
void CL_ResetSubsystems() {}
void CL_LocalMapLoading() {}
void CL_ReleaseForMapLoad() {}
// Com_RecoverFromError passes true and calls CL_ResetSubsystems straight afterwards.
void CL_CloseConnection(bool) {}
void CL_RunFrame(int) {}
void CL_HandlePacket(const netAddress_t&, msg_t&) {}
bool CL_CGameConsoleCommand() { return false; }
bool CL_UIConsoleCommand() { return false; }
// The name printed is the first token of the current command; the parameter is not used.
void CL_SendUnknownCommand(const char*) { Com_Print("Unknown command \"%s\"\n", Cmd_Arg(0)); }
void CL_StopCGame() {}
void CL_StopUI() {}

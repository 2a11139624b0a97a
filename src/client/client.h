// What the application calls in the client. The core's and the server's calls are in their own host.h. Main thread
// only.
#pragma once

#include <cstdint>

struct msg_t;
struct netAddress_t;

// Also on a dedicated server, whose configuration keeps its bindings.
void Key_RegisterCommands();
void Key_SaveBindings(int32_t file);

void CL_Initialize();
void CL_Shutdown(); // harmless when the client never started

// Starts whichever of the renderer, the sound system and the user interface is not running.
void CL_StartModules();

// Stops them all, gives their share of the hunk back and starts them again.
void CL_ResetSubsystems();

void CL_CloseConnection(bool tellUI);
void CL_RunFrame(int msec);

void CL_KeyPressEvent(int key, bool down, int32_t time);
void CL_TypedCharEvent(int character);
void CL_MouseMoveEvent(int dx, int dy, int32_t time);
void CL_JoystickEvent(int axis, int position, int32_t time);
void CL_HandlePacket(const netAddress_t& from, msg_t& msg);

// Turning buttons, mouse and joystick into user commands, and sending those and the reliable commands to the server.
// The event handlers are declared in client/client.h.
#pragma once

#include "core/cvar.h"

#include <string_view>

// Registered by IN_RegisterButtons.
inline cvarRecord_t* cl_nodelta;
inline cvarRecord_t* cl_debugMove;

// The "+" and "-" commands and their cvars. They outlive CL_Shutdown, so it may find them registered.
void IN_RegisterButtons();

// From CONN_PRIMED on, puts this frame's user command in cl.cmdRing.
void CL_AddUserCommand();

// Builds this frame's user command, and sends a packet when one is due.
void CL_SendCommandsIfDue();

// Sends one packet now, unless a demo or a cinematic plays. Raises no error: closing a connection calls it.
void CL_SendUserPacket();

// A drop error when COMMAND_RING_SIZE commands wait for their acknowledgement.
void CL_QueueReliableCommand(std::string_view text);

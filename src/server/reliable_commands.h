// Server commands: texts that go out in every message to a client until it acknowledges them.
#pragma once

#include "server/client_record.h"

// False when the client has too many pending already. It is then dropped, which runs the game module.
bool SV_AddReliableCommand(serverClient_t& client, std::string_view text);

// To one client or, without one, to all that have their gamestate.
PRINTF_LIKE(2) void SV_SendCommandToClients(serverClient_t* client, const char* format, ...);

// The last command to a dropped client, for which there is always room.
void SV_QueueFarewell(serverClient_t& client, const char* reason);

void SV_WriteServerCommands(serverClient_t& client, msg_t& msg);

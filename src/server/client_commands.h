// A client's reliable commands: the few that the server runs itself, and the way to the game module for the rest.
#pragma once

#include "server/client_record.h"

// The server's own commands run even for a client that floods, for which clientOk is false.
void SV_ExecuteClientCommand(serverClient_t& client, const char* text, bool clientOk);

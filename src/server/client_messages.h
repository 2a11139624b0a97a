// Reading what a client sends: its acknowledgements, its reliable commands and its user commands.
#pragma once

#include "server/client_record.h"

// The message has passed the channel and is unscrambled.
void SV_ExecuteClientMessage(serverClient_t& client, msg_t& msg);

void SV_ApplyUsercmd(serverClient_t& client, const inputCmd_t& command);

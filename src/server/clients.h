// The client slots, and a client's way from its gamestate into the world and out of the game.
#pragma once

#include "server/client_record.h"

// As many as sv_maxclients says, but never so few that a connected client loses its slot.
void SV_AllocateClientArray();
void SV_ResizeClientArray();
void SV_FreeClientArray();

int SV_ConnectedClientCount();

// The slots below this one are kept for those who know sv_privatePassword.
int SV_FirstPublicSlot();

// Closes the download and frees the waiting messages, as whoever ends a record must. The second also clears it.
void SV_ReleaseClientResources(serverClient_t& client);
void SV_ClearClient(serverClient_t& client);

void SV_SendClientGameState(serverClient_t& client);
void SV_EnterWorld(serverClient_t& client, const inputCmd_t& command);

// Tells everybody, the game module included. A client that is not connected is left alone.
void SV_DropClient(serverClient_t& client, const char* reason);

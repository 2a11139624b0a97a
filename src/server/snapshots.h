// The regular message to a client: its pending commands, a snapshot of what it sees, and blocks of its download.
#pragma once

#include "server/client_record.h"

// On the hunk, for a new map.
void SV_AllocateSnapshotRing();

// Takes the linked entities as they stand for what the clients' first sight of each is coded against.
void SV_BuildBaselines();

// To every client whose time has come.
void SV_SendDueMessages();

// Now, whatever the client's pace. For a bot the snapshot is only built.
void SV_SendSnapshotMessage(serverClient_t& client);

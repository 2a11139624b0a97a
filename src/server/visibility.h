// Working out what a client may see.
#pragma once

#include "server/client_record.h"

// Fills the client's current snapshot record, and copies its entities into the ring in the order of their numbers.
void SV_BuildSnapshot(serverClient_t& client);

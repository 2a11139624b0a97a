// A pure server admits only clients that use nothing but its own packs.
#pragma once

#include "server/client_record.h"

// Puts the lists of packs into the system information.
void SV_PublishPackLists();

// The command "cp <server id> <cgame's pack> <ui's pack> @ <each pack in use> <check value>", in pure checksums.
void SV_VerifyPackReport(serverClient_t& client);

// The remote console: "rcon <password> <command>" runs the command here and sends back what it prints.
#pragma once

#include "network/address.h"

// The request is the current command line.
void SV_RunRemoteCommand(const netAddress_t& from);

// The ways a game or the process ends. Com_QuitCommand and Com_FatalShutdown are declared in core/host.h.
#pragma once

#include "core/error.h"

void Com_PrintErrorBanner();

// Ends the current game and restarts the client, once the error has unwound to the frame.
void Com_RecoverFromError(const comError_t& error);

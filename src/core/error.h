// Raising errors. A fatal error ends the process on the spot; the other levels throw comError_t, and the frame that
// catches it shuts the game down and restarts the client. Main thread only.
#pragma once

#include "core/format.h"

enum errorLevel_t {
    ERRLVL_FATAL,      // ends the process
    ERRLVL_DROP,       // ends the current game
    ERRLVL_SERVERDROP, // the server said goodbye: no banner, and a local server lives on
    ERRLVL_DISCONNECT, // as a drop, but com_errorMessage stays as it is
};

struct comError_t {
    errorLevel_t level;
};

PRINTF_LIKE(2) [[noreturn]] void Com_RaiseError(errorLevel_t level, const char* format, ...);

// True from an error's raising until Com_EndErrorHandling. Another error in that time is fatal.
bool Com_ErrorEntered();
void Com_EndErrorHandling();

const char* Com_LastErrorText();

// Showing how far the transfer has come: on the console, and in cvars for the connection screen.
#pragma once

#include "core/text.h"

struct dlProgress_t {
    double seconds;
    double total; // in bytes; 0 when unknown
    double received;
    double speed; // in bytes a second; negative when unknown
};

fixedText_t<128> DL_ProgressText(const dlProgress_t& progress);

// In CONN_CONNECTED it updates the cvars. It prints only when forced, and then at most eight lines a second.
void DL_PrintProgress(bool force);

// Whether each line overwrites the last.
bool DL_ProgressIsInPlace();

// How the console looks and how far it is open: what its control and its drawing share.
#pragma once

#include "core/cvar.h"

struct consolePanel_t {
    // Fractions of the screen's height.
    float displayFrac; // now
    float height;      // when fully open

    cvarRecord_t *notifyTime, *speed;
    cvarRecord_t *useShader, *opacity, *rgb;
};

inline consolePanel_t conPanel;

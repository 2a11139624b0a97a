// The renderer's life: starting and stopping it, and the little state that all its folders share.
#pragma once

#include "renderer/driver_config.h"

// Zeroed at every start. Main thread only.
struct rendererState_t {
    bool registered;    // between RE_StartRegistration and RE_Shutdown
    int32_t frameCount; // frames begun
};

inline rendererState_t renderer;

void R_Init();
void RE_StartRegistration(glDriverConfig_t& config);
void RE_FinishRegistration();
void RE_Shutdown(bool destroyWindow);

// A GL error is fatal unless r_ignoreGLErrors is set. Main thread only.
void GL_CheckErrors();

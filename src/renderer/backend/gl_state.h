// The cache of OpenGL's state. It is right only as long as these kinds of state are changed through it alone.
#pragma once

#include "renderer/resources/image.h"
#include "renderer/state_bits.h"

// In place of a cullType_t: makes the next one apply.
constexpr int32_t CULL_UNKNOWN = -1;

struct glStateCache_t {
    uint32_t currentTextures[2]; // on each unit
    int32_t currentUnit;
    bool finishCalled; // in this frame; the back end clears it at each RCMD_DRAW_BUFFER, which begins one
    int32_t texEnv[2];
    int32_t faceCulling; // a cullType_t or CULL_UNKNOWN
    glStateBits stateBits;
};

inline glStateCache_t glState;

// Null warns and binds the default image.
void GL_Bind(imageRecord_t* image);

// For changing the texture itself, which r_nobind must not redirect.
void GL_BindExactly(imageRecord_t& image);

// Binds texture 0 on the current unit.
void GL_Unbind();

void GL_SelectTexture(int unit);
void GL_SetCullMode(cullType_t cullType);
void GL_TexEnv(int mode);
void GL_State(glStateBits stateBits);

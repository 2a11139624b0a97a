// Skins: lists that give each named surface of an MD3 model a shader.
#pragma once

#include "renderer/resources/shader.h"

constexpr int MAX_SKINS = 1024;
constexpr int SKIN_SURFACES = 32;

struct skinSurface_t {
    char name[MAX_VKPATH]; // in lower case
    const shaderRecord_t* shader;
};

struct skinRecord_t {
    char name[MAX_VKPATH];
    std::span<const skinSurface_t> surfaces;
};

struct skinRegistry_t {
    std::array<skinRecord_t*, MAX_SKINS> byHandle;
    int count;
};

inline skinRegistry_t skinRegistry;

// A bad handle gives the default skin.
inline const skinRecord_t& R_GetSkinByHandle(rhandle_t handle)
{
    return *skinRegistry.byHandle[handle >= 1 && handle < skinRegistry.count ? handle : 0];
}

void R_InitSkins();
rhandle_t RE_RegisterSkin(const char* name);
void R_ListSkins();

// The description of the GL window, its pixel format and its driver. The platform fills it, the renderer adds two
// fields, and the game modules get byte copies.
#pragma once

#include <cstddef>
#include <cstdint>

enum glDriverKind_t : int32_t {
    GLDRIVER_ICD, // the system's own library
    GLDRIVER_STANDALONE,
    GLDRIVER_3DFX, // standalone, and always owns the display
};

enum glCardKind_t : int32_t { GLCARD_GENERIC, GLCARD_3DFX_2D3D, GLCARD_RIVA128, GLCARD_RAGEPRO, GLCARD_PERMEDIA2 };

enum textureCompression_t : int32_t { TEXCOMP_NONE, TEXCOMP_S3TC };

struct glDriverConfig_t {
    char rendererName[1024];
    char vendorName[1024];
    char versionText[1024];
    char extensionList[8192]; // cut when the driver's is longer

    int32_t textureSizeLimit; // written by the renderer
    int32_t textureUnits;     // 0 when multitexture was not probed
    int32_t colorBits, depthBits, stencilBits;
    glDriverKind_t driverKind;
    glCardKind_t cardKind;
    int32_t hardwareGamma;
    textureCompression_t textureCompression;
    int32_t texEnvAdd;

    int32_t screenWidth, screenHeight; // 0 while there is no window
    float screenAspect;
    int32_t refreshRate; // in Hz; 0 when unknown
    int32_t fullscreen;
    int32_t stereo;
    int32_t renderThreadActive; // written by the renderer
};
static_assert(sizeof(glDriverConfig_t) == 11332);
static_assert(offsetof(glDriverConfig_t, extensionList) == 3072);
static_assert(offsetof(glDriverConfig_t, textureSizeLimit) == 11264);
static_assert(offsetof(glDriverConfig_t, driverKind) == 11284);
static_assert(offsetof(glDriverConfig_t, screenWidth) == 11304);
static_assert(offsetof(glDriverConfig_t, renderThreadActive) == 11328);

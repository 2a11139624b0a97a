// Images: named GL textures, the built-in ones, and the colour mappings applied to them.
// Making or changing one needs the GL context, so call R_WaitRenderThreadIdle first.
#pragma once

#include "core/limits.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int MAX_DRAWIMAGES = 2048;
constexpr int SCRATCH_IMAGES = 32;

struct imageRecord_t {
    char name[MAX_VKPATH]; // a built-in image's begins with '*'
    int width, height;     // of the source pixels
    int uploadWidth, uploadHeight;
    uint32_t texNum;
    int32_t frameUsed; // written by GL_Bind
    int internalFormat;
    int tmu; // 1 for a lightmap when there is multitexture
    bool mipmap;
    bool allowPicmip;
    int glWrapClampMode;
    imageRecord_t* hashLink;
};

struct imageRegistry_t {
    std::array<imageRecord_t*, MAX_DRAWIMAGES> images; // in the order of their creation
    int imageCount;

    imageRecord_t* defaultImage;
    imageRecord_t* whiteImage;
    imageRecord_t* identityLightImage;
    std::array<imageRecord_t*, SCRATCH_IMAGES> scratchImages; // one for each cinematic slot
    imageRecord_t* dlightImage;
    imageRecord_t* fogImage;

    std::span<imageRecord_t* const> all() const { return std::span(images).first(imageCount); }
};

inline imageRegistry_t imageRegistry;

// With overbright bits the display's ramp brightens everything, so plain white is drawn as identityLight.
struct colorMappings_t {
    int overbrightBits;
    float identityLight;
    int identityLightByte;
    std::array<uint8_t, 256> gammaTable;
    std::array<uint8_t, 256> intensityTable;
};

inline colorMappings_t colorMappings;

void R_InitFogTable();
void R_InitImages();

// Also forgets the records, so that nothing reaches into a hunk that has since been cleared.
void R_DeleteTextures();

// The pixels are rows of R, G, B, A bytes, and may be overwritten.
imageRecord_t* R_CreateImage(const char* name, std::span<uint8_t> pixels, int width, int height, bool mipmap,
                             bool allowPicmip, int glWrapClampMode);
// Null when there is no such file.
imageRecord_t* R_FindImageFile(const char* name, bool mipmap, bool allowPicmip, int glWrapClampMode);

bool R_BuildColorMappings(); // true when only a new start lights what is loaded right
void R_GammaCorrectBytes(std::span<uint8_t> bytes);
void GL_ApplyTextureMode(const char* name);

// The fog's density, 0 to 1, at a point of the fog image. Either thread; any values, NaN included.
float R_FogFactor(float s, float t);

// Of the images last bound in that frame.
int R_CountUsedTexels(int32_t frameCount);
void R_ListImages();

// The pixels are rows of R, G, B and an ignored byte, the bottom row first. False when the file was not written.
bool SaveJPG(const char* fileName, int quality, int width, int height, std::span<const uint8_t> pixels);

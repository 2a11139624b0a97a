// What passes between the files that make images.
#pragma once

#include "renderer/resources/image.h"

// Scales, brightens and mipmaps the pixels, overwriting them, and sends them to the bound texture. Fills in the
// image's upload size and internal format.
void R_UploadImage(imageRecord_t& image, std::span<uint8_t> pixels, bool isLightmap);

// Sets the bound texture's filters to those that the texture mode gives mipmapped images.
void R_ApplyMipmapFilters();

void R_MakeBuiltinImages();

// The readers of image files. A missing file gives no pixels; so does a short or oversized one, after a warning.
// A variant of TGA or BMP that is not supported and a corrupt JPEG are drop errors.
#pragma once

#include "renderer/imports.h"

constexpr size_t TEXEL_BYTES = 4;

enum tgaType_t : uint8_t { TGA_TRUE_COLOR = 2, TGA_GREY = 3, TGA_RUN_LENGTH = 10 };

// Read for textures and written for screenshots. True colour is stored as blue, green, red and perhaps alpha, the
// bottom row first unless the attributes say otherwise.
struct tgaHeader_t {
    uint8_t idLength, colorMapType;
    tgaType_t type;
    uint8_t unused[9];
    uint16_t width, height;
    uint8_t pixelSize, attributes;
};
static_assert(sizeof(tgaHeader_t) == 18 && offsetof(tgaHeader_t, width) == 12);

// Rows of R, G, B, A bytes, the top row first.
struct decodedImage_t {
    rendererZone_t<uint8_t> pixels;
    int width = 0, height = 0;

    explicit operator bool() const { return pixels != nullptr; }
    size_t rowBytes() const { return static_cast<size_t>(width) * TEXEL_BYTES; }
    uint8_t* row(size_t y) const { return pixels.get() + y * rowBytes(); }
    std::span<uint8_t> bytes() const { return {pixels.get(), rowBytes() * static_cast<size_t>(height)}; }
};

// By the name's extension. A TGA that gives nothing is tried as a JPEG.
decodedImage_t R_LoadImageFile(const char* name);

decodedImage_t LoadTGA(const char* name);
decodedImage_t LoadPCX32(const char* name);
decodedImage_t LoadBMP(const char* name);
decodedImage_t LoadJPG(const char* name);

// For the readers. The first warns and gives no pixels for a size that is empty or does not fit in the zone.
decodedImage_t R_AllocDecodedImage(const char* name, int64_t width, int64_t height);
decodedImage_t R_RefuseShortImage(const char* name);

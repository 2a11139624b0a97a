// Writes image files for the tests and the sample.
//
//     engine.putFile("textures/wall.tga", writeTga(solidPicture(8, 8, {200, 100, 50, 255})));
#pragma once

#include "renderer/scene_types.h"
#include "tools/common/bytes.h"

#include <functional>

struct picture_t {
    int width, height;
    std::vector<rgbaBytes_t> texels; // row by row from the top

    const rgbaBytes_t& at(int x, int y) const { return texels.at(static_cast<size_t>(y) * width + x); }
    bool operator==(const picture_t&) const = default;
};

picture_t paintPicture(int width, int height, const std::function<rgbaBytes_t(int x, int y)>& texelAt);
picture_t solidPicture(int width, int height, rgbaBytes_t color);

// 32 or 24 bits, or 8 for a grey image of the red channel, which has no run-length form.
bytes_t writeTga(const picture_t& picture, int bits = 32, bool runLength = false);

struct bmpLayout_t {
    int bits = 24; // 32, 24, 16 or 8
    bool padRows = true;
    // The classic picture header of 40 bytes, or a newer one of 108 or 124 that names sRGB, as most programs write now.
    int32_t headerBytes = 40;
    // For 8 bits, the header's count of palette entries, at most 256. With 0 all 256 are stored; with fewer, only that
    // many, as some programs store only the colours used.
    uint32_t paletteColors = 0;
    bool topDown = false; // rows from the top, under a negative height
};

// This and the next throw std::runtime_error when a palette cannot hold the colours.
bytes_t writeBmp(const picture_t& picture, const bmpLayout_t& layout = {});
bytes_t writePcx(const picture_t& picture);

enum jpegKind_t { JPEG_BASELINE, JPEG_PROGRESSIVE, JPEG_GREY };
bytes_t writeJpeg(const picture_t& picture, int quality = 95, jpegKind_t kind = JPEG_BASELINE);

// From source pixels to the levels of a GL texture. The filters' integer arithmetic decides how content looks, so it
// is exact, down to its rounding.
#include "renderer/resources/image_upload.h"

#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/resources/image_file.h"
#include "renderer/scene_types.h"
#include "renderer/state.h"

// The widest target that ResampleTexture accepts; anything wider is a drop error.
constexpr int MAX_RESAMPLE_WIDTH = 2048;
constexpr GLint INTERNAL_RGB = 3; // a count of channels leaves the depth to the driver
constexpr GLint INTERNAL_RGBA = 4;

// From level 1 on, in rotation.
constexpr rgbaBytes_t mipTintColors[] = {{255, 0, 0, 128}, {0, 255, 0, 128}, {0, 0, 255, 128}};

namespace {

// A view that owns nothing: copies share the same bytes and differ only in size. Rows follow one
// another without padding, so a smaller picture can be written over the start of a larger one.
struct texels_t {
    uint8_t* bytes;
    int width, height;

    // TEXEL_BYTES comes first so that the whole product is computed as size_t, not int.
    size_t byteCount() const { return TEXEL_BYTES * width * height; }
    uint8_t* at(int x, int y) const { return bytes + (static_cast<size_t>(y) * width + x) * TEXEL_BYTES; }

    // Replaces each R, G and B byte by map(byte, channel).
    template <typename Map>
    void mapColors(const Map& map) const
    {
        // Alpha is stepped over. The result of map is cut to a byte, so it has to stay within 0 to
        // 255.
        for (uint8_t *texel = bytes, *end = bytes + byteCount(); texel != end; texel += TEXEL_BYTES) {
            for (int channel = 0; channel < 3; channel++)
                texel[channel] = static_cast<uint8_t>(map(texel[channel], channel));
        }
    }
};

} // namespace

// Rounds down: 255, 255, 255 and 254 add up to 1019 and give 254. A channel is written only after
// all four inputs of it are read, so out may be one of the inputs.
static void averageFour(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, uint8_t* out)
{
    for (size_t channel = 0; channel < TEXEL_BYTES; channel++)
        out[channel] = static_cast<uint8_t>((a[channel] + b[channel] + c[channel] + d[channel]) >> 2);
}

// Each texel is the average of the source at a quarter and at three quarters of its extent, both ways.
static void ResampleTexture(const texels_t& in, const texels_t& out)
{
    if (out.width > MAX_RESAMPLE_WIDTH)
        R_DropError("ResampleTexture: max width");

    // Columns are stepped in 16.16 fixed point, so the source must be narrower than 32768 or the
    // product overflows. From 3 texels to 4 the step is 49152; for x = 1, left is 61440 >> 16 = 0
    // and right is 86016 >> 16 = 1.
    const int fracStep = in.width * 65536 / out.width;
    for (int y = 0; y < out.height; y++) {
        // An axis that keeps its size picks the same row twice and so is not blurred.
        const auto upper = static_cast<int>((y + 0.25) * in.height / out.height);
        const auto lower = static_cast<int>((y + 0.75) * in.height / out.height);
        for (int x = 0; x < out.width; x++) {
            const int left = (x * fracStep + fracStep / 4) >> 16;
            const int right = (x * fracStep + 3 * (fracStep / 4)) >> 16;
            averageFour(in.at(left, upper), in.at(right, upper), in.at(left, lower), in.at(right, lower), out.at(x, y));
        }
    }
}

// A 4 x 4 tent that wraps around the edges. The sizes are powers of two.
static void R_MipMapFiltered(const texels_t& in, const texels_t& half)
{
    // The weights of one axis add up to 6, those of the square to 36.
    constexpr int WEIGHTS[] = {1, 2, 2, 1};
    constexpr int TOTAL_WEIGHT = 36;

    // Both views usually share their bytes, and the last rows wrap around to row 0, so writing in
    // place would spoil texels that are still to be read.
    const auto buffer = R_TempArray<uint8_t>(half.byteCount());
    uint8_t* out = buffer.get();
    for (int y = 0; y < half.height; y++) {
        for (int x = 0; x < half.width; x++) {
            std::array<int, TEXEL_BYTES> sums{};
            for (int row = 0; row < 4; row++) {
                for (int column = 0; column < 4; column++) {
                    // The tent spans 2x - 1 to 2x + 2, and the mask does the wrapping: in a width
                    // of 8, x = 0 reads columns 7, 0, 1 and 2.
                    const uint8_t* texel =
                        in.at((2 * x - 1 + column) & (in.width - 1), (2 * y - 1 + row) & (in.height - 1));
                    for (size_t channel = 0; channel < TEXEL_BYTES; channel++)
                        sums[channel] += WEIGHTS[row] * WEIGHTS[column] * texel[channel];
                }
            }
            for (const int sum : sums)
                *out++ = static_cast<uint8_t>(sum / TOTAL_WEIGHT);
        }
    }
    std::copy(buffer.get(), out, half.bytes);
}

// Halves the picture in place and updates the caller's size. A side of 1 stays 1, so 8 x 1 becomes
// 4 x 1.
static void R_MipMapHalve(texels_t& texels)
{
    const texels_t in = texels;
    texels.width = std::max(in.width / 2, 1);
    texels.height = std::max(in.height / 2, 1);
    if (!rcvars.r_simpleMipMaps->integer && in.width > 1 && in.height > 1) {
        R_MipMapFiltered(in, texels);
        return;
    }

    // In a single row or column each texel counts twice, which averages the two.
    const int right = in.width > 1;
    const int down = in.height > 1;
    // This needs no second buffer: a target texel never lies beyond the source texels it is made
    // from, and those of later targets are still untouched.
    for (int y = 0; y < texels.height; y++) {
        for (int x = 0; x < texels.width; x++) {
            averageFour(in.at(2 * x, 2 * y), in.at(2 * x + right, 2 * y), in.at(2 * x, 2 * y + down),
                        in.at(2 * x + right, 2 * y + down), texels.at(x, y));
        }
    }
}

// Intensity comes first and gamma is applied on top of it, once per table entry instead of once
// per texel. With hardware gamma and gammaOnly the table maps each value to itself.
static void R_LightScaleTexels(const texels_t& texels, bool gammaOnly)
{
    std::array<uint8_t, 256> table;
    for (size_t value = 0; value < table.size(); value++)
        table[value] = gammaOnly ? static_cast<uint8_t>(value) : colorMappings.intensityTable[value];
    if (!glDriverConfig.hardwareGamma)
        R_GammaCorrectBytes(table);
    texels.mapColors([&](uint8_t value, int) { return table[value]; });
}

// Shifting by 9 instead of 8 also halves the brightness. With a red tint of alpha 128, a value of
// 200 becomes (255 * 128 + 200 * 127) >> 9 = 113 in red and 49 in green and blue.
static void R_TintMipLevel(const texels_t& texels, const rgbaBytes_t& tint)
{
    const int alpha = tint[3];
    texels.mapColors([&](int value, int channel) { return (tint[channel] * alpha + value * (255 - alpha)) >> 9; });
}

// 300 becomes 256 or 512, depending on the cvar; a power of two stays as it is.
static int powerOfTwoFor(int size)
{
    const auto exact = static_cast<unsigned>(size);
    return static_cast<int>(rcvars.r_roundImagesDown->integer ? std::bit_floor(exact) : std::bit_ceil(exact));
}

// One shift serves both sides, which keeps the proportions. For 1024 x 256 with a picmip of 1 and
// a limit of 256, the shift grows to 2 and gives 256 x 64.
static void chooseUploadSize(imageRecord_t& image, int width, int height)
{
    const int limit = glDriverConfig.textureSizeLimit;
    // The clamp keeps the shift valid for an int whatever the cvar holds.
    int shift = image.allowPicmip ? std::clamp(rcvars.r_picmip->integer, 0, 30) : 0;
    // A limit of 0 or less means none; without that test the loop would not end.
    while (limit > 0 && std::max(width, height) >> shift > limit)
        shift++;
    image.uploadWidth = std::max(width >> shift, 1);
    image.uploadHeight = std::max(height >> shift, 1);
}

static bool isOpaque(const texels_t& texels)
{
    for (size_t alpha = 3; alpha < texels.byteCount(); alpha += TEXEL_BYTES) {
        if (texels.bytes[alpha] != 255)
            return false;
    }
    return true;
}

// Transparency is decided first: a single alpha below 255 rules out the compressed format, which
// is used here for opaque images only.
static GLint internalFormatFor(const texels_t& texels)
{
    const int bits = rcvars.r_texturebits->integer;
    if (!isOpaque(texels))
        return bits == 16 ? GL_RGBA4 : bits == 32 ? GL_RGBA8 : INTERNAL_RGBA;
    if (glDriverConfig.textureCompression == TEXCOMP_S3TC)
        return GL_RGB4_S3TC;
    return bits == 16 ? GL_RGB5 : bits == 32 ? GL_RGB8 : INTERNAL_RGB;
}

static void sendLevel(const imageRecord_t& image, int level, const texels_t& texels)
{
    vkglTexImage2D(GL_TEXTURE_2D, level, image.internalFormat, texels.width, texels.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texels.bytes);
}

// The view is taken by value, so the caller keeps its size, but the shared bytes are overwritten.
// Each level is made from the one before, including its tint if there is one.
static void sendSmallerLevels(const imageRecord_t& image, texels_t texels)
{
    for (int level = 1; texels.width > 1 || texels.height > 1; level++) {
        R_MipMapHalve(texels);
        if (rcvars.r_colorMipLevels->integer)
            R_TintMipLevel(texels, mipTintColors[(level - 1) % std::size(mipTintColors)]);
        sendLevel(image, level, texels);
    }
}

void R_UploadImage(imageRecord_t& image, std::span<uint8_t> pixels, bool isLightmap)
{
    texels_t texels{pixels.data(), powerOfTwoFor(image.width), powerOfTwoFor(image.height)};
    // Declared out here because texels may point into it until the last level is sent.
    rendererTemp_t<uint8_t> resampled;
    if (texels.width != image.width || texels.height != image.height) {
        resampled = R_TempArray<uint8_t>(texels.byteCount());
        texels.bytes = resampled.get();
        ResampleTexture({pixels.data(), image.width, image.height}, texels);
    }
    // Works from the rounded size, so the upload size is a power of two as well, which the masks
    // in R_MipMapFiltered need.
    chooseUploadSize(image, texels.width, texels.height);
    image.internalFormat = isLightmap ? INTERNAL_RGB : internalFormatFor(texels);

    // An image that is neither reduced nor mipmapped gets no gamma and no intensity.
    const auto isTooLarge = [&] { return texels.width > image.uploadWidth || texels.height > image.uploadHeight; };
    if (image.mipmap || isTooLarge()) {
        // Halving lands exactly on the upload size, since that is the same size shifted down with
        // the same minimum of 1: 512 x 256 reaches 128 x 64 in two rounds.
        while (isTooLarge())
            R_MipMapHalve(texels);
        // Done once, before level 0 is sent. The smaller levels derive from these texels and must
        // not be scaled again.
        R_LightScaleTexels(texels, !image.mipmap);
    }
    sendLevel(image, 0, texels);

    if (image.mipmap) {
        sendSmallerLevels(image, texels);
        R_ApplyMipmapFilters();
    } else {
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete.
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    GL_CheckErrors();
}

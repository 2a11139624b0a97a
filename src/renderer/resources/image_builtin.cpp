// The images that need no file, and the curve of fog density that one of them holds.
#include "renderer/backend/gl_state.h"
#include "renderer/gl_device.h"
#include "renderer/resources/image_upload.h"
#include "renderer/scene_types.h"

#include <vector>

constexpr int DEFAULT_IMAGE_SIZE = 16;
constexpr int DLIGHT_IMAGE_SIZE = 16;
constexpr int FOG_IMAGE_WIDTH = 256; // along the distance through the fog
constexpr int FOG_IMAGE_HEIGHT = 32; // along the depth below its surface

// Indexed by density before the curve, 0 to 255. The square root lifts thin fog: entry 64 is about
// 0.5, not 0.25.
static std::array<float, 256> fogTable;

void R_InitFogTable()
{
    for (size_t i = 0; i < fogTable.size(); i++)
        fogTable[i] = std::sqrt(static_cast<float>(i) / 255);
}

float R_FogFactor(float s, float t)
{
    // Half a texel of the 256 wide image, so that the centre of its first column comes out as
    // exactly 0.
    s -= 1.0f / 512;
    // Written as a negated test so that a NaN in either value ends here too.
    if (!(s >= 0 && t >= 1.0f / 32))
        return 0;
    // Between the first and the last 32nd of t the distance counts in part: t = 0.5 gives (15/32)
    // / (30/32), so half.
    if (t < 31.0f / 32)
        s *= (t - 1.0f / 32) / (30.0f / 32);
    // Full density is reached after an eighth of the range. A shifted s of 1/32 becomes 0.25,
    // entry 63, about 0.5. Testing s < 1 before the conversion keeps huge values from becoming an
    // index.
    s *= 8;
    return s < 1 ? fogTable[static_cast<size_t>(s * 255)] : fogTable.back();
}

static rgbaBytes_t grey(int value, int alpha = 255)
{
    const auto level = static_cast<uint8_t>(value);
    return {level, level, level, static_cast<uint8_t>(alpha)};
}

// A dark, nearly clear box with a white frame, so that a missing texture shows how it would be laid.
static rgbaBytes_t defaultTexel(int x, int y)
{
    const bool onFrame = std::min(x, y) == 0 || std::max(x, y) == DEFAULT_IMAGE_SIZE - 1;
    return onFrame ? grey(255) : grey(32, 32);
}

static rgbaBytes_t whiteTexel(int, int)
{
    return grey(255);
}

static rgbaBytes_t identityLightTexel(int, int)
{
    return grey(colorMappings.identityLightByte);
}

static rgbaBytes_t dlightTexel(int x, int y)
{
    // 7.5 lies between texels, so the divisor below is never 0; its least value is 0.5.
    constexpr double CENTER = (DLIGHT_IMAGE_SIZE - 1) / 2.0;
    const auto brightness = static_cast<int>(4000 / ((CENTER - x) * (CENTER - x) + (CENTER - y) * (CENTER - y)));
    // The cut at 75 makes the whole border black, since its brightest texels reach just 70 (4000 /
    // 56.5). Clamping then spreads no light beyond the image.
    return grey(brightness < 75 ? 0 : std::min(brightness, 255));
}

static rgbaBytes_t fogTexel(int x, int y)
{
    // Sampled at texel centres, which matches the half texel that R_FogFactor takes off.
    const float s = (static_cast<float>(x) + 0.5f) / FOG_IMAGE_WIDTH;
    const float t = (static_cast<float>(y) + 0.5f) / FOG_IMAGE_HEIGHT;
    return grey(255, static_cast<int>(255 * R_FogFactor(s, t)));
}

static imageRecord_t* paint(const char* name, int width, int height, rgbaBytes_t (*texelAt)(int x, int y), bool mipmap,
                            bool allowPicmip, int glWrapClampMode)
{
    std::vector<uint8_t> pixels(sizeof(rgbaBytes_t) * width * height);
    auto out = pixels.begin();
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            out = std::ranges::copy(texelAt(x, y), out).out;
    }
    return R_CreateImage(name, pixels, width, height, mipmap, allowPicmip, glWrapClampMode);
}

// fogTexel reads the fog table, so R_InitFogTable must have run before this.
void R_MakeBuiltinImages()
{
    imageRegistry_t& made = imageRegistry;
    made.defaultImage = paint("*default", DEFAULT_IMAGE_SIZE, DEFAULT_IMAGE_SIZE, defaultTexel, true, false, GL_REPEAT);
    made.whiteImage = paint("*white", 8, 8, whiteTexel, false, false, GL_REPEAT);
    made.identityLightImage = paint("*identityLight", 8, 8, identityLightTexel, false, false, GL_REPEAT);
    // All share one name but have their own texture, so they have to be reached through
    // scratchImages; a lookup by name finds just the last one made.
    for (imageRecord_t*& scratch : made.scratchImages)
        scratch = paint("*scratch", 16, 16, identityLightTexel, false, true, GL_CLAMP);
    made.dlightImage = paint("*dlight", DLIGHT_IMAGE_SIZE, DLIGHT_IMAGE_SIZE, dlightTexel, false, false, GL_CLAMP);
    made.fogImage = paint("*fog", FOG_IMAGE_WIDTH, FOG_IMAGE_HEIGHT, fogTexel, false, false, GL_CLAMP);

    // GL_CLAMP blends the border in, and beyond the image the fog is opaque.
    constexpr GLfloat FOG_BORDER[] = {1, 1, 1, 1};
    // R_CreateImage leaves nothing bound, and the border colour belongs to the bound texture.
    GL_BindExactly(*made.fogImage);
    vkglTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, FOG_BORDER);
    GL_Unbind();
}

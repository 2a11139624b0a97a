// Textures, each a formula for the colour of a texel. All but the glow repeat without a seam.
#include "sample/content/content.h"
#include "tools/image/image_writer.h"

// Each texture is a function from a texel's position to a colour, which painted evaluates over the
// square and writes as a picture. The variation comes from scatter, a fixed hash of two integers,
// so each run gives the same pictures. noise smooths it into blotches, and masonry combines both
// into blocks. Block sizes, noise sizes and row counts divide SIDE evenly, which the seamless
// repeat depends on.
constexpr int SIDE = 256;

using color_t = vec3f_t; // 0 to 255 a channel

template <typename T>
static T blend(const T& from, const T& to, float share)
{
    return from + (to - from) * std::clamp(share, 0.0f, 1.0f);
}

// From 0 to 1, and unrelated to that of any other pair.
static float scatter(int x, int y)
{
    // Unsigned, so that the products may wrap. The 1 keeps the pair (0, 0) from staying zero
    // through the steps below.
    uint32_t bits = static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(y) * 0x7F4A7C15u + 1;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6Du;
    return static_cast<float>((bits ^ bits >> 13) & 0xFFFF) / 0xFFFF;
}

// Blotches of the given size, with ever smaller and fainter ones over them; from 0 to 1.
static float noise(int x, int y, int size)
{
    const auto corner = [&](int across, int down) {
        // The remainder makes the last cell borrow the first one's corners, which hides the seam:
        // at size 64, x = 200 is in cell 3 and its right corner is 4 % 4 = 0. Adding size * SIDE
        // gives each size its own set of values.
        return scatter((x / size + across) % (SIDE / size) + size * SIDE, (y / size + down) % (SIDE / size));
    };
    const auto eased = [size](int at) {
        const float share = static_cast<float>(at % size) / static_cast<float>(size);
        return share * share * (3 - 2 * share);
    };
    const float blotch =
        blend(blend(corner(0, 0), corner(1, 0), eased(x)), blend(corner(0, 1), corner(1, 1), eased(x)), eased(y));
    // Halves down to 1, so the size should be a power of two. Each level is an even blend, which
    // keeps the result from 0 to 1.
    return size > 1 ? blend(blotch, noise(x, y, size / 2), 0.5f) : blotch;
}

// Blocks with dark joints and a lit upper edge. Every other row is shifted.
static color_t masonry(int x, int y, int width, int height, int shift, const color_t& dark, const color_t& light)
{
    // For brick, y = 40 is in row 1, so x = 240 becomes 272 % 256 = 16.
    const int along = (x + y / height % 2 * shift) % SIDE;
    const int inX = along % width, inY = y % height;
    // The first match wins, so a joint stays dark where it crosses a lit or shaded edge.
    const float edge = inX < 2 || inY < 2                    ? 0.55f
                       : inX < 4 || inY < 4                  ? 1.12f
                       : inX > width - 3 || inY > height - 3 ? 0.8f
                                                             : 1;
    // Hashing the block's number, not the texel's, gives the whole block one tint.
    return blend(dark, light, scatter(along / width, y / height)) * (edge * (0.75f + 0.5f * noise(x, y, 16)));
}

static color_t brick(int x, int y)
{
    return masonry(x, y, 64, 32, 32, {150, 88, 66}, {196, 134, 96});
}

static color_t paving(int x, int y)
{
    return masonry(x, y, 64, 64, 0, {138, 136, 130}, {184, 176, 160});
}

static color_t stone(int x, int y)
{
    return masonry(x, y, SIDE, SIDE / 2, SIDE / 2, {205, 196, 176}, {226, 218, 200});
}

static color_t planks(int x, int y)
{
    // Running through the noise eight times as fast downwards draws it out into grain along the
    // plank.
    return masonry(x, y, SIDE, 32, 0, {140, 98, 52}, {186, 140, 80}) * (0.8f + 0.4f * noise(x, y * 8 % SIDE, 32));
}

static color_t panel(int x, int y)
{
    const int inset = std::min({x, y, SIDE - 1 - x, SIDE - 1 - y});
    return color_t{255, 255, 255} * (inset < 16 ? 0.7f : 0.9f + 0.1f * noise(x, y, 32));
}

static color_t clouds(int x, int y)
{
    // Below 0.45 the sky is plain blue, and from about 0.76 it is full cloud.
    return blend<color_t>({78, 128, 200}, {255, 236, 218}, (noise(x, y, 64) - 0.45f) * 3.2f);
}

static color_t glow(int x, int y)
{
    // Reaches zero 124 texels from the middle, short of the border at 128, so the sprite shows no
    // square edge.
    const float fade = std::max(1 - std::hypot(static_cast<float>(x), static_cast<float>(y)) / (SIDE / 2 - 4), 0.0f);
    return color_t{400, 400, 400} * (fade * fade);
}

static bytes_t painted(const std::function<color_t(int x, int y)>& colorAt)
{
    const auto texelAt = [&](int x, int y) {
        // Lit edges and the glow's middle go above 255, where the conversion to a byte would be
        // undefined.
        const auto byte = [](float channel) { return static_cast<uint8_t>(std::min(channel, 255.0f)); };
        const color_t color = colorAt(x, y);
        return rgbaBytes_t{byte(color.x), byte(color.y), byte(color.z), 255};
    };
    return writeTga(paintPicture(SIDE, SIDE, texelAt), 24);
}

void addTextures(packWriter_t& pack)
{
    pack.add("textures/brick.tga", painted(brick));
    pack.add("textures/paving.tga", painted(paving));
    pack.add("textures/stone.tga", painted(stone));
    pack.add("textures/planks.tga", painted(planks));
    pack.add("textures/panel.tga", painted(panel));
    pack.add("textures/clouds.tga", painted(clouds));
    // The glow alone is measured from the centre of the picture.
    pack.add("sprites/glow.tga", painted([](int x, int y) { return glow(x - SIDE / 2, y - SIDE / 2); }));
}

// The map's light: its lightmaps and its light grid.
#include "core/numeric.h"
#include "core/text.h"
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/world_load.h"

constexpr int LIGHTMAP_HEAT_VIEW = 2; // a value of r_lightmap

// R_LoadLightmaps and the surfaces' shader lookup both ask this, so they have to get the same
// answer during one load: when true, no lightmap images are made and surfaces are given
// LMI_VERTEX.
bool R_WorldIsVertexLit()
{
    return rcvars.r_vertexLight->integer || glDriverConfig.cardKind == GLCARD_PERMEDIA2;
}

// Works in place. With r_mapOverBrightBits 2 and one overbright bit the shift is 1, so 200, 100,
// 50 doubles to 400, 200, 100 and is then scaled by 255/400 to 255, 127, 63. The inner clamp keeps
// the subtraction from overflowing on an extreme setting.
void R_ShiftLightBytes(std::span<uint8_t, 3> color)
{
    // Beyond eight bits either way the result no longer changes.
    const int shift =
        std::clamp(std::clamp(rcvars.r_mapOverBrightBits->integer, -16, 16) - colorMappings.overbrightBits, -8, 8);
    const auto shifted = [&](int value) { return shift >= 0 ? value << shift : value >> -shift; };
    // Taken before the loop, because the loop overwrites the channels that it is computed from.
    const int largest = shifted(std::ranges::max(color));
    for (uint8_t& channel : color)
        channel = static_cast<uint8_t>(largest > 255 ? shifted(channel) * 255 / largest : shifted(channel));
}

// The hue, from 0 to 1, runs through five sectors: from red to magenta.
static vec3f_t R_HsvToRgb(float hue, float saturation, float value)
{
    // A hue of 1 gives sector 5 with fraction 0, hence the sixth entry in the table. A hue of 0.5
    // gives sector 2 and fraction 0.5, which at full saturation and value 0.5 is (0, 0.5, 0.25).
    const float sector = std::floor(hue * 5);
    const float fraction = hue * 5 - sector;
    const float low = value * (1 - saturation);
    const float falling = value * (1 - saturation * fraction);
    const float rising = value * (1 - saturation * (1 - fraction));
    const vec3f_t bySector[] = {{value, rising, low},  {falling, value, low}, {low, value, rising},
                                {low, falling, value}, {rising, low, value},  {value, low, falling}};
    return bySector[static_cast<int>(sector)];
}

// Replaces a colour by a hue that stands for its brightness, which it returns.
static float paintHeat(std::span<uint8_t, 3> color)
{
    // The weights add up to 1.078, so white would pass 1 without the limit, and a large enough hue
    // would index past the end of the sector table.
    const float intensity = std::min((0.33f * color[0] + 0.685f * color[1] + 0.063f * color[2]) / 255, 1.0f);
    const vec3f_t heat = R_HsvToRgb(intensity, 1, 0.5f);
    for (int channel = 0; channel < 3; channel++)
        color[channel] = static_cast<uint8_t>(heat[channel] * 255);
    return intensity;
}

// The caller passes the same brightest for each lightmap, so it gathers the maximum over all of
// them. It changes only in the heat view.
static imageRecord_t* createLightmap(const bspLightmap_t& stored, int number, float& brightest)
{
    // Filled with 255 because the loop writes just the first three bytes of a texel; the fourth,
    // alpha, stays opaque.
    std::vector<uint8_t> pixels(std::size(stored.texels) * sizeof(rgbaBytes_t), 255);
    for (size_t texel = 0; texel < std::size(stored.texels); texel++) {
        const std::span<uint8_t, 3> color(&pixels[texel * sizeof(rgbaBytes_t)], 3);
        std::ranges::copy(stored.texels[texel], color.begin());
        if (rcvars.r_lightmap->integer == LIGHTMAP_HEAT_VIEW)
            brightest = std::max(brightest, paintHeat(color));
        else
            R_ShiftLightBytes(color);
    }
    char name[MAX_VKPATH];
    Com_sprintf(name, "*lightmap%d", number);
    return R_CreateImage(name, pixels, BSP_LIGHTMAP_SIZE, BSP_LIGHTMAP_SIZE, false, false, GL_CLAMP);
}

void R_LoadLightmaps(const bspFile_t& file)
{
    const auto storedCount = static_cast<int>(file.lightmaps.size());
    if (storedCount == 0)
        return;
    R_WaitRenderThreadIdle();

    // A lone lightmap counts as two; its twin is a copy.
    worldState.numLightmaps = std::max(storedCount, 2);
    // The count is already set here, so with vertex lighting it can be above zero although no
    // images were created.
    if (R_WorldIsVertexLit())
        return;

    const auto images = R_HunkArray<imageRecord_t*>(worldState.numLightmaps);
    float brightest = 0;
    for (int number = 0; number < worldState.numLightmaps; number++)
        images[number] = createLightmap(file.lightmaps[number % storedCount], number, brightest);
    worldState.lightmaps = images;
    if (rcvars.r_lightmap->integer == LIGHTMAP_HEAT_VIEW)
        R_Print("Brightest lightmap value: %d\n", static_cast<int>(brightest * 255));
}

// The points are the multiples of the grid's size inside the world's bounds. False unless there are as many as given.
static bool layOutLightGrid(worldData_t& world, size_t storedPoints)
{
    const bounds_t& bounds = world.brushModels.front().bounds;
    // A double, since the product of three counts could overflow an int.
    double points = 1;
    for (int axis = 0; axis < 3; axis++) {
        const float size = world.lightGridSize[axis];
        // The negated comparison also turns away NaN. The second test turns away infinity and
        // denormals, whose reciprocal could overflow.
        if (!(size > 0) || !std::isnormal(size))
            return false;
        // With a size of 64 and bounds from -100 to 200, the origin is -64 and the top 192, which
        // makes (192 + 64) / 64 + 1 = 5 points.
        const float origin = size * std::ceil(bounds.mins[axis] / size);
        const float top = size * std::floor(bounds.maxs[axis] / size);
        world.lightGridInverseSize[axis] = 1 / size;
        world.lightGridOrigin[axis] = origin;
        world.lightGridBounds[axis] = std::max(Math_FloatToInt((top - origin) / size + 1), 0);
        points *= world.lightGridBounds[axis];
    }
    return points == static_cast<double>(storedPoints);
}

// On a mismatch lightGridData is not assigned, though the size, origin and bounds fields may have
// been written by then.
void R_LoadLightGrid(worldData_t& world, const bspFile_t& file)
{
    if (!layOutLightGrid(world, file.lightGrid.size())) {
        R_Warn("WARNING: light grid mismatch\n");
        return;
    }
    // The light is shifted in the hunk copy, so the file's own data stays as stored.
    const auto points = R_HunkCopy(file.lightGrid);
    for (bspGridPoint_t& point : points) {
        R_ShiftLightBytes(point.ambient);
        R_ShiftLightBytes(point.directed);
    }
    world.lightGridData = points;
}

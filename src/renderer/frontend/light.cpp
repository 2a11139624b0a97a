/*
 * Works out the light on a model from the map's light grid, or a fixed grey where no grid applies,
 * plus the view's dynamic lights. R_LightEntity takes that base, adds the ambient floor and the
 * dynamic lights, and stores the result in the entity. RE_SampleLightAtPoint stops after the grid
 * lookup. Directions stay in world space until R_LightEntity's last step turns them into the
 * entity's axes.
 */
#include "renderer/frontend/light.h"

#include "renderer/cvars.h"
#include "renderer/imports.h"
#include "renderer/resources/world.h"
#include "renderer/wave_tables.h"

// Both are scaled by the identity light.
static constexpr float AMBIENT_FLOOR = 32;
static constexpr float LIGHT_WITHOUT_GRID = 150;

// A dynamic light has this strength at the distance of its radius, and grows no further inside the minimum distance.
static constexpr float DLIGHT_AT_RADIUS = 16;
static constexpr float DLIGHT_MINIMUM_DISTANCE = 16;

namespace {

struct lightSample_t {
    vec3f_t ambient, directed;
    vec3f_t direction; // toward the light, in world space
};

// The two grid points on either side of a position along one axis.
struct gridSpan_t {
    size_t offset[2]; // into the grid's data
    float weight[2];
};

} // namespace

static bool hasLightGrid()
{
    return worldState.map && !worldState.map->lightGridData.empty();
}

static vec3f_t colorOf(const uint8_t (&bytes)[3])
{
    return {static_cast<float>(bytes[0]), static_cast<float>(bytes[1]), static_cast<float>(bytes[2])};
}

// The x offset steps by 1, y by the x count, and z by the x count times the y count, so the sum of
// one offset from each axis is the index of a grid point. Position 2.25 on an axis gives points 2
// and 3 with weights 0.75 and 0.25.
static std::array<gridSpan_t, 3> gridSpansAround(const worldData_t& map, const vec3f_t& point)
{
    std::array<gridSpan_t, 3> spans;
    size_t stride = 1;
    for (int axis = 0; axis < 3; axis++) {
        const float position = (point[axis] - map.lightGridOrigin[axis]) * map.lightGridInverseSize[axis];
        const float whole = std::floor(position);
        const int last = map.lightGridBounds[axis] - 1;
        // At the last point both offsets are the same, so the two weights add up there instead of
        // reading beyond the grid.
        const int cell = std::clamp(Math_FloatToInt(whole), 0, last);
        const float fraction = position - whole;
        spans[axis] = {{cell * stride, std::min(cell + 1, last) * stride}, {1 - fraction, fraction}};
        stride *= map.lightGridBounds[axis];
    }
    return spans;
}

static const vec3f_t& samplePoint(const sceneEntity_t& entity)
{
    // The grid lookup and the dynamic lights both measure from this point, so they must keep
    // sharing it.
    return entity.fxFlags & FX_LIGHTING_ORIGIN ? entity.lightOrigin : entity.origin;
}

// Call only when hasLightGrid() holds: the map is dereferenced and its grid indexed without a
// check.
static lightSample_t R_GridLightForEntity(const sceneEntity_t& entity)
{
    const worldData_t& map = *worldState.map;
    const auto [x, y, z] = gridSpansAround(map, samplePoint(entity));

    lightSample_t sum{};
    float totalWeight = 0;
    for (int corner = 0; corner < 8; corner++) {
        // The three bits choose the near or far point on each axis: corner 5, binary 101, is far
        // in x, near in y and far in z.
        const int i = corner & 1, j = corner >> 1 & 1, k = corner >> 2;
        const bspGridPoint_t& sample = map.lightGridData[x.offset[i] + y.offset[j] + z.offset[k]];
        if (colorOf(sample.ambient) == vec3f_t{})
            continue; // inside a wall

        const float weight = x.weight[i] * y.weight[j] * z.weight[k];
        totalWeight += weight;
        sum.ambient += weight * colorOf(sample.ambient);
        sum.directed += weight * colorOf(sample.directed);
        sum.direction += weight * R_DirectionFromAngleBytes(sample.polar, sample.azimuth);
    }

    // The points outside walls make up for those inside.
    const float makeUp = totalWeight > 0 && totalWeight < 0.99f ? 1 / totalWeight : 1;
    // If only 0.75 of the weight was counted, both colours are scaled by 4/3. With no usable point
    // they stay black. The direction needs no factor because it is normalized.
    return {sum.ambient * makeUp * rcvars.r_ambientScale->value, sum.directed * makeUp * rcvars.r_directedScale->value,
            Vec3_Normalized(sum.direction)};
}

bool RE_SampleLightAtPoint(const vec3f_t& point, vec3f_t& ambient, vec3f_t& directed, vec3f_t& direction)
{
    // On failure the caller's three vectors are left as they were.
    if (!hasLightGrid())
        return false;
    const lightSample_t sample = R_GridLightForEntity({.origin = point});
    ambient = sample.ambient;
    directed = sample.directed;
    direction = sample.direction;
    return true;
}

static vec3f_t greyLight(float level)
{
    return vec3f_t{level, level, level} * colorMappings.identityLight;
}

// Each source pulls the direction its way by its strength.
static void addDynamicLights(lightSample_t& light, std::span<const dynamicLight_t> dlights, const vec3f_t& point)
{
    // The base direction enters with the strength of its own directed light, so a bright grid
    // sample is hard to turn and a black one yields at once.
    vec3f_t pull = light.direction * Vec3_Length(light.directed);
    for (const dynamicLight_t& dlight : dlights) {
        vec3f_t toward = dlight.origin - point;
        const float distance = std::max(Vec3_Normalize(toward), DLIGHT_MINIMUM_DISTANCE);
        // A light of radius 200 adds 16 at distance 200 and 64 at distance 100. The minimum
        // distance also keeps the divisor from reaching zero.
        const float strength = DLIGHT_AT_RADIUS * (dlight.radius * dlight.radius) / (distance * distance);
        light.directed += strength * dlight.color;
        pull += strength * toward;
    }
    light.direction = Vec3_Normalized(pull);
}

static void R_PrintEntityLight(const frameEntity_t& entity)
{
    const auto brightChannel = [](const vec3f_t& light) {
        const int red = Math_FloatToInt(light.x), green = Math_FloatToInt(light.y), blue = Math_FloatToInt(light.z);
        return green > red ? green : std::max(red, blue);
    };
    if (entity.fxFlags & FX_FIRST_PERSON)
        R_Print("amb:%i  dir:%i\n", brightChannel(entity.ambientLight), brightChannel(entity.directedLight));
}

void R_LightEntity(const viewRecord_t& view, frameEntity_t& entity)
{
    if (entity.lightingDone)
        return;
    entity.lightingDone = true;

    lightSample_t light = {greyLight(LIGHT_WITHOUT_GRID), greyLight(LIGHT_WITHOUT_GRID), worldState.sunDirection};
    if (!(view.viewFlags & VIEWFLAG_NOWORLD) && hasLightGrid())
        light = R_GridLightForEntity(entity);
    light.ambient += greyLight(AMBIENT_FLOOR);
    addDynamicLights(light, view.dlights, samplePoint(entity));

    for (int channel = 0; channel < 3; channel++) {
        // Only ambient light is capped, which also keeps it within a byte. Directed light is
        // stored as summed and may go higher.
        const float ambient = std::min(light.ambient[channel], static_cast<float>(colorMappings.identityLightByte));
        entity.ambientLight[channel] = ambient;
        entity.ambientBytes[channel] = static_cast<uint8_t>(R_RoundToInt(ambient));
    }
    entity.ambientBytes[3] = 255;
    entity.directedLight = light.directed;
    entity.lightDirection = Vec3_MulMatrix(light.direction, entity.axes);

    if (rcvars.r_debuglight->integer)
        R_PrintEntityLight(entity);
}

// rgbGen and alphaGen: the colour of each vertex for one stage.
#include "renderer/backend/backend.h"
#include "renderer/backend/shade.h"

using colors_t = std::span<rgbaBytes_t>;

static constexpr int ALPHA = 3;

// Highlights come from one fixed light, in the entity's own space.
static constexpr vec3f_t specularLightOrigin = {-960, 1980, 96};

static uint8_t oneMinus(uint8_t channel)
{
    return 255 - channel;
}

// As one word at a time, which the compiler does not do for an array of bytes.
static void fillColors(colors_t colors, rgbaBytes_t color)
{
    const auto word = std::bit_cast<uint32_t>(color);
    for (rgbaBytes_t& each : colors)
        std::memcpy(&each, &word, sizeof word);
}

// Both ends are included: 0 to 2 scales the colour and leaves alpha, 3 to 3 scales only alpha.
static void scaleChannels(rgbaBytes_t& color, int first, int last, float factor)
{
    for (int channel = first; channel <= last; channel++)
        color[channel] = R_LowByte(color[channel] * factor);
}

static void dimToIdentityLight(colors_t colors)
{
    const float light = colorMappings.identityLight;
    if (light != 1)
        for (rgbaBytes_t& color : colors)
            scaleChannels(color, 0, 2, light);
}

// Gives the whole batch one grey, as the wave depends only on time. Noise is used without the
// identity light factor; the other waves are scaled by it. Clamping comes before the cast, so a
// wave that swings past 1 stays at 255 and does not wrap. A glow of 0.2 gives 51.
static void RB_ColorFromWave(colors_t colors, const waveParams_t& wave)
{
    const float glow =
        wave.func == WAVE_NOISE
            ? wave.base + R_Noise4(0, 0, 0, (tess.shaderTime + wave.phase) * wave.frequency) * wave.amplitude
            : R_EvalWave(wave) * colorMappings.identityLight;
    const auto grey = static_cast<uint8_t>(R_RoundToInt(std::clamp(glow, 0.0f, 1.0f) * 255));
    fillColors(colors, {grey, grey, grey, 255});
}

// Lights each vertex from the current entity's light, so lightDirection has to be in the space of
// the normals. With ambient 60, directed 150 and a cosine of 0.5, a channel gets 60 + 75 = 135.
// Sums above 255 are capped before the cast, which would wrap them. A vertex turned away from the
// light takes the entity's ready-made ambient bytes.
void RB_DiffuseLighting(colors_t colors)
{
    const frameEntity_t& entity = *backEnd.currentEntity;
    const vec3f_t direction = entity.lightDirection;
    const vec3f_t ambient = entity.ambientLight;
    const vec3f_t directed = entity.directedLight;
    const auto channel = [](float light) { return static_cast<uint8_t>(std::min(R_RoundToInt(light), 255)); };

    for (size_t i = 0; i < colors.size(); i++) {
        const float incoming = Vec3_Dot(tess.normal[i].v, direction);
        const vec3f_t light = ambient + incoming * directed;
        colors[i] =
            incoming > 0 ? rgbaBytes_t{channel(light.x), channel(light.y), channel(light.z), 255} : entity.ambientBytes;
    }
}

// Has to run before generateAlpha. Every case here but RGBGEN_ONE_MINUS_VERTEX writes alpha as
// well, and generateAlpha relies on that for some pairs of generators, so a change to what a case
// leaves in alpha must be matched there.
static void generateRGB(colors_t colors, const shaderStage_t& stage)
{
    rgbaBytes_t uniform = backEnd.currentEntity->color;
    switch (stage.rgbGen) {
    case RGBGEN_IDENTITY: fillColors(colors, OPAQUE_WHITE); break;
    case RGBGEN_BAD: // a built-in shader's stage that names none
    case RGBGEN_IDENTITY_LIGHTING:
        uniform.fill(static_cast<uint8_t>(colorMappings.identityLightByte));
        fillColors(colors, uniform);
        break;
    case RGBGEN_ENTITY: fillColors(colors, uniform); break;
    case RGBGEN_ONE_MINUS_ENTITY:
        std::ranges::transform(uniform, uniform.begin(), oneMinus);
        fillColors(colors, uniform);
        break;
    case RGBGEN_EXACT_VERTEX: std::ranges::copy(tess.used(tess.vertexColors), colors.begin()); break;
    case RGBGEN_VERTEX:
        std::ranges::copy(tess.used(tess.vertexColors), colors.begin());
        dimToIdentityLight(colors);
        break;
    case RGBGEN_ONE_MINUS_VERTEX:
        // Stops before ALPHA, so alpha keeps whatever the array held until generateAlpha sets it.
        for (size_t i = 0; i < colors.size(); i++)
            std::transform(&tess.vertexColors[i][0], &tess.vertexColors[i][ALPHA], colors[i].begin(), oneMinus);
        dimToIdentityLight(colors);
        break;
    case RGBGEN_WAVE: RB_ColorFromWave(colors, stage.rgbWave); break;
    case RGBGEN_LIGHTING_DIFFUSE: RB_DiffuseLighting(colors); break;
    case RGBGEN_CONST: fillColors(colors, stage.constantColor); break;
    }
}

static void setAlphas(colors_t colors, auto alphaOfVertex)
{
    for (size_t i = 0; i < colors.size(); i++)
        colors[i][ALPHA] = alphaOfVertex(i);
}

static void fillAlphas(colors_t colors, uint8_t alpha)
{
    setAlphas(colors, [alpha](size_t) { return alpha; });
}

static void RB_AlphaFromWave(colors_t colors, const waveParams_t& wave)
{
    fillAlphas(colors, R_LowByte(R_EvalWaveClamped(wave) * 255));
}

// Mirrors the direction to the light about the normal and compares it with the direction to the
// viewer. The cosine's fourth power makes the highlight narrow: 1 gives 255, while 0.5 gives
// 0.0625 * 255, about 16.
static uint8_t RB_SpecularAlpha(size_t vertex)
{
    const vec3f_t& position = tess.xyz[vertex].v;
    const vec3f_t& normal = tess.normal[vertex].v;
    const vec3f_t toLight = R_NormalizedFast(specularLightOrigin - position);
    const vec3f_t reflected = normal * (2 * Vec3_Dot(normal, toLight)) - toLight;
    const vec3f_t toViewer = backEnd.orientation.viewOrigin - position;

    const float cosine = Vec3_Dot(reflected, toViewer) * Math_FastInvSqrt(Vec3_LengthSquared(toViewer));
    const float squared = cosine * cosine;
    // A negative cosine has to be caught here, as the fourth power would make it positive and
    // light the wrong side. The cap is for an approximate inverse root that lands slightly high.
    return cosine < 0 ? 0 : R_LowByte(std::min(squared * squared * 255, 255.0f));
}

// A portal turns opaque with distance.
static uint8_t portalAlpha(size_t vertex)
{
    // With a range of 256, a viewer 64 away gives 0.25 and an alpha near 64; from 256 on it stays
    // at 255.
    const float share = Vec3_Distance(tess.xyz[vertex].v, backEnd.params.viewer.origin) / tess.shader->portalRange;
    return R_LowByte(std::clamp(share, 0.0f, 1.0f) * 255);
}

static void generateAlpha(colors_t colors, const shaderStage_t& stage)
{
    const uint8_t entityAlpha = backEnd.currentEntity->color[ALPHA];
    switch (stage.alphaGen) {
    case ALPHAGEN_IDENTITY:
        // Vertex colours that were copied as they are keep their alpha too.
        if (stage.rgbGen != RGBGEN_IDENTITY && !(stage.rgbGen == RGBGEN_VERTEX && colorMappings.identityLight == 1))
            fillAlphas(colors, 255);
        break;
    // Keeps what generateRGB left, for example the entity's own alpha after RGBGEN_ENTITY.
    case ALPHAGEN_SKIP: break;
    case ALPHAGEN_ENTITY: fillAlphas(colors, entityAlpha); break;
    case ALPHAGEN_ONE_MINUS_ENTITY: fillAlphas(colors, oneMinus(entityAlpha)); break;
    case ALPHAGEN_VERTEX:
        // RGBGEN_VERTEX has copied the alpha already, and dimming changes only channels 0 to 2.
        if (stage.rgbGen != RGBGEN_VERTEX)
            setAlphas(colors, [](size_t i) { return tess.vertexColors[i][ALPHA]; });
        break;
    case ALPHAGEN_ONE_MINUS_VERTEX:
        setAlphas(colors, [](size_t i) { return oneMinus(tess.vertexColors[i][ALPHA]); });
        break;
    case ALPHAGEN_LIGHTING_SPECULAR: setAlphas(colors, RB_SpecularAlpha); break;
    case ALPHAGEN_WAVE: RB_AlphaFromWave(colors, stage.alphaWave); break;
    case ALPHAGEN_PORTAL: setAlphas(colors, portalAlpha); break;
    case ALPHAGEN_CONST:
        // With RGBGEN_CONST the constant's alpha was laid down together with its colour.
        if (stage.rgbGen != RGBGEN_CONST)
            fillAlphas(colors, stage.constantColor[ALPHA]);
        break;
    }
}

// A blended stage cannot have fog laid over it, so it fades out instead.
static void fadeInFog(colors_t colors, fogAdjust_t channels)
{
    const int first = channels == FOGADJUST_ALPHA ? ALPHA : 0;
    const int last = channels == FOGADJUST_RGB ? ALPHA - 1 : ALPHA;

    perVertex_t<texCoord_t> fogCoords;
    RB_FogTexCoords(tess.used(fogCoords));
    // A fog factor of 0.25 leaves three quarters: 200 becomes 150.
    for (size_t i = 0; i < colors.size(); i++)
        scaleChannels(colors[i], first, last, 1 - R_FogFactor(fogCoords[i].s, fogCoords[i].t));
}

// The order matters: the alpha step overwrites part of what the colour step wrote, and fog scales
// the finished values, so it must come last. A fogNum of 0 skips the fog step.
void RB_StageColors(const shaderStage_t& stage)
{
    const colors_t colors = tess.used(tess.stageColors);
    generateRGB(colors, stage);
    generateAlpha(colors, stage);
    if (tess.fogNum && stage.fogAdjust != FOGADJUST_NONE)
        fadeInFog(colors, stage.fogAdjust);
}

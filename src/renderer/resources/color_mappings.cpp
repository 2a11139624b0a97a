// Gamma, intensity and overbright: the tables applied to textures, screenshots and the display's ramp.
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/image.h"
#include "renderer/state.h"

// Overbright draws darker and has the ramp brighten it again, so it needs a ramp and the whole display.
static int usableOverbrightBits()
{
    if (!glDriverConfig.hardwareGamma || !glDriverConfig.fullscreen)
        return 0;
    return std::clamp(rcvars.r_overBrightBits->integer, 0, glDriverConfig.colorBits > 16 ? 2 : 1);
}

static void limitColorCvars()
{
    if (!(rcvars.r_intensity->value > 1))
        ri.cvarSet("r_intensity", "1");
    if (!(rcvars.r_gamma->value >= 0.5f))
        ri.cvarSet("r_gamma", "0.5");
    else if (rcvars.r_gamma->value > 3)
        ri.cvarSet("r_gamma", "3.0");
}

// The back end reads the identity light, and a window that regains the focus comes here while a frame is being drawn.
static void setOverbrightBits(int bits)
{
    colorMappings.overbrightBits = bits;
    const float identityLight = 1.0f / static_cast<float>(1 << bits);
    if (identityLight == colorMappings.identityLight)
        return;

    R_WaitRenderThreadIdle();
    colorMappings.identityLight = identityLight;
    colorMappings.identityLightByte = static_cast<int>(255 * identityLight);
}

bool R_BuildColorMappings()
{
    // The light of what a start has loaded (the world, the identity-light image, fog colours) is scaled for its
    // overbright bits, which a window that goes to full screen or back may change.
    const int bits = usableOverbrightBits();
    const bool relight = renderer.registered && bits != colorMappings.overbrightBits;
    setOverbrightBits(bits);
    limitColorCvars();
    const double gamma = rcvars.r_gamma->value;
    const float intensity = std::min(rcvars.r_intensity->value, 255.0f);
    for (int i = 0; i < 256; i++) {
        // Half up by adding a half and truncating, as the table has always been made; the value is never negative.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        const int corrected = gamma == 1 ? i : static_cast<int>(255 * std::pow(i / 255.0, 1 / gamma) + 0.5);
        colorMappings.gammaTable[i] = static_cast<uint8_t>(std::min(corrected << colorMappings.overbrightBits, 255));
        colorMappings.intensityTable[i] = static_cast<uint8_t>(std::min(static_cast<float>(i) * intensity, 255.0f));
    }

    if (glDriverConfig.hardwareGamma)
        GLimp_ApplyGammaRamp(colorMappings.gammaTable, colorMappings.gammaTable, colorMappings.gammaTable);
    return relight;
}

void R_GammaCorrectBytes(std::span<uint8_t> bytes)
{
    for (uint8_t& byte : bytes)
        byte = colorMappings.gammaTable[byte];
}

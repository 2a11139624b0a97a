// The display's gamma ramp: the game's own while it has the focus, the desktop's otherwise.
#include "core/cvar.h"
#include "core/print.h"
#include "platform/gl/backend.h"
#include "platform/gl/window.h"

#include <algorithm>

// Meaningful only while glDriverConfig.hardwareGamma is set; otherwise it may be zero or hold a
// ramp that was rejected.
static gammaRamp_t desktopGammaRamp;

// Runs the action on the desktop's device context, releases that context whatever the outcome, and
// passes the action's answer on.
template <typename Action>
static bool onDesktop(Action action)
{
    void* deviceContext = GLW_GetDeviceContext(nullptr);
    const bool succeeded = action(deviceContext);
    GLW_ReleaseDeviceContext(nullptr, deviceContext);
    return succeeded;
}

// Compares high bytes only, so a flat ramp fails, and so does one that climbs from 0x0000 to just
// 0x00FF.
static bool rises(const gammaRamp_t::value_type& channel)
{
    return channel.back() >> 8 > channel.front() >> 8;
}

// A ramp that is already at its top this early was left behind by a game that crashed.
static void replaceLeftOverRamp()
{
    // On a straight ramp the high byte here would be 181, far from 255. Only red is looked at, but
    // all three channels are replaced.
    constexpr int TELLING_ENTRY = 181;
    if (desktopGammaRamp[0][TELLING_ENTRY] >> 8 != 0xFF)
        return;
    Com_Print("^3WARNING: suspicious gamma tables, using linear ramp for restoration\n");
    for (auto& channel : desktopGammaRamp) {
        for (size_t entry = 0; entry + 1 < channel.size(); ++entry)
            channel[entry] = static_cast<uint16_t>(entry << 8);
    }
}

static bool saveDesktopRamp()
{
    // The 3Dfx extension goes first, and its ramp skips the checks below.
    if (vkwglSetDeviceGammaRamp3DFX)
        return onDesktop(
            [](void* desktop) { return vkwglGetDeviceGammaRamp3DFX(desktop, desktopGammaRamp.data()) != 0; });

    if (glDriverConfig.driverKind == GLDRIVER_STANDALONE || Cvar_IntOf("r_ignorehwgamma") != 0)
        return false;
    if (!onDesktop([](void* desktop) { return GLW_GetGammaRamp(desktop, desktopGammaRamp); }))
        return false;

    // Judged before the replacement below, so the verdict is on what the device itself reported.
    const bool sound = std::ranges::all_of(desktopGammaRamp, rises);
    if (!sound)
        Com_Print("^3WARNING: device has broken gamma support, generated gamma.dat\n");
    replaceLeftOverRamp();
    return sound;
}

void GLimp_ProbeGammaRamp()
{
    glDriverConfig.hardwareGamma = saveDesktopRamp();
}

// Windows refuses a ramp that falls, or whose lower half strays more than half the range above the straight line.
static gammaRamp_t::value_type buildChannel(gammaTable_t table)
{
    constexpr int HALF = 128;
    constexpr int LOWER_HALF_LIMIT = 0xFE00;

    gammaRamp_t::value_type channel;
    int level = 0;
    for (int entry = 0; entry < std::ssize(channel); ++entry) {
        // Spreads a byte over 16 bits: 255 becomes 0xFFFF and 128 becomes 0x8080.
        int wanted = table[entry] * 0x101;
        if (entry < HALF)
            wanted = std::min({wanted, (HALF + entry) << 8, LOWER_HALF_LIMIT});
        // Carries the highest level so far, so a table that dips yields a flat stretch and never a
        // fall.
        level = std::max(level, wanted);
        channel[entry] = static_cast<uint16_t>(level);
    }
    return channel;
}

void GLimp_ApplyGammaRamp(gammaTable_t red, gammaTable_t green, gammaTable_t blue)
{
    // Without the focus the ramp is left alone, so a change of gamma in the background doesn't
    // alter the desktop.
    if (!glDriverConfig.hardwareGamma || Cvar_IntOf("r_ignorehwgamma") != 0 || !glWindowState.deviceContext ||
        !GLW_WindowHasFocus())
        return;

    gammaRamp_t ramp{buildChannel(red), buildChannel(green), buildChannel(blue)};
    if (vkwglSetDeviceGammaRamp3DFX)
        vkwglSetDeviceGammaRamp3DFX(glWindowState.deviceContext, ramp.data());
    else if (!GLW_SetGammaRamp(glWindowState.deviceContext, ramp))
        Com_Print("SetDeviceGammaRamp failed.\n");
}

void GLimp_RestoreDesktopGamma()
{
    // Without hardware gamma there is no accepted desktop ramp to put back.
    if (!glDriverConfig.hardwareGamma)
        return;
    // This branch works on the game's own device context, so it has to run before that is
    // released; the other borrows the desktop's.
    if (vkwglSetDeviceGammaRamp3DFX)
        vkwglSetDeviceGammaRamp3DFX(glWindowState.deviceContext, desktopGammaRamp.data());
    else
        onDesktop([](void* desktop) { return GLW_SetGammaRamp(desktop, desktopGammaRamp); });
}

/*
 * Turns a mode number into a width, a height and an aspect, and carries out the console commands
 * that list the modes, change the window mode and describe the driver. The lookup and the listing
 * share one table. The description is put together from glDriverConfig, the cvars and the loaded
 * GL function pointers, so it needs rcvars to be filled beforehand.
 */
#include "renderer/display.h"

#include "core/text.h"
#include "renderer/cvars.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/image.h"

namespace {

struct videoMode_t {
    const char* description;
    int32_t width, height;
    // Divides the ratio of width to height; 1 stands for square pixels, and every row of the table
    // leaves it at that.
    float pixelAspect = 1;
};

} // namespace

// Lies just below the first index of the table, so the range check in R_GetDisplayModeInfo can let
// it through with a single lower bound.
static constexpr int CUSTOM_MODE = -1;

// A row's position is its mode number; the number in the description is only text. A row put in
// the middle changes what the later numbers select, and their descriptions have to be changed to
// match.
static constexpr videoMode_t VIDEO_MODES[] = {
    {"Mode  0: 320x240", 320, 240},     {"Mode  1: 400x300", 400, 300},     {"Mode  2: 512x384", 512, 384},
    {"Mode  3: 640x480", 640, 480},     {"Mode  4: 800x600", 800, 600},     {"Mode  5: 960x720", 960, 720},
    {"Mode  6: 1024x768", 1024, 768},   {"Mode  7: 1152x864", 1152, 864},   {"Mode  8: 1280x1024", 1280, 1024},
    {"Mode  9: 1600x1200", 1600, 1200}, {"Mode 10: 2048x1536", 2048, 1536}, {"Mode 11: 856x480 (wide)", 856, 480},
};

// Returns false and leaves the three outputs alone for a number below -1 or above 11.
bool R_GetDisplayModeInfo(int32_t& width, int32_t& height, float& aspect, int mode)
{
    // std::ssize is signed. Against an unsigned size, -1 would turn into a huge number and the
    // custom mode would be refused.
    if (mode < CUSTOM_MODE || mode >= std::ssize(VIDEO_MODES))
        return false;

    if (mode == CUSTOM_MODE) {
        // The aspect is taken as it is set and not worked out from the size: the defaults give
        // 1600 by 1024 with an aspect of 1.
        width = rcvars.r_customwidth->integer;
        height = rcvars.r_customheight->integer;
        aspect = rcvars.r_customaspect->value;
    } else {
        const videoMode_t& row = VIDEO_MODES[mode];
        width = row.width;
        height = row.height;
        // Mode 3 gives 640 / (1 * 480), about 1.33. The cast keeps this from being an integer
        // division.
        aspect = static_cast<float>(width) / (row.pixelAspect * static_cast<float>(height));
    }
    return true;
}

void R_ListModes()
{
    R_Print("\n");
    for (const videoMode_t& mode : VIDEO_MODES)
        R_Print("%s\n", mode.description);
    R_Print("\n");
}

void R_WindowModeCommand()
{
    // The count is how many leading characters of the word the argument must begin with, so "min"
    // is enough for minimized. The two swap words share their first four letters and need longer
    // beginnings, "swapFull" and "swapMin".
    static constexpr struct {
        std::string_view name;
        size_t significantChars;
        windowMode_t mode;
    } WORDS[] = {
        {"restart", 7, WINMODE_RESTART},
        {"minimized", 3, WINMODE_MINIMIZED},
        {"windowed", 3, WINMODE_WINDOWED},
        {"fullscreen", 4, WINMODE_FULLSCREEN},
        {"swapFullscreen", 8, WINMODE_SWAP_FULLSCREEN},
        {"swapMinimized", 7, WINMODE_SWAP_MINIMIZED},
    };

    const auto match = std::ranges::find_if(WORDS, [](const auto& word) {
        return VK_StartsWithNoCase(ri.arg(1), word.name.substr(0, word.significantChars));
    });
    if (match != std::end(WORDS)) {
        GLimp_SetWindowMode(match->mode);
    } else {
        const char* const self = ri.arg(0);
        R_Print("How to use:\n\\%s restart\n\\%s minimized\n\\%s windowed\n\\%s fullscreen\n\\%s swapFullscreen\n"
                "\\%s swapMinimized\n",
                self, self, self, self, self, self);
    }

    // Which system shortcuts are blocked depends on the window mode; this makes the platform look again.
    ri.cvarGet("in_keyboardShortcuts", "", 0)->modified = true;
}

static const char* describePrimitives()
{
    // A setting of 0 leaves the choice to the driver's abilities: 2 when compiled vertex arrays
    // are there, otherwise 1. Any other setting is described as it stands.
    const int chosen = rcvars.r_primitives->integer;
    const int automatic = vkglLockArraysEXT ? 2 : 1;
    switch (chosen == 0 ? automatic : chosen) {
    case -1: return "none\n";
    case 1: return "multiple glArrayElement\n";
    case 2: return "single glDrawElements\n";
    case 3: return "multiple glColor4ubv + glTexCoord2fv + glVertex3fv\n";
    default: return "";
    }
}

static void printDriver(const glDriverConfig_t& config)
{
    // The list can be twice as long as a print.
    const fixedText_t<MAX_PRINT_CHARS - 64> extensions(config.extensionList);

    R_Print("\nGL_VENDOR: %s\n", config.vendorName);
    R_Print("GL_RENDERER: %s\n", config.rendererName);
    R_Print("GL_VERSION: %s\n", config.versionText);
    R_Print("GL_EXTENSIONS: %s\n", extensions.c_str());
    R_Print("GL_MAX_TEXTURE_SIZE: %d\n", config.textureSizeLimit);
    R_Print("GL_MAX_ACTIVE_TEXTURES_ARB: %d\n", config.textureUnits);
}

static void printDisplay(const glDriverConfig_t& config)
{
    R_Print("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)\n", config.colorBits, config.depthBits,
            config.stencilBits);
    // The line is left open here, and the refresh rate below ends it, with N/A for a rate of 0.
    R_Print("MODE: %d, %d x %d %s hz:", rcvars.r_mode->integer, config.screenWidth, config.screenHeight,
            rcvars.r_fullscreen->integer == 1 ? "fullscreen" : "windowed");
    if (config.refreshRate)
        R_Print("%d\n", config.refreshRate);
    else
        R_Print("N/A\n");

    if (config.hardwareGamma)
        R_Print("GAMMA: hardware w/ %d overbright bits\n", colorMappings.overbrightBits);
    else
        R_Print("GAMMA: software w/ %d overbright bits\n", colorMappings.overbrightBits);
}

static void printTechniques(const glDriverConfig_t& config)
{
    const auto state = [](bool enabled) { return enabled ? "enabled" : "disabled"; };

    R_Print("rendering primitives: %s", describePrimitives());
    R_Print("texturemode: %s\n", rcvars.r_textureMode->string);
    R_Print("picmip: %d\n", rcvars.r_picmip->integer);
    R_Print("texture bits: %d\n", rcvars.r_texturebits->integer);
    // A function pointer converts to false when it is null, so the pointer itself tells whether
    // the extension is in use.
    R_Print("multitexture: %s\n", state(vkglActiveTextureARB));
    R_Print("compiled vertex arrays: %s\n", state(vkglLockArraysEXT));
    R_Print("texenv add: %s\n", state(config.texEnvAdd));
    R_Print("compressed textures: %s\n", state(config.textureCompression != TEXCOMP_NONE));

    if (rcvars.r_vertexLight->integer || config.cardKind == GLCARD_PERMEDIA2)
        R_Print("HACK: using vertex lightmap approximation\n");
    if (config.cardKind == GLCARD_RAGEPRO)
        R_Print("HACK: ragePro approximations\n");
    if (config.cardKind == GLCARD_RIVA128)
        R_Print("HACK: riva128 approximations\n");
    if (config.renderThreadActive)
        R_Print("Using dual processor acceleration\n");
    if (rcvars.r_finish->integer)
        R_Print("Forcing glFinish\n");
}

// The processor's description is not in the renderer's own list of cvars, so it is looked up by
// name on each call.
void R_PrintDriverInfo()
{
    printDriver(glDriverConfig);
    printDisplay(glDriverConfig);
    R_Print("CPU: %s\n", ri.cvarGet("sys_cpustring", "", 0)->string);
    printTechniques(glDriverConfig);
}

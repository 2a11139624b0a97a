// The steps of the GL layer, as its files call one another. The renderer's view of it is renderer/gl_device.h.
#pragma once

#include <string_view>

constexpr char GL_DRIVER_SYSTEM[] = "opengl32";
constexpr char GL_DRIVER_3DFX[] = "3dfxvgl";

struct modeRequest_t {
    int mode;
    int colorBits; // 0: the desktop's
    bool fullscreen;
    std::string_view driverName;

    bool operator==(const modeRequest_t&) const = default;
};

bool GLW_CheckOSVersion();
// True with the window up as requested and its context current.
bool GLW_TryMode(const modeRequest_t& request);
void GLW_RestoreDesktopMode();

// Gives the game window a pixel format and a current context, unless it has them.
bool GLW_OpenDriver(int colorBits);

// Releases the context, the device context and the window, as far as they exist.
void GLW_CloseWindow(bool report);

void GLW_ProbeExtensions(std::string_view extensionList);

void GLimp_ProbeGammaRamp();
void GLimp_RestoreDesktopGamma();

// Cvars belong to the main thread, so it reads them before a frame's end runs and applies the results after.
void GLW_FindFrameCvars();
void GLW_ReadFrameSettings();
void GLW_ApplyFrameResults();

// For a fatal error that could not shut the renderer down: gives the desktop its mode and gamma back, uncovered.
void GLW_AbandonDisplay();

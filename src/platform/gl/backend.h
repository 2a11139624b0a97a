// What each system supplies for the GL library, the display, the game window and its context.
#pragma once

#include "platform/gl/state.h"
#include "platform/globals.h"

#include <array>
#include <optional>
#include <string>

// Libraries go by base name. Loading answers a handle or null.
std::string GLW_SystemDirectory();
bool GLW_LoadGlide();
void* GLW_LoadLibrary(const char* name);
void GLW_FreeLibrary(void* library);
glProc_t GLW_LibrarySymbol(void* library, const char* name);
// Finds the library's functions for contexts and pixel formats; answers the name of a needed one that is missing.
const char* GLW_BindContextFunctions(void* library);
// Needs a current context.
glProc_t GLW_ExtensionAddress(const char* name);

struct displayMode_t {
    int width, height;
    int bits, refreshRate; // in a request, 0 leaves them to the system

    bool operator==(const displayMode_t&) const = default;
};

// The numbers that Windows answers.
enum displayChange_t : int {
    DISPLAY_CHANGED = 0,
    DISPLAY_NEEDS_RESTART = 1,
    DISPLAY_FAILED = -1,
    DISPLAY_BAD_MODE = -2,
    DISPLAY_NOT_UPDATED = -3,
    DISPLAY_BAD_FLAGS = -4,
    DISPLAY_BAD_PARAMETER = -5,
};

displayMode_t GLW_CurrentDisplayMode();
std::optional<displayMode_t> GLW_ListedDisplayMode(int index);
int GLW_ChangeDisplayMode(const displayMode_t& mode);
void GLW_ResetDisplayMode();

// A warning with the answers OK and Cancel.
bool GLW_AskToProceed(const char* title, const char* text);

struct windowPlacement_t {
    screenPoint_t position, size; // with the frame
    bool fullscreen;

    bool operator==(const windowPlacement_t&) const = default;
};

enum windowShow_t { SHOW_AS_IS, SHOW_HIDDEN, SHOW_NORMAL, SHOW_MINIMIZED, SHOW_MAXIMIZED };

// The window's creation, destruction and changes of focus are reported to game_window.h within the call.
bool GLW_RegisterWindowClass();
screenPoint_t GLW_FramedSize(screenPoint_t innerSize, bool fullscreen);
bool GLW_MakeWindow(const windowPlacement_t& placement);
void GLW_PlaceWindow(const windowPlacement_t& placement);
void GLW_ShowWindow(windowShow_t how);
void GLW_FocusWindow();
bool GLW_WindowHasFocus();
void GLW_DestroyWindow();

// Of the game window, or of the desktop when the window is null.
void* GLW_GetDeviceContext(void* window);
bool GLW_ReleaseDeviceContext(void* window, void* deviceContext);

// The numbers that Windows uses.
enum pixelFlag_t : uint32_t {
    PIXEL_DOUBLE_BUFFER = 0x1,
    PIXEL_STEREO = 0x2,
    PIXEL_DRAW_TO_WINDOW = 0x4,
    PIXEL_SUPPORT_OPENGL = 0x20,
    PIXEL_SOFTWARE = 0x40,
    PIXEL_MINI_DRIVER = 0x1000,
};

struct pixelFormat_t {
    uint32_t flags;
    bool rgba;
    int colorBits, depthBits, stencilBits;
};

// These work on glWindowState's device context. Formats count from 1. Where the system has no list, the number 0
// leaves the choice to it: the format is then the request, and is replaced by what was granted.
std::optional<int> GLW_CountPixelFormats();
pixelFormat_t GLW_DescribePixelFormat(int number);
bool GLW_SetPixelFormat(int number, pixelFormat_t& format);

void* GLW_CreateContext();
bool GLW_DeleteContext(void* context);
// These two run on either thread. A null context releases the thread's own.
bool GLW_MakeCurrent(void* deviceContext, void* context);
bool GLW_SwapBuffers();

// Red, green and blue.
using gammaRamp_t = std::array<std::array<uint16_t, 256>, 3>;
bool GLW_GetGammaRamp(void* deviceContext, gammaRamp_t& ramp);
bool GLW_SetGammaRamp(void* deviceContext, gammaRamp_t& ramp);

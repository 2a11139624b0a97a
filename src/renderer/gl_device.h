// Everything that passes between the renderer and the platform's GL layer: the window, the render thread, and OpenGL
// itself, which the program never links and reaches only through the vkgl pointers.
#pragma once

#include "renderer/driver_config.h"
#include "renderer/gl_entry_points.h"

#include <span>

// Given these two macros, the system's GL headers leave <windows.h> out.
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI
#include <GL/gl.h>
#include <GL/glext.h>
#undef APIENTRY
#undef WINGDIAPI
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

// The calling convention of every GL function.
#ifdef _WIN32
#define VKGL_CALL __stdcall
#else
#define VKGL_CALL
#endif

// vkglAccum to vkglViewport: null until GLimp_Init, then the driver's functions or the call log's wrappers.
#define VKGL_DEFINE_POINTER(name) inline decltype(&(name)) vk##name;
VKGL_ENTRY_POINTS(VKGL_DEFINE_POINTER)
#undef VKGL_DEFINE_POINTER

// Null when the extension is absent or switched off.
inline void(VKGL_CALL* vkglMultiTexCoord2fARB)(GLenum unit, GLfloat s, GLfloat t);
inline void(VKGL_CALL* vkglActiveTextureARB)(GLenum unit);
inline void(VKGL_CALL* vkglClientActiveTextureARB)(GLenum unit);
inline void(VKGL_CALL* vkglLockArraysEXT)(GLint first, GLsizei count);
inline void(VKGL_CALL* vkglUnlockArraysEXT)();

inline glDriverConfig_t glDriverConfig;

// Opens the window with its context current and fills glDriverConfig; failure is fatal. The layer finds the
// renderer's cvars by name, so they are registered first.
void GLimp_Init();
// Closes all of that and clears glDriverConfig.
void GLimp_TearDown();

// These two run on whichever thread holds the context.
void GLimp_EndFrame();
void GLimp_LogText(const char* text);

enum windowMode_t : int {
    WINMODE_RESTART,
    WINMODE_MINIMIZED,
    WINMODE_WINDOWED,
    WINMODE_FULLSCREEN,
    WINMODE_SWAP_FULLSCREEN,
    WINMODE_SWAP_MINIMIZED,
};

void GLimp_SetWindowMode(int mode);
void GLimp_FocusChanged(bool active);

using gammaTable_t = std::span<const uint8_t, 256>;
void GLimp_ApplyGammaRamp(gammaTable_t red, gammaTable_t green, gammaTable_t blue);

// The render thread. The context travels with the work, so it is never current on two threads.
bool GLimp_StartRenderThread(void (*backEndLoop)());
// Render thread: gives the context up and waits for the next work; null asks the loop to return.
void* GLimp_RenderThreadWait();
// Main thread: waits until the render thread is idle and takes the context.
void GLimp_AwaitRenderer();
// Main thread: returns once the render thread has the work and the context. Null ends the thread: the call then
// returns when the thread is gone and the context is back.
void GLimp_HandToRenderer(void* work);

// What the GL layer needs back, defined by the renderer. Main thread only.
bool R_GetDisplayModeInfo(int32_t& width, int32_t& height, float& aspect, int mode);
// True when what is loaded was lit for other overbright bits than the display now takes: only a start in this mode
// draws it as it should be.
bool R_BuildColorMappings();
void R_WaitRenderThreadIdle(); // also called while the renderer is not registered
void R_ClearGLStateCache();

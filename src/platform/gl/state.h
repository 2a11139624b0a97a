// The state of the GL layer. It changes on the main thread, and only while the render thread is idle.
#pragma once

#include "renderer/gl_device.h"

#include <cstdio>

struct glWindowState_t {
    void* glLibrary;
    void* deviceContext;
    void* renderContext;
    bool pixelFormatSet; // a window takes one only once
    bool depthChangeAllowed;
    bool displayChanged;
    int desktopBits, desktopWidth, desktopHeight;
    FILE* logFile; // belongs to whichever thread holds the context
};

inline glWindowState_t glWindowState;

// Clear while there is no usable window and while the engine itself is changing it.
inline bool windowModeReady;

// Any function, on its way to a pointer of the right type.
using glProc_t = void (*)();

template <typename Function>
void VKGL_Assign(Function*& pointer, glProc_t address)
{
    pointer = reinterpret_cast<Function*>(address);
}

// Null when the extension is absent or switched off.
inline int(VKGL_CALL* vkwglSwapIntervalEXT)(int interval);
inline int(VKGL_CALL* vkwglGetDeviceGammaRamp3DFX)(void* deviceContext, void* ramp);
inline int(VKGL_CALL* vkwglSetDeviceGammaRamp3DFX)(void* deviceContext, void* ramp);

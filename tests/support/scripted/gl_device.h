// The GL layer that the tests run the renderer on: no window, a real render thread, and a driver whose calls do
// nothing.
#pragma once

#include "renderer/gl_device.h"

#include <atomic>
#include <functional>
#include <optional>

struct scriptedDisplay_t {
    // What GLimp_Init reports, besides the size of r_mode.
    glDriverConfig_t config = {.rendererName = "scripted",
                               .textureUnits = 2,
                               .colorBits = 32,
                               .depthBits = 24,
                               .stencilBits = 8,
                               .texEnvAdd = 1};
    int textureSizeLimit = 2048;
    bool threadsAvailable = true;

    // Run at the end of GLimp_Init, to replace some of the vkgl pointers.
    std::function<void()> bindDriver;
    // Run at each buffer swap, on the thread that holds the context.
    std::function<void()> onSwap;

    int windowsOpened = 0;
    std::atomic<int> swaps = 0;
    std::optional<int> windowMode; // the last one asked for
};

inline scriptedDisplay_t scriptedDisplay;

// Whether the calling thread holds the context now: the render thread while it has a list, any other while it has none.
bool scriptedThreadHoldsContext();

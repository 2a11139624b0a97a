// The state that the main loop, the input code and the GL window share.
#pragma once

#include <atomic>
#include <cstdint>

// The first three are the numbers that Windows reports.
enum osFamily_t : int32_t { OS_WIN32S, OS_WINDOWS_9X, OS_WINDOWS_NT, OS_LINUX = -1 };

struct osVersion_t {
    osFamily_t family;
    uint32_t major;
    uint16_t build;
};

constexpr uint16_t WIN95_OSR2_BUILD = 1111;
constexpr uint16_t WIN98_BUILD = 1998;

struct winglobals_t {
    void* mainWindow; // the game window, while there is one
    void* instance;
    intptr_t windowProc;
    bool appActive;
    bool minimized;
    osVersion_t osVersion;
    std::atomic<int32_t> messageTime; // of the last window message; the MIDI thread reads it too
};

inline winglobals_t winGlobals;

// Positions and sizes on the screen, in pixels.
struct screenPoint_t {
    int x, y;

    bool operator==(const screenPoint_t&) const = default;
};

struct screenRect_t {
    int left, top, right, bottom;

    bool operator==(const screenRect_t&) const = default;
};

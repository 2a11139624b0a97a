// A scripted machine under the platform's common code. Like Windows, it reports the window's creation, focus and
// destruction within the calls that cause them. It aborts when a rule of GL is broken: a call into an unloaded library,
// or the context current on two threads.
#pragma once

#include "platform/gl/backend.h"
#include "platform/input/backend.h"

#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

struct machineExit_t {
    int code;
};

constexpr uint32_t WINDOW_FORMAT = PIXEL_DRAW_TO_WINDOW | PIXEL_SUPPORT_OPENGL | PIXEL_DOUBLE_BUFFER;

constexpr gammaRamp_t straightRamp()
{
    gammaRamp_t ramp{};
    for (auto& channel : ramp) {
        for (int entry = 0; entry < 256; ++entry)
            channel[entry] = static_cast<uint16_t>(entry * 0x101);
    }
    return ramp;
}

struct machine_t {
    // Calls that fail and GL functions that are missing, by name.
    std::set<std::string> failing;

    std::atomic<uint32_t> timer = 5000;
    bool fineTimer = false;
    std::vector<int> sleeps;
    std::optional<osVersion_t> os = osVersion_t{OS_WINDOWS_NT, 6};
    std::string user = "ada";
    uint64_t memory = 1 << 30;
    std::optional<std::string> clipboard;

    bool hasConsole = true;
    int consoleLevel = 1;
    std::string fatalText;
    std::function<void()> whileErrorShows;

    bool keyHook = false, altTabBlocked = false;
    screenRect_t windowRect{100, 100, 740, 580};
    screenPoint_t cursor{};
    std::optional<screenRect_t> confinedTo;
    bool rawMouse = false, mouseDevice = false, mouseAcquired = false;
    screenPoint_t deviceMotion{};
    std::vector<std::pair<int, bool>> deviceButtons; // number and whether it went down, read with the motion

    std::vector<unsigned> joystickErrors{0}; // one for each device
    joystickCaps_t joystickCaps{"stick", "", "", 40, 40, 6, 6, JOYSTICK_HAS_HAT};
    joystickState_t joystick{
        {AXIS_CENTER, AXIS_CENTER, AXIS_CENTER, AXIS_CENTER, AXIS_CENTER, AXIS_CENTER}, 0, HAT_CENTERED};
    int midiDevices = 2;
    bool midiOpen = false;

    std::set<std::string> libraries{"opengl32"};
    std::vector<std::string> librariesTried;
    bool libraryLoaded = false;
    std::string renderer = "Scripted", extensions;
    int textureUnits = 2;
    std::vector<pixelFormat_t> formats{{WINDOW_FORMAT, true, 32, 24, 8}};
    int formatSet = 0; // of the window
    int contexts = 0, deviceContexts = 0;
    std::atomic<std::thread::id> contextThread;
    std::function<void()> onMakeCurrent;
    std::vector<int> swapIntervals;
    int swaps = 0, glCalls = 0;

    displayMode_t desktop{1024, 768, 32, 60};
    std::optional<displayMode_t> changedMode;
    std::vector<displayMode_t> modes{{640, 480, 32, 60}, {1024, 768, 32, 60}};
    int questions = 0;
    windowPlacement_t placement{};
    windowShow_t shown = SHOW_HIDDEN;
    bool focused = false;
    int windowsMade = 0;
    gammaRamp_t ramp = straightRamp();

    // As when the user switches programs.
    void setFocus(bool focus);
};

inline machine_t machine;

// The text of the fatal error that the action ends in, or "" for none.
std::string fatalErrorOf(const std::function<void()>& action);

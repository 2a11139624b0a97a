// The mouse is read in one of three ways: by how far the cursor has left the window's centre, from raw-input messages,
// or from a buffered DirectInput device. The cursor is what remains when the others fail.
#include "platform/input/input.h"

#include "client/key_codes.h"
#include "core/print.h"
#include "platform/events.h"
#include "platform/input/backend.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Values of in_mouse; any other asks for DirectInput too.
constexpr int MOUSE_CURSOR_ONLY = -1;
constexpr int MOUSE_OFF = 0;
constexpr int MOUSE_DIRECT_INPUT = 1;
constexpr int MOUSE_RAW = 3;

// Left, right and middle, of which the window's messages tell.
constexpr int WINDOW_BUTTONS = 3;

static struct {
    bool initialized;
    bool startupDelayed;
    bool active; // the game holds the mouse
    bool rawRegistered;
    bool directInputOpen;
    screenPoint_t center;
    uint32_t buttons; // of the window's, those that the engine was last told are down, whoever told it
    bool wheelToggle = true;
} mouse;

static void announceFallback()
{
    Com_Print("Falling back to Win32 mouse support...\n");
}

void IN_MouseStartup()
{
    mouse.initialized = mouse.startupDelayed = false;
    if (inputCvars.mouse->integer == MOUSE_OFF) {
        Com_Print("Mouse control not active.\n");
        return;
    }
    if (winGlobals.osVersion.family == OS_WINDOWS_NT && winGlobals.osVersion.major == 4) {
        Com_Print("Disallowing DirectInput on NT 4.0\n");
        Cvar_SetForced("in_mouse", "-1");
    }

    if (inputCvars.mouse->integer == MOUSE_CURSOR_ONLY) {
        Com_Print("Skipping check for DirectInput and Raw Input\n");
    } else if (inputCvars.mouse->integer == MOUSE_RAW) {
        mouse.rawRegistered = IN_RegisterRawMouse();
        if (!mouse.rawRegistered)
            announceFallback();
    } else if (winGlobals.mainWindow) {
        mouse.directInputOpen = IN_OpenDirectInputMouse();
        // Opening acquires the device, which would hide the cursor before the game wants the mouse.
        if (mouse.directInputOpen)
            IN_UnacquireDirectInputMouse();
        else
            announceFallback();
    } else {
        Com_Print("No window for DirectInput mouse init, delaying\n");
        mouse.startupDelayed = true;
    }
    mouse.initialized = !mouse.startupDelayed;
}

void IN_MouseShutdown()
{
    IN_DeactivateMouse();
    if (std::exchange(mouse.directInputOpen, false))
        IN_CloseDirectInputMouse();
    if (std::exchange(mouse.rawRegistered, false))
        IN_UnregisterRawMouse();
}

bool IN_PrepareMouse()
{
    if (mouse.initialized)
        return true;
    if (mouse.startupDelayed && winGlobals.mainWindow) {
        Com_Print("Proceeding with delayed mouse init\n");
        IN_MouseStartup();
    }
    return false;
}

static void IN_ReacquireDirectInputMouse()
{
    if (!mouse.directInputOpen || IN_AcquireDirectInputMouse())
        return;
    mouse.directInputOpen = IN_OpenDirectInputMouse();
    if (!mouse.directInputOpen) {
        announceFallback();
        Cvar_SetForced("in_mouse", "-1");
    }
}

static void IN_CaptureCursor()
{
    const screenRect_t window = IN_GameWindowRect();
    const screenPoint_t screen = IN_ScreenSize();
    const screenRect_t visible{std::max(window.left, 0), std::max(window.top, 0), std::min(window.right, screen.x - 1),
                               std::min(window.bottom, screen.y - 1)};
    mouse.center = {(visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2};
    IN_MoveCursor(mouse.center);
    IN_ConfineCursor(visible);
}

void IN_ActivateMouse()
{
    if (inputCvars.mouse->integer == MOUSE_OFF) {
        IN_DeactivateMouse();
        return;
    }
    if (!mouse.initialized || std::exchange(mouse.active, true))
        return;
    if (inputCvars.mouse->integer != MOUSE_CURSOR_ONLY)
        IN_ReacquireDirectInputMouse();
    IN_CaptureCursor();
}

void IN_DeactivateMouse()
{
    if (!std::exchange(mouse.active, false))
        return;
    if (mouse.directInputOpen)
        IN_UnacquireDirectInputMouse();
    IN_FreeCursor();
}

static screenPoint_t IN_ReadCursorDelta()
{
    const screenPoint_t position = IN_CursorPosition();
    IN_MoveCursor(mouse.center);
    return {position.x - mouse.center.x, position.y - mouse.center.y};
}

void IN_MouseMoveFrame()
{
    if (!mouse.active)
        return;
    if (mouse.rawRegistered)
        IN_MoveCursor(mouse.center);
    else
        IN_QueMouseMotion(0, mouse.directInputOpen ? IN_ReadDirectInputMouse() : IN_ReadCursorDelta());
}

void IN_QueMouseMotion(int32_t time, screenPoint_t motion)
{
    if (motion.x != 0 || motion.y != 0)
        Sys_QueEvent(time, CE_MOUSE, motion.x, motion.y);
}

bool IN_RawMouseInUse()
{
    return mouse.active && mouse.rawRegistered;
}

bool IN_WheelComesByDevice()
{
    return mouse.directInputOpen && inputCvars.mouse->integer == MOUSE_DIRECT_INPUT;
}

void IN_MouseButtonEvents(uint32_t buttons)
{
    // A held DirectInput device reports the buttons itself, and not every system then holds their messages back.
    if (mouse.initialized && !(mouse.active && mouse.directInputOpen))
        IN_QueChangedKeys(mouse.buttons, buttons, WINDOW_BUTTONS, [](int bit) { return KEY_MOUSE1 + bit; });
}

void IN_QueDeviceButton(int32_t time, int button, bool down)
{
    // So that the window's messages go on from here when the device lets go.
    if (button < WINDOW_BUTTONS) {
        const uint32_t bit = 1u << button;
        mouse.buttons = down ? mouse.buttons | bit : mouse.buttons & ~bit;
    }
    Sys_QueEvent(time, CE_KEY, KEY_MOUSE1 + button, down);
}

static int wheelKey(bool up)
{
    return up ? KEY_MWHEELUP : KEY_MWHEELDOWN;
}

void IN_WheelClick(int32_t time, bool up)
{
    Sys_QueEvent(time, CE_KEY, wheelKey(up), true);
    Sys_QueEvent(time, CE_KEY, wheelKey(up), false);
}

void IN_WheelNotches(int notches)
{
    for (int remaining = std::abs(notches); remaining > 0; --remaining) {
        // Some drivers report each notch twice.
        if (inputCvars.logitechBug->integer != 0)
            Sys_QueKey(wheelKey(notches > 0), std::exchange(mouse.wheelToggle, !mouse.wheelToggle));
        else
            IN_WheelClick(winGlobals.messageTime, notches > 0);
    }
}

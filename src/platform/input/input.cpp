/*
 * Starts the mouse, the joystick and MIDI together and gives each its turn in every frame. The
 * cvars are registered before the devices start, because each start-up reads its settings through
 * inputCvars. In a frame the joystick and MIDI go first, since the frame ends early while no mouse
 * is ready. A restart is a shutdown followed by a full start.
 */
#include "platform/input/input.h"

#include "client/key_focus.h"
#include "core/print.h"
#include "platform/events.h"
#include "platform/gl/window.h"

#include <string_view>
#include <utility>

static void registerCvars()
{
    inputCvars = {
        .midi = Cvar_Get("in_midi", "0", CVF_SAVE),
        .midiPort = Cvar_Get("in_midiport", "1", CVF_SAVE),
        .midiChannel = Cvar_Get("in_midichannel", "1", CVF_SAVE),
        .midiDevice = Cvar_Get("in_mididevice", "0", CVF_SAVE),
        .mouse = Cvar_Get("in_mouse", "1", CVF_SAVE | CVF_LATCHED),
        .logitechBug = Cvar_Get("in_logitechbug", "0", CVF_SAVE),
        .joystick = Cvar_Get("in_joystick", "0", CVF_SAVE | CVF_LATCHED),
        .joyBallScale = Cvar_Get("in_joyBallScale", "0.02", CVF_SAVE),
        .debugJoystick = Cvar_Get("in_debugjoystick", "0", CVF_TRANSIENT),
        .joyThreshold = Cvar_Get("joy_threshold", "0.15", CVF_SAVE),
        .keyboardShortcuts = Cvar_Get("in_keyboardShortcuts", "2", CVF_SAVE),
    };
}

void IN_Init()
{
    registerCvars();
    Cmd_AddCommand("midiinfo", IN_MidiInfo_f);

    Com_Print("\n------- Input Initialization -------\n");
    IN_MouseStartup();
    IN_JoystickStartup();
    IN_MidiStartup();
    Com_Print("------------------------------------\n");
}

// The joystick needs no call here, since IN_JoystickStartup clears its own state.
void IN_Shutdown()
{
    IN_MouseShutdown();
    IN_MidiShutdown();
    Cmd_DeleteCommand("midiinfo");
}

void IN_Restart_f()
{
    IN_Shutdown();
    IN_Init();
}

bool IN_WindowedConsoleOpen()
{
    return (Key_CatcherBits() & CATCH_CONSOLE) && Cvar_ValueOf("r_fullscreen") == 0;
}

static bool gameWantsMouse()
{
    // The 3Dfx driver covers the desktop even in a window.
    const bool cursorNeeded = IN_WindowedConsoleOpen() && std::string_view(Cvar_TextOf("r_glDriver")) != GL_DRIVER_3DFX;
    return winGlobals.appActive && !cursorNeeded;
}

void IN_Frame()
{
    IN_JoystickFrame();
    IN_MidiFrame();
    if (!IN_PrepareMouse())
        return;

    // The flag is cleared before the call, so that a change made during it is kept for the next
    // frame.
    if (std::exchange(inputCvars.keyboardShortcuts->modified, false))
        IN_ApplyKeyboardShortcuts();

    // Both ways may be taken every frame, because the mouse code acts only when its active state
    // changes.
    if (gameWantsMouse()) {
        IN_ActivateMouse();
        IN_MouseMoveFrame();
    } else {
        IN_DeactivateMouse();
    }
}

void IN_QueChangedKeys(uint32_t& remembered, uint32_t bits, int bitCount, int (*keyOf)(int bit))
{
    // From 0101 to 0110 the difference is 0011, so bit 0 is released, bit 1 is pressed and the
    // held bit 2 queues nothing.
    const uint32_t changed = std::exchange(remembered, bits) ^ bits;
    for (int bit = 0; bit < bitCount; ++bit) {
        if (changed >> bit & 1)
            Sys_QueKey(keyOf(bit), bits >> bit & 1);
    }
}

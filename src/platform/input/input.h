// Input devices: their start, their share of each frame and their shutdown.
#pragma once

#include "core/cvar.h"
#include "platform/globals.h"

// Registered by IN_Init.
struct inputCvars_t {
    cvarRecord_t *midi, *midiPort, *midiChannel, *midiDevice;
    cvarRecord_t *mouse, *logitechBug;
    cvarRecord_t *joystick, *joyBallScale, *debugJoystick, *joyThreshold;
    cvarRecord_t* keyboardShortcuts;
};

inline inputCvars_t inputCvars;

void IN_Init();
void IN_Frame();
void IN_Shutdown();
void IN_Restart_f();

// The player is typing into the game's console in a window, and so keeps the cursor.
bool IN_WindowedConsoleOpen();

// The key for a PC scan code, or 0.
int Sys_ScanCodeToKey(int scanCode, bool extended);
void Sys_UpdateKeyHook(bool allowShortcuts);
void IN_ApplyKeyboardShortcuts();

void IN_MouseStartup();
void IN_MouseShutdown();
// False until a mouse is set up; finishes a start-up that was waiting for the game window.
bool IN_PrepareMouse();
void IN_ActivateMouse();
void IN_DeactivateMouse();
void IN_MouseMoveFrame();
bool IN_RawMouseInUse();
// Then the wheel's window messages would count it twice.
bool IN_WheelComesByDevice();
// Bits 0 to 2 are the left, right and middle button; queues what has changed.
void IN_MouseButtonEvents(uint32_t buttons);
// A press or release of button 0 to 3 that the DirectInput device reports.
void IN_QueDeviceButton(int32_t time, int button, bool down);
// Upward when positive.
void IN_WheelNotches(int notches);
void IN_WheelClick(int32_t time, bool up);
void IN_QueMouseMotion(int32_t time, screenPoint_t motion);

// Queues the press or release of keyOf(bit) for each of the lowest bits that differs, and remembers the new bits.
void IN_QueChangedKeys(uint32_t& remembered, uint32_t bits, int bitCount, int (*keyOf)(int bit));

void IN_JoystickStartup();
void IN_JoystickFrame();

void IN_MidiStartup();
void IN_MidiFrame();
void IN_MidiShutdown();
void IN_MidiInfo_f();
// Any thread. From the low byte up: status, note, velocity.
void IN_MidiMessage(uint32_t message);

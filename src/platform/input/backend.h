// What each system supplies for the keyboard, the mouse, the joystick and MIDI.
#pragma once

#include "platform/globals.h"

// Keeping the task-switch keys from the system. Each call is harmless when it changes nothing.
bool Sys_InstallKeyHook();
void Sys_RemoveKeyHook();
void Sys_BlockAltTab();
void Sys_AllowAltTab();

// The cursor. Confining also captures and hides it.
screenRect_t IN_GameWindowRect();
screenPoint_t IN_ScreenSize();
screenPoint_t IN_CursorPosition();
void IN_MoveCursor(screenPoint_t position);
void IN_ConfineCursor(const screenRect_t& area);
void IN_FreeCursor();

// Raw input, whose motion and buttons arrive with the window's messages. Failures are printed.
bool IN_RegisterRawMouse();
void IN_UnregisterRawMouse();

// The buffered mouse device. A failed open is printed and leaves no device.
bool IN_OpenDirectInputMouse();
void IN_CloseDirectInputMouse();
bool IN_AcquireDirectInputMouse();
void IN_UnacquireDirectInputMouse();
// Queues the buttons and the wheel, and gives the motion since the last read.
screenPoint_t IN_ReadDirectInputMouse();

constexpr uint32_t JOYSTICK_HAS_HAT = 0x10;
constexpr uint32_t HAT_CENTERED = 65535;
constexpr int AXIS_CENTER = 32768;

struct joystickCaps_t {
    char productName[32], oemDriver[260], registryKey[32];
    int buttons, maxButtons;
    int axes, maxAxes;
    uint32_t capabilities;
};

struct joystickState_t {
    int axes[6]; // X, Y, Z, R, U and V, from 0 to 65535
    uint32_t buttons;
    uint32_t hat; // hundredths of a degree, clockwise from forward
};

// The last three answer 0 or the system's error code.
int IN_JoystickCount();
unsigned IN_ProbeJoystick(int device);
unsigned IN_ReadJoystickCaps(int device, joystickCaps_t& caps);
unsigned IN_ReadJoystick(int device, joystickState_t& state);

struct midiDevice_t {
    uint16_t manufacturer, product;
    char name[32];
};

int IN_MidiDeviceCount();
midiDevice_t IN_DescribeMidiDevice(int device);
// Until the close, a thread of the system's passes each message to IN_MidiMessage.
bool IN_OpenMidi(int device);
void IN_CloseMidi();

// SDL's joystick in the units of the Windows one. SDL has no MIDI.
#include "core/text.h"
#include "platform/input/backend.h"
#include "platform/linux/linux_layer.h"

#include <algorithm>
#include <iterator>

constexpr unsigned UNPLUGGED = 167; // as Windows says it
// Each button takes one bit of a 32-bit mask, and a shift by 32 or more would be undefined.
constexpr int MAX_BUTTONS = 32;

// The last one probed, which is the one that the engine goes on to read.
static SDL_Joystick* joystick;

// Also 0 when SDL's joystick subsystem cannot start.
int IN_JoystickCount()
{
    return Sys_StartSDL(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0;
}

// Only one stick is held open, so the previous one is closed first. A failure leaves none open.
unsigned IN_ProbeJoystick(int device)
{
    if (joystick)
        SDL_JoystickClose(joystick);
    joystick = SDL_JoystickOpen(device);
    return joystick ? 0 : UNPLUGGED;
}

// The device number is ignored: this describes the stick that IN_ProbeJoystick opened, so a
// successful probe must come first.
unsigned IN_ReadJoystickCaps(int, joystickCaps_t& caps)
{
    caps = {
        .buttons = SDL_JoystickNumButtons(joystick),
        .maxButtons = MAX_BUTTONS,
        .axes = SDL_JoystickNumAxes(joystick),
        .maxAxes = static_cast<int>(std::size(joystickState_t().axes)),
        .capabilities = SDL_JoystickNumHats(joystick) > 0 ? JOYSTICK_HAS_HAT : 0,
    };
    // SDL may have no name for a device.
    if (const char* name = SDL_JoystickName(joystick))
        VK_strncpyz(caps.productName, name);
    return 0;
}

// Hundredths of a degree, clockwise from up: RIGHTDOWN is at index 3, so 3 * 4500 = 13500, or 135
// degrees. The centred hat is not in the table.
static uint32_t hatAngle(Uint8 hat)
{
    constexpr Uint8 CLOCKWISE[] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                   SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
    const Uint8* step = std::ranges::find(CLOCKWISE, hat);
    return step != std::end(CLOCKWISE) ? static_cast<uint32_t>(step - CLOCKWISE) * 4500 : HAT_CENTERED;
}

unsigned IN_ReadJoystick(int, joystickState_t& state)
{
    if (!SDL_JoystickGetAttached(joystick))
        return UNPLUGGED;
    // SDL's axes are signed around 0 and are moved to lie around AXIS_CENTER. Axes that the stick
    // lacks rest at the centre.
    for (int axis = 0; axis < std::ssize(state.axes); ++axis)
        state.axes[axis] =
            AXIS_CENTER + (axis < SDL_JoystickNumAxes(joystick) ? SDL_JoystickGetAxis(joystick, axis) : 0);
    state.buttons = 0;
    // Button n sets bit n: buttons 0 and 3 held together give 1 | 8 = 9.
    for (int button = 0; button < std::min(SDL_JoystickNumButtons(joystick), MAX_BUTTONS); ++button)
        state.buttons |= static_cast<uint32_t>(SDL_JoystickGetButton(joystick, button)) << button;
    state.hat = SDL_JoystickNumHats(joystick) > 0 ? hatAngle(SDL_JoystickGetHat(joystick, 0)) : HAT_CENTERED;
    return 0;
}

int IN_MidiDeviceCount()
{
    return 0;
}

midiDevice_t IN_DescribeMidiDevice(int)
{
    return {};
}

bool IN_OpenMidi(int)
{
    return false;
}

void IN_CloseMidi() {}

// The joystick and MIDI input of the multimedia library.
#include "core/text.h"
#include "platform/input/backend.h"
#include "platform/input/input.h"
#include "platform/win32/windows_layer.h"

#include <mmsystem.h>
#include <utility>

static_assert(JOYSTICK_HAS_HAT == JOYCAPS_HASPOV && HAT_CENTERED == JOY_POVCENTERED);

static HMIDIIN midiInput;

int IN_JoystickCount()
{
    return static_cast<int>(joyGetNumDevs());
}

unsigned IN_ProbeJoystick(int device)
{
    JOYINFOEX position{sizeof(position), JOY_RETURNCENTERED};
    return joyGetPosEx(device, &position);
}

unsigned IN_ReadJoystickCaps(int device, joystickCaps_t& caps)
{
    JOYCAPSA system{};
    const MMRESULT error = joyGetDevCapsA(device, &system, sizeof(system));
    VK_strncpyz(caps.productName, VK_FieldText(system.szPname));
    VK_strncpyz(caps.oemDriver, VK_FieldText(system.szOEMVxD));
    VK_strncpyz(caps.registryKey, VK_FieldText(system.szRegKey));
    caps.buttons = static_cast<int>(system.wNumButtons);
    caps.maxButtons = static_cast<int>(system.wMaxButtons);
    caps.axes = static_cast<int>(system.wNumAxes);
    caps.maxAxes = static_cast<int>(system.wMaxAxes);
    caps.capabilities = system.wCaps;
    return error;
}

unsigned IN_ReadJoystick(int device, joystickState_t& state)
{
    JOYINFOEX at{sizeof(at), JOY_RETURNALL};
    const MMRESULT error = joyGetPosEx(device, &at);
    state = {{LOWORD(at.dwXpos), LOWORD(at.dwYpos), LOWORD(at.dwZpos), LOWORD(at.dwRpos), LOWORD(at.dwUpos),
              LOWORD(at.dwVpos)},
             at.dwButtons,
             at.dwPOV};
    return error;
}

int IN_MidiDeviceCount()
{
    return static_cast<int>(midiInGetNumDevs());
}

midiDevice_t IN_DescribeMidiDevice(int device)
{
    MIDIINCAPSA system{};
    midiInGetDevCapsA(device, &system, sizeof(system));
    midiDevice_t description{system.wMid, system.wPid};
    VK_strncpyz(description.name, VK_FieldText(system.szPname));
    return description;
}

static void CALLBACK IN_MidiInputCallback(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR shortMessage, DWORD_PTR)
{
    if (message == MIM_DATA)
        IN_MidiMessage(static_cast<uint32_t>(shortMessage));
}

bool IN_OpenMidi(int device)
{
    const auto callback = reinterpret_cast<DWORD_PTR>(IN_MidiInputCallback);
    if (midiInOpen(&midiInput, device, callback, 0, CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return false;
    midiInStart(midiInput);
    return true;
}

void IN_CloseMidi()
{
    midiInClose(std::exchange(midiInput, nullptr));
}

// The mouse as a buffered DirectInput device. The library is loaded on first use and stays.
#define DIRECTINPUT_VERSION 0x0300

#include "core/print.h"
#include "platform/events.h"
#include "platform/input/backend.h"
#include "platform/input/input.h"
#include "platform/services/module_library.h"
#include "platform/win32/windows_layer.h"

#include <dinput.h>
#include <iterator>
#include <utility>

// How many events the device holds between two reads; those beyond that are lost.
constexpr DWORD BUFFERED_ENTRIES = 16;

// All null at start. Opening fills in what is missing, and closing clears the object and the
// device but keeps the library.
static struct {
    HMODULE library;
    IDirectInputA* object;
    IDirectInputDeviceA* device;
} directInput;

// The standard mouse format, spelled out because the library that exports it is not linked.
static HRESULT setDataFormat()
{
    constexpr DWORD AXIS = DIDFT_AXIS | DIDFT_ANYINSTANCE;
    constexpr DWORD BUTTON = DIDFT_BUTTON | DIDFT_ANYINSTANCE;
    // The offsets are those of DIMOUSESTATE, so the device state can be read into that struct and
    // a buffered entry can be recognized by its dwOfs. The optional objects let a mouse without a
    // wheel or further buttons pass.
    static DIOBJECTDATAFORMAT objects[] = {
        {&GUID_XAxis, DIMOFS_X, AXIS},
        {&GUID_YAxis, DIMOFS_Y, AXIS},
        {&GUID_ZAxis, DIMOFS_Z, AXIS | DIDFT_OPTIONAL},
        {nullptr, DIMOFS_BUTTON0, BUTTON},
        {nullptr, DIMOFS_BUTTON1, BUTTON},
        {nullptr, DIMOFS_BUTTON2, BUTTON | DIDFT_OPTIONAL},
        {nullptr, DIMOFS_BUTTON3, BUTTON | DIDFT_OPTIONAL},
    };
    // With DIDF_RELAXIS the axes report the motion since the previous read, not a position.
    static const DIDATAFORMAT format{sizeof(format),       sizeof(objects[0]), DIDF_RELAXIS,
                                     sizeof(DIMOUSESTATE), std::size(objects), objects};
    return directInput.device->SetDataFormat(&format);
}

static HRESULT setCooperativeLevel()
{
    // At the foreground level the device is lost whenever the game window stops being the
    // foreground window, and must then be acquired again.
    return directInput.device->SetCooperativeLevel(Sys_GameWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND);
}

static HRESULT setBufferSize()
{
    const DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, BUFFERED_ENTRIES};
    return directInput.device->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
}

// Does the steps that are still to do; answers what went wrong, or null.
static const char* openDevice()
{
    // These are references, so whatever is created is stored in directInput and a later call skips
    // that step.
    auto& [library, object, device] = directInput;
    if (!library)
        library = LoadLibraryA("dinput.dll");
    if (!library)
        return "Couldn't load dinput.dll\n";
    const auto create =
        reinterpret_cast<decltype(&DirectInputCreateA)>(Sys_LibraryFunction(library, "DirectInputCreateA"));
    if (!create)
        return "Couldn't get DI proc addr\n";
    if (!object && FAILED(create(Sys_Instance(), DIRECTINPUT_VERSION, &object, nullptr)))
        return "iDirectInputCreate failed\n";
    if (!device && FAILED(object->CreateDevice(GUID_SysMouse, &device, nullptr)))
        return "Couldn't open DI mouse device\n";
    // This and the next two steps run on each call. They come before the device is acquired,
    // because DirectInput refuses such changes on an acquired device.
    if (FAILED(setDataFormat()))
        return "Couldn't set DI mouse format\n";
    if (FAILED(setCooperativeLevel()))
        return "Couldn't set DI coop level\n";
    if (FAILED(setBufferSize()))
        return "Couldn't set DI buffersize\n";
    return nullptr;
}

bool IN_OpenDirectInputMouse()
{
    Com_Print("Initializing DirectInput...\n");
    if (const char* failure = openDevice()) {
        Com_Print("%s", failure);
        // Releases what the failed attempt did create, so that the next one starts afresh.
        IN_CloseDirectInputMouse();
        return false;
    }
    // The first read acquires the device, and the second drops the motion gathered so far.
    IN_ReadDirectInputMouse();
    IN_ReadDirectInputMouse();
    Com_Print("DirectInput initialized.\n");
    return true;
}

void IN_CloseDirectInputMouse()
{
    // The device goes before the object that created it. Each pointer is cleared, so a second
    // close does nothing.
    if (directInput.device)
        std::exchange(directInput.device, nullptr)->Release();
    if (directInput.object)
        std::exchange(directInput.object, nullptr)->Release();
}

// Needs an open device: unlike closing, neither this nor its counterpart tests the pointer.
bool IN_AcquireDirectInputMouse()
{
    return SUCCEEDED(directInput.device->Acquire());
}

void IN_UnacquireDirectInputMouse()
{
    directInput.device->Unacquire();
}

static void queueEntry(const DIDEVICEOBJECTDATA& entry)
{
    constexpr DWORD BUTTON_DOWN = 0x80;
    const int32_t time = Sys_StampTime(entry.dwTimeStamp);
    const auto offset = static_cast<int>(entry.dwOfs);
    // Entries for the X and Y axes fall through, as motion is read from the device state. The
    // wheel's amount is signed but stored unsigned: 0xFFFFFF88 becomes -120, a turn the other way.
    if (offset >= DIMOFS_BUTTON0 && offset <= DIMOFS_BUTTON3)
        IN_QueDeviceButton(time, offset - DIMOFS_BUTTON0, (entry.dwData & BUTTON_DOWN) != 0);
    else if (offset == DIMOFS_Z && entry.dwData != 0)
        IN_WheelClick(time, static_cast<int32_t>(entry.dwData) > 0);
}

// Empties the event buffer into the queue first, then returns the motion since the last read.
screenPoint_t IN_ReadDirectInputMouse()
{
    for (;;) {
        DIDEVICEOBJECTDATA entry;
        // Asks for one entry. The call writes back how many it delivered, so 0 means that the
        // buffer is empty.
        DWORD count = 1;
        const HRESULT result = directInput.device->GetDeviceData(sizeof(entry), &entry, &count, 0);
        // This read only gets the device back and reports no motion; a later one delivers data
        // again.
        if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
            setCooperativeLevel(); // the window may be a new one
            directInput.device->Acquire();
            return {};
        }
        // Another failure ends only the loop over the events, and the motion is still read.
        if (FAILED(result) || count == 0)
            break;
        queueEntry(entry);
    }

    DIMOUSESTATE state;
    if (FAILED(directInput.device->GetDeviceState(sizeof(state), &state)))
        return {};
    return {state.lX, state.lY};
}

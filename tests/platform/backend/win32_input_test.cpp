// Runs the DirectInput mouse code and the window procedure without a real device. The library
// look-up defined here returns a creator that hands out a fake DirectInput object, which in turn
// hands out the fake mouse. Both fakes, the call list and the scripted answers outlive a test, so
// each test sets what it depends on. The version macro has to precede dinput.h, which picks its
// declarations by it.
#define DIRECTINPUT_VERSION 0x0300

#include "core/error.h"
#include "core/system.h"
#include "platform/input/backend.h"
#include "platform/input/input.h"
#include "platform/services/module_library.h"
#include "tests/platform/backend/win32_fakes.h"

#include <dinput.h>

namespace {

struct fakeMouse_t : fakeObject_t<IDirectInputDeviceA> {
    std::deque<DIDEVICEOBJECTDATA> entries;
    DIMOUSESTATE state{};

    // Delivers one entry a call, whatever number was asked for, and a count of 0 once the queue is
    // empty. The entry is taken before the scripted answer is looked up, so a call that fails uses
    // one up too.
    STDMETHODIMP GetDeviceData(DWORD, DIDEVICEOBJECTDATA* entry, DWORD* count, DWORD) override
    {
        *count = entries.empty() ? 0 : 1;
        if (*count) {
            *entry = entries.front();
            entries.pop_front();
        }
        return call("GetDeviceData");
    }
    // Reading resets the state to zero, so each movement is reported once, as with a device that
    // gives relative motion.
    STDMETHODIMP GetDeviceState(DWORD, void* dest) override
    {
        *static_cast<DIMOUSESTATE*>(dest) = std::exchange(state, {});
        return call("GetDeviceState");
    }
    FAKE_METHOD(GetCapabilities, DIDEVCAPS*)
    FAKE_METHOD(EnumObjects, LPDIENUMDEVICEOBJECTSCALLBACKA, void*, DWORD)
    FAKE_METHOD(GetProperty, REFGUID, DIPROPHEADER*)
    FAKE_METHOD(SetProperty, REFGUID, const DIPROPHEADER*)
    FAKE_METHOD(Acquire)
    FAKE_METHOD(Unacquire)
    FAKE_METHOD(SetDataFormat, const DIDATAFORMAT*)
    FAKE_METHOD(SetEventNotification, HANDLE)
    FAKE_METHOD(SetCooperativeLevel, HWND, DWORD)
    FAKE_METHOD(GetObjectInfo, DIDEVICEOBJECTINSTANCEA*, DWORD, DWORD)
    FAKE_METHOD(GetDeviceInfo, DIDEVICEINSTANCEA*)
    FAKE_METHOD(RunControlPanel, HWND, DWORD)
    FAKE_METHOD(Initialize, HINSTANCE, DWORD, REFGUID)
} mouse;

// clang-format off
struct fakeDirectInput_t : fakeObject_t<IDirectInputA> {
    STDMETHODIMP CreateDevice(REFGUID, IDirectInputDeviceA** device, IUnknown*) override
    {
        // The reference is counted on the mouse, not on the DirectInput object.
        return mouse.handOut("CreateDevice", device);
    }

    FAKE_METHOD(EnumDevices, DWORD, LPDIENUMDEVICESCALLBACKA, void*, DWORD)
    FAKE_METHOD(GetDeviceStatus, REFGUID)
    FAKE_METHOD(RunControlPanel, HWND, DWORD)
    FAKE_METHOD(Initialize, HINSTANCE, DWORD)
} directInput;
// clang-format on

} // namespace

// The caller reaches this through a cast function pointer, so the signature and calling convention
// have to match DirectInputCreateA exactly.
static HRESULT WINAPI createDirectInput(HINSTANCE, DWORD, IDirectInputA** object, IUnknown*)
{
    return directInput.handOut("DirectInputCreateA", object);
}

// In place of the real look-up, which is how the fake gets in.
libraryFunction_t Sys_LibraryFunction(void*, const char*)
{
    return SUCCEEDED(call("GetProcAddress")) ? reinterpret_cast<libraryFunction_t>(createDirectInput) : nullptr;
}

bool Sys_FreeLibrary(void*)
{
    return true;
}

TEST(DirectInput, NamesTheStepThatFailsAndKeepsNothing)
{
    startPlatform();
    const std::pair<const char*, const char*> cases[] = {
        {"GetProcAddress", "Couldn't get DI proc addr\n"},       {"DirectInputCreateA", "iDirectInputCreate failed\n"},
        {"CreateDevice", "Couldn't open DI mouse device\n"},     {"SetDataFormat", "Couldn't set DI mouse format\n"},
        {"SetCooperativeLevel", "Couldn't set DI coop level\n"}, {"SetProperty", "Couldn't set DI buffersize\n"},
    };
    for (const auto& [step, printed] : cases) {
        // Assigning the whole map drops what the previous round left, so exactly one step fails in
        // each round.
        answers = {{step, {E_FAIL}}};
        EXPECT_THAT(printsOf([] { EXPECT_FALSE(IN_OpenDirectInputMouse()); }), HasSubstr(printed));
        // A failure at SetDataFormat, for example, comes after both objects were handed out, so
        // both have to be released for the sum to be 0.
        EXPECT_EQ(mouse.references + directInput.references, 0) << step;
    }
}

TEST(DirectInput, ReadsButtonsAndWheelFromTheBufferAndRecoversLostInput)
{
    startPlatform();
    ASSERT_TRUE(IN_OpenDirectInputMouse());
    // A button is down when the high bit of its byte is set: 0x80 presses button 3, and 0x7F
    // counts as a release of button 0. A wheel entry of -120 gives a press and a release, one of 0
    // gives nothing. The X entry adds no movement, since the result equals the state set below.
    mouse.entries = {{DIMOFS_X, 5},
                     {DIMOFS_BUTTON3, 0x80},
                     {DIMOFS_Z, static_cast<DWORD>(-120)},
                     {DIMOFS_Z, 0},
                     {DIMOFS_BUTTON0, 0x7F}};
    mouse.state = {5, -6};
    EXPECT_EQ(IN_ReadDirectInputMouse(), (screenPoint_t{5, -6}));
    EXPECT_THAT(takeEvents(), ElementsAre("+181", "+183", "-183", "-178"));

    calls.clear();
    mouse.state = {1, 1};
    answers = {{"GetDeviceData", {DIERR_INPUTLOST}}};
    // The waiting movement of {1, 1} is not returned. The call list shows that the device state is
    // never asked for after the loss; the device is only set up and acquired again.
    EXPECT_EQ(IN_ReadDirectInputMouse(), screenPoint_t{});
    EXPECT_THAT(calls, ElementsAre("GetDeviceData", "SetCooperativeLevel", "Acquire"));
}

TEST(WindowProcedure, DecodesKeysButtonsAndWheels)
{
    startPlatform("+set in_mouse -1");
    Sys_MainWindowProc(nullptr, WM_CREATE, 0, 0);
    // In a key message, bits 16 to 23 of lParam hold the scan code, bit 24 marks an extended key
    // and bit 31 a release. Scan code 0x48 is therefore key 132 with bit 24 and the keypad's 161
    // without it. The wheel counts in notches of 120: 240 gives two pairs of events and -119 none.
    // WM_MOUSEWHEEL carries the distance in the high word, the registered message in the whole
    // wParam.
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        eventTexts_t events;
    } cases[] = {
        {WM_KEYDOWN, VK_UP, 0x0148'0001, {"+132"}},
        {WM_SYSKEYUP, VK_UP, 0xC048'0001, {"-161"}},
        {WM_KEYDOWN, VK_SNAPSHOT, 0x0137'0001, {"+0"}},
        {WM_CHAR, 0xE9, 0, {"char 233"}},
        {WM_MOUSEMOVE, MK_MBUTTON | MK_SHIFT, 0, {"+180"}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0, {"+184", "-184", "+184", "-184"}},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -119), 0, {}},
        {RegisterWindowMessageA("MSWHEEL_ROLLMSG"), static_cast<WPARAM>(-120), 0, {"+183", "-183"}},
    };
    for (const auto& [message, wParam, lParam, events] : cases) {
        Sys_MainWindowProc(nullptr, message, wParam, lParam);
        EXPECT_EQ(takeEvents(), events) << std::hex << message;
    }
}

TEST(WindowProcedure, LeavesAnErrorForThePumpToThrow)
{
    startPlatform();
    // A C++ exception must not pass through the system code that calls a window procedure. The
    // error raised on losing the focus is therefore kept until Sys_NextEvent throws it, and it is
    // thrown once: the second call finds nothing left.
    neighbours.onKeysReleased = [] { Com_RaiseError(ERRLVL_DROP, "the menu failed"); };
    EXPECT_NO_THROW(Sys_MainWindowProc(nullptr, WM_KILLFOCUS, 0, 0));
    EXPECT_THROW(Sys_NextEvent(), comError_t);
    EXPECT_NO_THROW(Sys_NextEvent());
}

// The mouse as the cursor and as raw input.
#include "client/key_codes.h"
#include "core/print.h"
#include "platform/events.h"
#include "platform/input/backend.h"
#include "platform/input/input.h"
#include "platform/win32/windows_layer.h"

// Where IN_MoveCursor last put the cursor; IN_CursorPosition falls back on it.
static screenPoint_t lastPlace;

screenRect_t IN_GameWindowRect()
{
    RECT rect{};
    GetWindowRect(Sys_GameWindow(), &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

screenPoint_t IN_ScreenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

screenPoint_t IN_CursorPosition()
{
    // The call fails while the desktop is locked; the cursor then counts as not having moved.
    POINT position;
    return GetCursorPos(&position) ? screenPoint_t{position.x, position.y} : lastPlace;
}

void IN_MoveCursor(screenPoint_t position)
{
    lastPlace = position;
    SetCursorPos(position.x, position.y);
}

void IN_ConfineCursor(const screenRect_t& area)
{
    const RECT rect{area.left, area.top, area.right, area.bottom};
    SetCapture(Sys_GameWindow());
    ClipCursor(&rect);
    // ShowCursor changes a counter, and the cursor is visible while that is 0 or more, so one call
    // may not be enough: from 1 it takes two, to 0 and then to -1.
    while (ShowCursor(FALSE) >= 0) {
    }
}

void IN_FreeCursor()
{
    ClipCursor(nullptr);
    ReleaseCapture();
    // Raises the same counter until it is back at 0 or above.
    while (ShowCursor(TRUE) < 0) {
    }
}

static bool registerRawMouse(DWORD flags)
{
    constexpr USHORT GENERIC_DESKTOP_PAGE = 1;
    constexpr USHORT MOUSE_USAGE = 2;
    // With no target window, raw input goes to the window that has the keyboard focus. Removal
    // requires a null target as well.
    const RAWINPUTDEVICE device{GENERIC_DESKTOP_PAGE, MOUSE_USAGE, flags, nullptr};
    return RegisterRawInputDevices(&device, 1, sizeof(device));
}

bool IN_RegisterRawMouse()
{
    if (!registerRawMouse(0)) {
        Com_Print("Raw input registration failed. (0x%x)\n", static_cast<unsigned>(GetLastError()));
        return false;
    }
    Com_Print("Registered for raw input.\n");
    return true;
}

void IN_UnregisterRawMouse()
{
    if (!registerRawMouse(RIDEV_REMOVE))
        Com_Print("Mouse release failed. (0x%x)\n", static_cast<unsigned>(GetLastError()));
}

void IN_ReadRawMouse(HRAWINPUT input)
{
    RAWINPUT record{};
    UINT size = sizeof(record);
    const UINT copied = GetRawInputData(input, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER));
    // The call answers -1 when it fails. Records from other devices are ignored.
    if (copied == static_cast<UINT>(-1) || record.header.dwType != RIM_TYPEMOUSE)
        return;

    // Each button has a bit for going down and, above it, one for going up.
    unsigned flags = record.data.mouse.usButtonFlags;
    // The second button going down sets bit 2, value 4: the first pass sees 4 & 3 = 0, the second
    // sees 4 >> 2 = 1 and queues KEY_MOUSE2 as down. Its release is 8, which becomes 2 and queues
    // it as up. The five passes use bits 0 to 9, so the wheel flags above them are not read.
    for (int key = KEY_MOUSE1; key <= KEY_MOUSE5; ++key, flags >>= 2) {
        if (flags & 3)
            Sys_QueKey(key, flags & 1);
    }
    IN_QueMouseMotion(0, {record.data.mouse.lLastX, record.data.mouse.lLastY});
}

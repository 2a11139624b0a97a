// Keeping the task-switch keys for the game. The system runs the hook on the main thread, inside the pump.
#include "client/key_codes.h"
#include "core/cvar.h"
#include "core/text.h"
#include "platform/events.h"
#include "platform/input/backend.h"
#include "platform/win32/windows_layer.h"

#include <utility>

constexpr int ALT_TAB_HOT_KEY = 0;

static HHOOK keyHook;
static bool altTabBlocked;

static int swallowedKey(DWORD virtualKey)
{
    switch (virtualKey) {
    case VK_TAB: return KEY_TAB;
    case VK_ESCAPE: return KEY_ESCAPE;
    case VK_LWIN:
    case VK_RWIN: return KEY_WIN;
    case VK_LMENU: return KEY_ALT;
    default: return 0;
    }
}

static LRESULT CALLBACK Sys_KeyboardHookProc(int code, WPARAM message, LPARAM record)
{
    const int key = code == HC_ACTION ? swallowedKey(reinterpret_cast<const KBDLLHOOKSTRUCT*>(record)->vkCode) : 0;
    if (key == 0)
        return CallNextHookEx(keyHook, code, message, record);
    Sys_QueKey(key, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    return 1;
}

bool Sys_InstallKeyHook()
{
    if (!keyHook)
        keyHook = SetWindowsHookExA(WH_KEYBOARD_LL, Sys_KeyboardHookProc, Sys_Instance(), 0);
    return keyHook != nullptr;
}

void Sys_RemoveKeyHook()
{
    if (keyHook)
        UnhookWindowsHookEx(std::exchange(keyHook, nullptr));
}

static void setAltTabBlocked(bool blocked)
{
    if (std::exchange(altTabBlocked, blocked) == blocked)
        return;
    if (!VK_EqualNoCase(Cvar_TextOf("arch"), "winnt")) {
        // Windows 9x switches no tasks while it believes that a screen saver runs.
        BOOL before;
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, blocked, &before, 0);
    } else if (blocked) {
        RegisterHotKey(nullptr, ALT_TAB_HOT_KEY, MOD_ALT, VK_TAB);
    } else {
        UnregisterHotKey(nullptr, ALT_TAB_HOT_KEY);
    }
}

void Sys_BlockAltTab()
{
    setAltTabBlocked(true);
}

void Sys_AllowAltTab()
{
    setAltTabBlocked(false);
}

// The game window's messages.
#include "platform/events.h"
#include "platform/game_window.h"
#include "platform/input/input.h"
#include "platform/win32/windows_layer.h"

#include <windowsx.h>

// How the drivers of the first wheel mice report the wheel.
static UINT oldWheelMessage;

static int keyOf(LPARAM keyData)
{
    return Sys_ScanCodeToKey(LOBYTE(HIWORD(keyData)), HIWORD(keyData) & KF_EXTENDED);
}

static uint32_t buttonBits(WPARAM keys)
{
    return (keys & MK_LBUTTON ? 1 : 0) | (keys & MK_RBUTTON ? 2 : 0) | (keys & MK_MBUTTON ? 4 : 0);
}

static void onMove(HWND window, LPARAM clientPosition)
{
    // Neither a full-screen nor a minimised window is in a place worth returning to.
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (style & (WS_POPUP | WS_MINIMIZE))
        return;
    RECT frame{0, 0, 1, 1};
    AdjustWindowRect(&frame, style, FALSE);
    Sys_GameWindowMoved({GET_X_LPARAM(clientPosition) + static_cast<int>(frame.left),
                         GET_Y_LPARAM(clientPosition) + static_cast<int>(frame.top)});
}

static void onSize(WPARAM kind)
{
    switch (kind) {
    case SIZE_MINIMIZED: Sys_GameWindowResized(WINMODE_MINIMIZED); break;
    case SIZE_MAXIMIZED: Sys_GameWindowResized(WINMODE_FULLSCREEN); break;
    case SIZE_RESTORED: Sys_GameWindowResized(WINMODE_WINDOWED); break;
    }
}

// True when the message is not to reach the system's default processing.
static bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Sys_GameWindowCreated(window);
        oldWheelMessage = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
        return false;
    case WM_DESTROY: Sys_GameWindowDestroyed(); return false;
    case WM_MOVE: onMove(window, lParam); return false;
    case WM_SIZE: onSize(wParam); return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Sys_GameWindowFocused(message == WM_SETFOCUS); return false;
    case WM_CLOSE: Sys_GameWindowCloseRequested(); return false;
    case WM_SYSCOMMAND: return (wParam & 0xFFF0) == SC_SCREENSAVE;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: Sys_QueKey(keyOf(lParam), true); return false;
    case WM_KEYUP:
    case WM_SYSKEYUP: Sys_QueKey(keyOf(lParam), false); return false;
    case WM_CHAR: Sys_QueEvent(winGlobals.messageTime, CE_CHAR, static_cast<int>(wParam), 0); return false;

    case WM_INPUT:
        if (!IN_RawMouseInUse())
            return true;
        IN_ReadRawMouse(reinterpret_cast<HRAWINPUT>(lParam));
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (IN_RawMouseInUse())
            return true;
        IN_MouseButtonEvents(buttonBits(wParam));
        return false;
    case WM_MOUSEWHEEL:
        if (IN_WheelComesByDevice() && !IN_WindowedConsoleOpen())
            return false;
        IN_WheelNotches(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return true;

    default:
        if (oldWheelMessage != 0 && message == oldWheelMessage && !IN_WheelComesByDevice())
            IN_WheelClick(winGlobals.messageTime, static_cast<int32_t>(wParam) > 0);
        return false;
    }
}

LRESULT CALLBACK Sys_MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (handleMessage(window, message, wParam, lParam))
            return 0;
    } catch (...) {
        sys_callbackError = std::current_exception();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The process, the clock and the message pump.
#include "core/system.h"
#include "core/host.h"
#include "platform/backend.h"
#include "platform/events.h"
#include "platform/win32/windows_layer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mmsystem.h>
#include <utility>

constexpr int MAX_OPEN_STREAMS = 2048;
constexpr UINT FINE_TIMER_MSEC = 1;

void Sys_PrepareProcess(HINSTANCE instance)
{
    _setmaxstdio(MAX_OPEN_STREAMS);
    winGlobals.instance = instance;
    winGlobals.windowProc = reinterpret_cast<intptr_t>(Sys_MainWindowProc);
    Sys_ClockMsec(); // the first reading is the clock's zero
    Sys_OpenConsoleWindow();
    SetErrorMode(SEM_FAILCRITICALERRORS);
}

void Sys_ExitProcess(int code)
{
    Sys_CloseConsoleWindow();
    std::fflush(nullptr);
    _exit(code);
}

std::optional<osVersion_t> Sys_ReadOSVersion()
{
    OSVERSIONINFOA version{sizeof(version)};
    if (!GetVersionExA(&version))
        return std::nullopt;
    return osVersion_t{static_cast<osFamily_t>(version.dwPlatformId), version.dwMajorVersion,
                       LOWORD(version.dwBuildNumber)};
}

bool Sys_ReadUserName(std::span<char> dest)
{
    auto size = static_cast<DWORD>(dest.size());
    return GetUserNameA(dest.data(), &size);
}

uint64_t Sys_PhysicalMemory()
{
    MEMORYSTATUSEX status{sizeof(status)};
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : UINT64_MAX;
}

std::optional<std::string> Sys_ReadClipboard()
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> text;
    const HANDLE block = GetClipboardData(CF_TEXT);
    if (const auto* chars = static_cast<const char*>(block ? GlobalLock(block) : nullptr)) {
        text.emplace(chars, strnlen(chars, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

uint32_t Sys_ReadTimer()
{
    return timeGetTime();
}

void Sys_SetFineTimer(bool fine)
{
    if (fine)
        timeBeginPeriod(FINE_TIMER_MSEC);
    else
        timeEndPeriod(FINE_TIMER_MSEC);
}

void Sys_Sleep(int msec)
{
    Sleep(msec);
}

// False for the quit message.
static bool dispatchMessage()
{
    MSG message;
    if (GetMessageA(&message, nullptr, 0, 0) <= 0)
        return false;
    winGlobals.messageTime = Sys_StampTime(message.time);
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

void Sys_PumpMessages()
{
    MSG waiting;
    while (!sys_callbackError && PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!dispatchMessage())
            Com_QuitCommand();
    }
    if (sys_callbackError)
        std::rethrow_exception(std::exchange(sys_callbackError, nullptr));
}

// Windows asks with the quit message, which the pump obeys.
bool Sys_QuitRequested()
{
    return false;
}

void Sys_AwaitDismissal()
{
    while (Sys_ConsoleExists() && dispatchMessage()) {
    }
}

// The display and the game window.
#include "core/limits.h"
#include "platform/gl/backend.h"
#include "platform/win32/windows_layer.h"

static_assert(DISPLAY_CHANGED == DISP_CHANGE_SUCCESSFUL && DISPLAY_NEEDS_RESTART == DISP_CHANGE_RESTART &&
              DISPLAY_BAD_PARAMETER == DISP_CHANGE_BADPARAM);

constexpr char WINDOW_CLASS[] = "Vorlek";

std::optional<displayMode_t> GLW_ListedDisplayMode(int index)
{
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsA(nullptr, index, &mode))
        return std::nullopt;
    return displayMode_t{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                         static_cast<int>(mode.dmBitsPerPel), static_cast<int>(mode.dmDisplayFrequency)};
}

displayMode_t GLW_CurrentDisplayMode()
{
    const HDC desktop = GetDC(GetDesktopWindow());
    displayMode_t mode{GetDeviceCaps(desktop, HORZRES), GetDeviceCaps(desktop, VERTRES),
                       GetDeviceCaps(desktop, BITSPIXEL), 0};
    ReleaseDC(GetDesktopWindow(), desktop);
    if (const auto current = GLW_ListedDisplayMode(static_cast<int>(ENUM_CURRENT_SETTINGS)))
        mode.refreshRate = current->refreshRate;
    return mode;
}

int GLW_ChangeDisplayMode(const displayMode_t& mode)
{
    DEVMODEA request{};
    request.dmSize = sizeof(request);
    request.dmFields =
        DM_PELSWIDTH | DM_PELSHEIGHT | (mode.bits ? DM_BITSPERPEL : 0) | (mode.refreshRate ? DM_DISPLAYFREQUENCY : 0);
    request.dmPelsWidth = mode.width;
    request.dmPelsHeight = mode.height;
    request.dmBitsPerPel = mode.bits;
    request.dmDisplayFrequency = mode.refreshRate;
    return ChangeDisplaySettingsA(&request, CDS_FULLSCREEN);
}

void GLW_ResetDisplayMode()
{
    ChangeDisplaySettingsA(nullptr, 0);
}

bool GLW_AskToProceed(const char* title, const char* text)
{
    return MessageBoxA(nullptr, text, title, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

bool GLW_RegisterWindowClass()
{
    const WNDCLASSA windowClass{
        .lpfnWndProc = Sys_MainWindowProc,
        .hInstance = Sys_Instance(),
        .hIcon = LoadIconA(Sys_Instance(), MAKEINTRESOURCEA(ICON_RESOURCE)),
        .hCursor = LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_GRAYTEXT),
        .lpszClassName = WINDOW_CLASS,
    };
    return RegisterClassA(&windowClass) != 0;
}

static DWORD styleFor(bool fullscreen)
{
    return WS_VISIBLE | WS_SYSMENU |
           (fullscreen ? WS_POPUP | WS_MAXIMIZE : WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

static DWORD extendedStyleFor(bool fullscreen)
{
    return fullscreen ? WS_EX_TOPMOST : 0;
}

screenPoint_t GLW_FramedSize(screenPoint_t innerSize, bool fullscreen)
{
    RECT frame{0, 0, innerSize.x, innerSize.y};
    AdjustWindowRect(&frame, styleFor(fullscreen), FALSE);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

bool GLW_MakeWindow(const windowPlacement_t& placement)
{
    const auto& [position, size, fullscreen] = placement;
    return CreateWindowExA(extendedStyleFor(fullscreen), WINDOW_CLASS, ENGINE_VERSION, styleFor(fullscreen), position.x,
                           position.y, size.x, size.y, nullptr, nullptr, Sys_Instance(), nullptr) != nullptr;
}

void GLW_PlaceWindow(const windowPlacement_t& placement)
{
    const auto& [position, size, fullscreen] = placement;
    // A new style alone does not bring a minimised window back.
    if (IsIconic(Sys_GameWindow()))
        ShowWindow(Sys_GameWindow(), SW_RESTORE);
    SetWindowLongA(Sys_GameWindow(), GWL_STYLE, static_cast<LONG>(styleFor(fullscreen)));
    SetWindowLongA(Sys_GameWindow(), GWL_EXSTYLE, static_cast<LONG>(extendedStyleFor(fullscreen)));
    SetWindowPos(Sys_GameWindow(), fullscreen ? HWND_TOPMOST : HWND_NOTOPMOST, position.x, position.y, size.x, size.y,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void GLW_ShowWindow(windowShow_t how)
{
    constexpr int COMMANDS[] = {SW_SHOW, SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(Sys_GameWindow(), COMMANDS[how]);
    if (how == SHOW_AS_IS)
        UpdateWindow(Sys_GameWindow());
}

void GLW_FocusWindow()
{
    SetForegroundWindow(Sys_GameWindow());
    SetFocus(Sys_GameWindow());
}

bool GLW_WindowHasFocus()
{
    return GetFocus() == Sys_GameWindow();
}

void GLW_DestroyWindow()
{
    DestroyWindow(Sys_GameWindow());
}

static HWND windowOrDesktop(void* window)
{
    return window ? static_cast<HWND>(window) : GetDesktopWindow();
}

void* GLW_GetDeviceContext(void* window)
{
    return GetDC(windowOrDesktop(window));
}

bool GLW_ReleaseDeviceContext(void* window, void* deviceContext)
{
    return ReleaseDC(windowOrDesktop(window), static_cast<HDC>(deviceContext)) != 0;
}

bool GLW_GetGammaRamp(void* deviceContext, gammaRamp_t& ramp)
{
    return GetDeviceGammaRamp(static_cast<HDC>(deviceContext), ramp.data());
}

bool GLW_SetGammaRamp(void* deviceContext, gammaRamp_t& ramp)
{
    return SetDeviceGammaRamp(static_cast<HDC>(deviceContext), ramp.data());
}

// The display and the game window, through SDL.
//
// Windows reports a change of focus or size within the call that makes it, and the engine relies on that. A window
// manager answers later, and through states that nobody asked for. So the engine's own changes are reported at once as
// if they had happened, and the window's real state is compared with that only after it has had time to settle.
#include "core/limits.h"
#include "platform/backend.h"
#include "platform/game_window.h"
#include "platform/gl/backend.h"
#include "platform/linux/linux_layer.h"

#include <utility>

constexpr uint32_t SETTLING_MSEC = 700;

static struct {
    SDL_Window* window; // made only when its pixel format is known
    windowPlacement_t placement;
    std::optional<SDL_DisplayMode> displayMode; // SDL sets it when the window goes full screen
    std::optional<uint32_t> unsettledSince;

    // As the engine last heard.
    bool focused;
    screenPoint_t position;
} game;

SDL_Window* Sys_GameWindow()
{
    return game.window;
}

static displayMode_t fromSDL(const SDL_DisplayMode& mode)
{
    return {mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate};
}

displayMode_t GLW_CurrentDisplayMode()
{
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    return fromSDL(mode);
}

// SDL lists the largest first.
std::optional<displayMode_t> GLW_ListedDisplayMode(int index)
{
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, SDL_GetNumDisplayModes(0) - 1 - index, &mode) != 0)
        return std::nullopt;
    return fromSDL(mode);
}

int GLW_ChangeDisplayMode(const displayMode_t& mode)
{
    const SDL_DisplayMode wanted{.w = mode.width, .h = mode.height, .refresh_rate = mode.refreshRate};
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != wanted.w || closest.h != wanted.h)
        return DISPLAY_BAD_MODE;
    game.displayMode = closest;
    return DISPLAY_CHANGED;
}

static void unsettle()
{
    game.unsettledSince = Sys_ReadTimer();
}

void GLW_ResetDisplayMode()
{
    game.displayMode.reset();
    if (game.window)
        SDL_SetWindowFullscreen(game.window, 0);
    unsettle();
}

bool GLW_AskToProceed(const char* title, const char* text)
{
    enum { CANCEL, OK };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL, "Cancel"},
        {0, OK, "OK"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, title, text, std::size(buttons), buttons, nullptr};
    int answer = CANCEL;
    return SDL_ShowMessageBox(&box, &answer) == 0 && answer == OK;
}

bool GLW_RegisterWindowClass()
{
    return true;
}

// The frame is the window manager's business.
screenPoint_t GLW_FramedSize(screenPoint_t innerSize, bool)
{
    return innerSize;
}

bool GLW_MakeWindow(const windowPlacement_t& placement)
{
    game.placement = placement;
    Sys_GameWindowCreated(&game);
    return true;
}

static void enterFullscreen()
{
    SDL_SetWindowDisplayMode(game.window, game.displayMode ? &*game.displayMode : nullptr);
    SDL_SetWindowFullscreen(game.window, SDL_WINDOW_FULLSCREEN);
}

bool Sys_OpenGameWindow()
{
    const auto& [position, size, fullscreen] = game.placement;
    game.window = SDL_CreateWindow(ENGINE_VERSION, position.x, position.y, size.x, size.y, SDL_WINDOW_OPENGL);
    if (game.window && fullscreen)
        enterFullscreen();
    unsettle();
    return game.window != nullptr;
}

void Sys_CloseGameWindow()
{
    if (game.window)
        SDL_DestroyWindow(std::exchange(game.window, nullptr));
}

void GLW_PlaceWindow(const windowPlacement_t& placement)
{
    game.placement = placement;
    if (!game.window)
        return;
    if (SDL_GetWindowFlags(game.window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(game.window);
    if (placement.fullscreen) {
        enterFullscreen();
    } else {
        SDL_SetWindowFullscreen(game.window, 0);
        SDL_SetWindowSize(game.window, placement.size.x, placement.size.y);
        SDL_SetWindowPosition(game.window, placement.position.x, placement.position.y);
    }
    unsettle();
}

static void reportFocus(bool focused)
{
    if (std::exchange(game.focused, focused) != focused)
        Sys_GameWindowFocused(focused);
}

// Placing the window has already shown it in the other ways.
void GLW_ShowWindow(windowShow_t how)
{
    if (!game.window || (how != SHOW_HIDDEN && how != SHOW_MINIMIZED))
        return;
    if (how == SHOW_HIDDEN)
        SDL_HideWindow(game.window);
    else
        SDL_MinimizeWindow(game.window);
    unsettle();
    reportFocus(false);
}

void GLW_FocusWindow()
{
    SDL_RaiseWindow(game.window);
    unsettle();
    reportFocus(true);
}

bool GLW_WindowHasFocus()
{
    return game.focused;
}

void GLW_DestroyWindow()
{
    Sys_GameWindowDestroyed();
    Sys_CloseGameWindow();
}

void Sys_WatchGameWindow()
{
    if (!game.window || !windowModeReady ||
        (game.unsettledSince && Sys_ReadTimer() - *game.unsettledSince < SETTLING_MSEC))
        return;

    // Where the window manager has put the window is not a move of the user's.
    screenPoint_t position;
    SDL_GetWindowPosition(game.window, &position.x, &position.y);
    const bool justSettled = std::exchange(game.unsettledSince, std::nullopt).has_value();
    const bool moved = std::exchange(game.position, position) != position && !justSettled;

    const Uint32 flags = SDL_GetWindowFlags(game.window);
    if (flags & SDL_WINDOW_MINIMIZED) {
        if (!winGlobals.minimized)
            Sys_GameWindowResized(WINMODE_MINIMIZED);
        return;
    }
    if (moved)
        Sys_GameWindowMoved(position);
    reportFocus(flags & SDL_WINDOW_INPUT_FOCUS);
}

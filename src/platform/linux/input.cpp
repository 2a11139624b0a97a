// SDL's keyboard and mouse, made to give the events that Windows gives.
#include "platform/input/input.h"
#include "client/key_codes.h"
#include "platform/events.h"
#include "platform/input/backend.h"
#include "platform/linux/linux_layer.h"

#include <algorithm>

// The PC keyboard's scan codes from 1 up, as SDL numbers those keys. The keypad stands for the plain navigation keys.
constexpr SDL_Scancode PLAIN_KEYS[] = {
#define KEY(name) SDL_SCANCODE_##name
    KEY(ESCAPE),
    KEY(1),
    KEY(2),
    KEY(3),
    KEY(4),
    KEY(5),
    KEY(6),
    KEY(7),
    KEY(8),
    KEY(9),
    KEY(0),
    KEY(MINUS),
    KEY(EQUALS),
    KEY(BACKSPACE),
    KEY(TAB),
    KEY(Q),
    KEY(W),
    KEY(E),
    KEY(R),
    KEY(T),
    KEY(Y),
    KEY(U),
    KEY(I),
    KEY(O),
    KEY(P),
    KEY(LEFTBRACKET),
    KEY(RIGHTBRACKET),
    KEY(RETURN),
    KEY(LCTRL),
    KEY(A),
    KEY(S),
    KEY(D),
    KEY(F),
    KEY(G),
    KEY(H),
    KEY(J),
    KEY(K),
    KEY(L),
    KEY(SEMICOLON),
    KEY(APOSTROPHE),
    KEY(GRAVE),
    KEY(LSHIFT),
    KEY(BACKSLASH),
    KEY(Z),
    KEY(X),
    KEY(C),
    KEY(V),
    KEY(B),
    KEY(N),
    KEY(M),
    KEY(COMMA),
    KEY(PERIOD),
    KEY(SLASH),
    KEY(RSHIFT),
    KEY(KP_MULTIPLY),
    KEY(LALT),
    KEY(SPACE),
    KEY(CAPSLOCK),
    KEY(F1),
    KEY(F2),
    KEY(F3),
    KEY(F4),
    KEY(F5),
    KEY(F6),
    KEY(F7),
    KEY(F8),
    KEY(F9),
    KEY(F10),
    KEY(PAUSE),
    KEY(SCROLLLOCK),
    KEY(KP_7),
    KEY(KP_8),
    KEY(KP_9),
    KEY(KP_MINUS),
    KEY(KP_4),
    KEY(KP_5),
    KEY(KP_6),
    KEY(KP_PLUS),
    KEY(KP_1),
    KEY(KP_2),
    KEY(KP_3),
    KEY(KP_0),
    KEY(KP_PERIOD),
    KEY(SYSREQ),
    KEY(UNKNOWN),
    KEY(NONUSBACKSLASH),
    KEY(F11),
    KEY(F12),
};

// Keys that Windows marks as extended. Most share a number with a plain key and differ only by
// that mark: right Ctrl is 29 like left Ctrl, and Up is 72 like keypad 8.
constexpr struct {
    SDL_Scancode key;
    int scanCode;
} EXTENDED_KEYS[] = {
    {KEY(KP_ENTER), 28},     {KEY(RCTRL), 29},  {KEY(KP_DIVIDE), 53}, {KEY(RALT), 56},
    {KEY(NUMLOCKCLEAR), 69}, {KEY(HOME), 71},   {KEY(UP), 72},        {KEY(PAGEUP), 73},
    {KEY(LEFT), 75},         {KEY(RIGHT), 77},  {KEY(END), 79},       {KEY(DOWN), 80},
    {KEY(PAGEDOWN), 81},     {KEY(INSERT), 82}, {KEY(DELETE), 83},    {KEY(APPLICATION), 93},
#undef KEY
};

// False without a window too, so the callers need no check of their own.
static bool keyboardGrabbed()
{
    return Sys_GameWindow() && SDL_GetWindowKeyboardGrab(Sys_GameWindow());
}

// Goes from SDL's code to the PC scan code, and lets Sys_ScanCodeToKey turn that into the engine's
// key. A key in neither table gives 0.
static int keyOf(SDL_Scancode key)
{
    // Outside a grab the desktop may act on this key itself, so it counts as no key.
    if (key == SDL_SCANCODE_LGUI || key == SDL_SCANCODE_RGUI)
        return keyboardGrabbed() ? KEY_WIN : 0;
    for (const auto& row : EXTENDED_KEYS) {
        if (row.key == key)
            return Sys_ScanCodeToKey(row.scanCode, true);
    }
    // The place in the table is the scan code less 1: LCTRL stands at index 28 and gives 29.
    // Adding or removing a row would shift the codes of all that follow, which is why UNKNOWN
    // fills the place of 85.
    const SDL_Scancode* plain = std::ranges::find(PLAIN_KEYS, key);
    return plain != std::end(PLAIN_KEYS) ? Sys_ScanCodeToKey(static_cast<int>(plain - PLAIN_KEYS) + 1, false) : 0;
}

// The time is the one that Sys_PumpMessages stamped before it drained the queue, so characters
// from one pump share it.
static void queueCharacter(int character)
{
    Sys_QueEvent(winGlobals.messageTime, CE_CHAR, character, 0);
}

// SDL's text input leaves these out.
static int controlCharacter(const SDL_Keysym& key)
{
    // Returns 0 for a key that makes no control character. SDL's codes for Tab and Escape are
    // their ASCII values, 9 and 27, and so can be returned as they are.
    switch (key.sym) {
    case SDLK_BACKSPACE: return '\b';
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return '\r';
    case SDLK_TAB:
    case SDLK_ESCAPE: return keyboardGrabbed() ? 0 : key.sym;
    // Ctrl with a letter gives 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3.
    default: return (key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z ? key.sym - SDLK_a + 1 : 0;
    }
}

// The key goes into the queue before its character. Only a press makes a character, and none is
// made while Alt is held.
static void onKey(const SDL_KeyboardEvent& event)
{
    const bool down = event.state == SDL_PRESSED;
    Sys_QueKey(keyOf(event.keysym.scancode), down);
    if (const int character = controlCharacter(event.keysym); character && down && !(event.keysym.mod & KMOD_ALT))
        queueCharacter(character);
}

// Of UTF-8 only the first 256 characters have a place in the engine.
static void onText(const char* text)
{
    // Steps byte by byte. A lead byte of C2 or C3 holds the top two bits of characters 128 to 255:
    // é is C3 A9, so 3 << 6 | 0x29 = 233. Continuation bytes and longer sequences match neither
    // test and are passed over.
    for (const auto* bytes = reinterpret_cast<const uint8_t*>(text); *bytes; ++bytes) {
        if (bytes[0] < 0x80)
            queueCharacter(bytes[0]);
        else if ((bytes[0] & 0xFE) == 0xC2)
            queueCharacter((bytes[0] & 0x03) << 6 | (bytes[1] & 0x3F));
    }
}

static void onButton(const SDL_MouseButtonEvent& event)
{
    // Listed in the engine's order, not SDL's: SDL numbers the middle button 2 and the right one
    // 3, but here the right one becomes KEY_MOUSE1 + 1.
    constexpr Uint8 BUTTONS[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    const Uint8* button = std::ranges::find(BUTTONS, event.button);
    if (button != std::end(BUTTONS) && inputCvars.mouse->integer != 0)
        Sys_QueKey(KEY_MOUSE1 + static_cast<int>(button - BUTTONS), event.state == SDL_PRESSED);
}

// Called by Sys_PumpMessages for each event but SDL_QUIT; types not listed are dropped.
void IN_HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(event.key); break;
    case SDL_TEXTINPUT: onText(event.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: onButton(event.button); break;
    case SDL_MOUSEWHEEL: IN_WheelNotches(event.wheel.y); break;
    case SDL_MOUSEMOTION:
        // In the other modes the same movement is collected through IN_CursorPosition, and
        // queueing it here as well would count it twice.
        if (IN_RawMouseInUse())
            IN_QueMouseMotion(0, {event.motion.xrel, event.motion.yrel});
        break;
    }
}

// The keyboard grab keeps every shortcut from the window manager, Alt+Tab among them.
bool Sys_InstallKeyHook()
{
    SDL_SetWindowKeyboardGrab(Sys_GameWindow(), SDL_TRUE);
    return true;
}

void Sys_RemoveKeyHook()
{
    // The window may be gone by the time the hook is removed.
    if (Sys_GameWindow())
        SDL_SetWindowKeyboardGrab(Sys_GameWindow(), SDL_FALSE);
}

// Nothing to do: the grab covers Alt+Tab, and Sys_PrepareProcess sets the hint that stops SDL from
// acting on it.
void Sys_BlockAltTab() {}

void Sys_AllowAltTab() {}

// SDL's relative mode serves all three ways of reading the mouse. It holds the real cursor itself, so the engine is
// shown one that rests at the origin of an empty window.
screenRect_t IN_GameWindowRect()
{
    return {};
}

screenPoint_t IN_ScreenSize()
{
    return {1, 1};
}

// SDL clears its count at each call, so this is the movement since the last one: 5 right and 2 up
// gives {5, -2}, and a second call straight after gives {0, 0}. Measured from an origin at rest,
// position and movement are the same.
screenPoint_t IN_CursorPosition()
{
    screenPoint_t motion;
    SDL_GetRelativeMouseState(&motion.x, &motion.y);
    return motion;
}

// There is no need to put the cursor back, as reading it has already returned the count to zero.
void IN_MoveCursor(screenPoint_t) {}

void IN_ConfineCursor(const screenRect_t&)
{
    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_GetRelativeMouseState(nullptr, nullptr); // what the cursor did before is no motion of the game's
}

void IN_FreeCursor()
{
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

// SDL's motion events come without registration; IN_HandleEvent queues them while IN_RawMouseInUse
// holds.
bool IN_RegisterRawMouse()
{
    return true;
}

void IN_UnregisterRawMouse() {}

bool IN_OpenDirectInputMouse()
{
    return true;
}

void IN_CloseDirectInputMouse() {}

bool IN_AcquireDirectInputMouse()
{
    return true;
}

void IN_UnacquireDirectInputMouse() {}

// Draws on the same count as IN_CursorPosition, so a movement read through one is lost to the
// other.
screenPoint_t IN_ReadDirectInputMouse()
{
    return IN_CursorPosition();
}

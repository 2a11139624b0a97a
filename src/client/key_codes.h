// Key numbers, as events, bindings and the modules use them. A printable key is its own lower-case character.
#pragma once

constexpr int MAX_KEYS = 256;

enum keyNumber_t : int {
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_BACKSPACE = 127,
    KEY_COMMAND = 128,
    KEY_CAPSLOCK = 129,
    KEY_PAUSE = 131,

    KEY_UPARROW = 132,
    KEY_DOWNARROW,
    KEY_LEFTARROW,
    KEY_RIGHTARROW,

    KEY_ALT = 136,
    KEY_CTRL,
    KEY_SHIFT,

    KEY_INS = 139,
    KEY_DEL,
    KEY_PGDN,
    KEY_PGUP,
    KEY_HOME,
    KEY_END,

    KEY_F1 = 145, // consecutive up to the next
    KEY_F12 = 156,

    KEY_KP_HOME = 160,
    KEY_KP_UPARROW,
    KEY_KP_PGUP,
    KEY_KP_LEFTARROW,
    KEY_KP_5,
    KEY_KP_RIGHTARROW,
    KEY_KP_END,
    KEY_KP_DOWNARROW,
    KEY_KP_PGDN,
    KEY_KP_ENTER,
    KEY_KP_INS,
    KEY_KP_DEL,
    KEY_KP_SLASH,
    KEY_KP_MINUS,
    KEY_KP_PLUS,
    KEY_KP_NUMLOCK,
    KEY_KP_STAR,
    KEY_KP_EQUALS,

    KEY_MOUSE1 = 178,
    KEY_MOUSE2,
    KEY_MOUSE3,
    KEY_MOUSE4,
    KEY_MOUSE5,
    KEY_MWHEELDOWN = 183,
    KEY_MWHEELUP = 184,

    KEY_JOY1 = 185, // consecutive up to the next
    KEY_JOY32 = 216,
    KEY_AUX1 = 217, // consecutive up to the next
    KEY_AUX16 = 232,

    KEY_WIN = 233,
    KEY_MENU = 234,
};

// Who takes the keys instead of the bindings; the modules read and write these bits.
enum keyCatcher_t : int { CATCH_CONSOLE = 1, CATCH_UI = 2, CATCH_CHAT = 4, CATCH_CGAME = 8 };

// Keys go by their place on the keyboard, whatever the layout; only characters follow the layout.
#include "platform/input/input.h"

#include "client/key_focus.h"
#include "core/print.h"
#include "platform/input/backend.h"

#include <iterator>

// clang-format off
constexpr uint8_t SCAN_CODE_KEYS[128] = {
    0,             KEY_ESCAPE,  '1',          '2',           '3',         '4',           '5',            '6',
    '7',           '8',         '9',          '0',           '-',         '=',           KEY_BACKSPACE,  KEY_TAB,
    'q',           'w',         'e',          'r',           't',         'y',           'u',            'i',
    'o',           'p',         '[',          ']',           KEY_ENTER,   KEY_CTRL,      'a',            's',
    'd',           'f',         'g',          'h',           'j',         'k',           'l',            ';',
    '\'',          '`',         KEY_SHIFT,    '\\',          'z',         'x',           'c',            'v',
    'b',           'n',         'm',          ',',           '.',         '/',           KEY_SHIFT,      '*',
    KEY_ALT,       KEY_SPACE,   KEY_CAPSLOCK, KEY_F1,        KEY_F1 + 1,  KEY_F1 + 2,    KEY_F1 + 3,     KEY_F1 + 4,
    KEY_F1 + 5,    KEY_F1 + 6,  KEY_F1 + 7,   KEY_F1 + 8,    KEY_F1 + 9,  KEY_PAUSE,     0,              KEY_HOME,
    KEY_UPARROW,   KEY_PGUP,    KEY_KP_MINUS, KEY_LEFTARROW, KEY_KP_5,    KEY_RIGHTARROW, KEY_KP_PLUS,   KEY_END,
    KEY_DOWNARROW, KEY_PGDN,    KEY_INS,      KEY_DEL,       0,           0,             0,              KEY_F1 + 10,
    KEY_F12,       0,           0,            0,             0,           KEY_MENU,
};
// clang-format on

// The keypad shares its scan codes with the navigation keys, which are the extended ones.
static int plainKey(int key)
{
    // The table names the navigation key, so a code without the extended flag is turned into its
    // keypad twin: scan code 71 is KEY_HOME in the table and gives KEY_KP_HOME here.
    switch (key) {
    case KEY_HOME: return KEY_KP_HOME;
    case KEY_UPARROW: return KEY_KP_UPARROW;
    case KEY_PGUP: return KEY_KP_PGUP;
    case KEY_LEFTARROW: return KEY_KP_LEFTARROW;
    case KEY_RIGHTARROW: return KEY_KP_RIGHTARROW;
    case KEY_END: return KEY_KP_END;
    case KEY_DOWNARROW: return KEY_KP_DOWNARROW;
    case KEY_PGDN: return KEY_KP_PGDN;
    case KEY_INS: return KEY_KP_INS;
    case KEY_DEL: return KEY_KP_DEL;
    default: return key;
    }
}

static int extendedKey(int key)
{
    // Here it is the other way round: the table names the main key, and the extended flag marks
    // the one on the keypad.
    switch (key) {
    case KEY_ENTER: return KEY_KP_ENTER;
    case '/': return KEY_KP_SLASH;
    case KEY_PAUSE: return KEY_KP_NUMLOCK;
    // Extended code 16, for example, would otherwise arrive as a typed 'q'.
    default: return key >= KEY_SPACE && key <= KEY_BACKSPACE ? 0 : key; // media keys reuse the letters' codes
    }
}

int Sys_ScanCodeToKey(int scanCode, bool extended)
{
    // The check must come before the table is read. Codes inside the range that have no key hold 0
    // as well, so callers see one answer for both.
    if (scanCode < 0 || scanCode >= std::ssize(SCAN_CODE_KEYS))
        return 0;
    const int key = SCAN_CODE_KEYS[scanCode];
    return extended ? extendedKey(key) : plainKey(key);
}

void Sys_UpdateKeyHook(bool allowShortcuts)
{
    // The system's keys are withheld only while there is a game window and it is active. In all
    // other cases both holds are released, whatever the setting.
    if (allowShortcuts || !winGlobals.mainWindow || !winGlobals.appActive) {
        Sys_RemoveKeyHook();
        Sys_AllowAltTab();
        return;
    }
    // A failed hook is reported but does not stop the call below, which is a separate means.
    if (!Sys_InstallKeyHook())
        Com_Print("Could not create key hook ( LowLevelKeyboard )\n");
    Sys_BlockAltTab();
}

void IN_ApplyKeyboardShortcuts()
{
    // The order gives the values of in_keyboardShortcuts, from 0 to 3. Its default, 2, is
    // IN_CONSOLE.
    enum { NEVER, ALWAYS, IN_CONSOLE, IN_WINDOW };

    switch (inputCvars.keyboardShortcuts->integer) {
    case NEVER: Sys_UpdateKeyHook(false); break;
    case ALWAYS: Sys_UpdateKeyHook(true); break;
    // This case and the next look at the state of the moment, so the function must be called again
    // after the console opens or closes, or the window mode changes, for the hook to follow.
    case IN_CONSOLE: Sys_UpdateKeyHook(Key_CatcherBits() & CATCH_CONSOLE); break;
    case IN_WINDOW: Sys_UpdateKeyHook(Cvar_IntOf("r_fullscreen") == 0); break;
    // A bad value leaves the hook as it was in this call and only puts the default back into the
    // cvar.
    default: Com_Print("Invalid in_keyboardShortcuts value\n"); Cvar_RestoreDefault("in_keyboardShortcuts");
    }
}

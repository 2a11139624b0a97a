// Which keys are held, and who gets each key and character: the console, a module, the chat field or a binding.
#include "client/input/keys.h"

#include "client/client.h"
#include "client/console/chat.h"
#include "client/console/console.h"
#include "client/console/input_line.h"
#include "client/http/download.h"
#include "client/lifecycle.h"
#include "client/modules/cgame.h"
#include "client/modules/ui.h"
#include "client/state.h"
#include "core/common.h"
#include "sound/sound.h"

#include <utility>

constexpr float CONSOLE_HEIGHT_WITH_ALT = 1;
constexpr float CONSOLE_HEIGHT_WITH_SHIFT = 0.25f;

namespace {

struct keyState_t {
    bool down;
    uint32_t repeats; // presses since it went down, the first included
};

} // namespace

static keyState_t keys[MAX_KEYS];
// A count of held keys, not a flag.
static int anyKeyDown;

bool Key_IsPressed(int key)
{
    return Key_IsValid(key) && keys[key].down;
}

bool Key_AnyPressed()
{
    return anyKeyDown > 0;
}

static bool isConsoleKey(int key)
{
    return key == '`' || key == '~';
}

static void recordKey(int key, bool down)
{
    // Stops at 0, because the real release of a key can still arrive after Key_ReleaseAll has
    // cleared the count.
    if (!down)
        anyKeyDown = std::max(anyKeyDown - 1, 0);
    else if (!keys[key].down)
        anyKeyDown++;
    // Comes last, as the count above needs the old state. A press and two repeats give 1, 2, 3,
    // and the release gives 0.
    keys[key] = {down, down ? keys[key].repeats + 1 : 0};
}

// The binding hears of it whoever has the keys, or a button pressed before the console opened would stay down.
static void handleRelease(int key, int32_t time)
{
    CL_KeyUpCommands(key, time);
    // The catcher bit can be set while no UI module is loaded, hence the second test.
    if ((cls.catcherBits & CATCH_UI) && uiModule)
        CL_CallUI(UIENTRY_KeyEvent, key, 0);
    else if (cls.catcherBits & CATCH_CGAME)
        CL_CallCGame(CGENTRY_KeyEvent, key, 0);
}

void Key_ReleaseAll()
{
    anyKeyDown = 0;
    for (int key = 0; key < MAX_KEYS; key++) {
        // Each key is cleared before its release is handled, so the handlers already see it as up.
        // Time 0 makes a button estimate how long it was held. Console keys are skipped, as their
        // releases go to nobody in CL_KeyPressEvent either.
        if (std::exchange(keys[key], {}).down && !isConsoleKey(key))
            handleRelease(key, 0);
    }
}

static void handleConsoleKey()
{
    // Alt wins over Shift when both are down.
    Con_SetHeight(keys[KEY_ALT].down     ? CONSOLE_HEIGHT_WITH_ALT
                  : keys[KEY_SHIFT].down ? CONSOLE_HEIGHT_WITH_SHIFT
                                         : con_height->value);
    Con_Toggle_f();
}

static bool interruptsPlayback(int key)
{
    // Without the catcher test, typing in the console or a menu would end the demo behind it.
    return (conn.demoPlaying || cls.state == CONN_CINEMATIC) && (key <= KEY_BACKSPACE || key == KEY_MOUSE1) &&
           !cls.catcherBits && !com_cameraMode->integer;
}

static void handleEscape()
{
    // A transfer takes Escape whatever else is open: it is aborted while connecting, and in any
    // other state the key does nothing.
    if (DL_IsActive()) {
        if (cls.state == CONN_CONNECTED)
            DL_Abort();
    } else if (cls.catcherBits & CATCH_CHAT) {
        Chat_KeyDown(KEY_ESCAPE);
    } else if (cls.catcherBits & CATCH_CGAME) {
        cls.catcherBits &= ~CATCH_CGAME;
        CL_CallCGame(CGENTRY_EventHandling, 0);
    } else if (cls.catcherBits & CATCH_UI) {
        CL_CallUI(UIENTRY_KeyEvent, KEY_ESCAPE, 1);
    } else if (cls.state == CONN_ACTIVE && !conn.demoPlaying) {
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_INGAME);
    } else {
        // Reached while a connection is loading, in demos and cinematics, and when already
        // disconnected.
        CL_DisconnectCommand();
        S_HaltAllSounds();
        CL_CallUI(UIENTRY_SetActiveMenu, MENU_MAIN);
    }
}

// The first match gets the key and nobody else does. The console stands before the menu, so it can
// be used on top of one; bindings run only when nothing catches keys.
static void handlePress(int key, int32_t time)
{
    if (cls.catcherBits & CATCH_CONSOLE)
        Con_KeyDown(key);
    else if (cls.catcherBits & CATCH_UI)
        CL_CallUI(UIENTRY_KeyEvent, key, 1);
    else if (cls.catcherBits & CATCH_CGAME)
        CL_CallCGame(CGENTRY_KeyEvent, key, 1);
    else if (cls.catcherBits & CATCH_CHAT)
        Chat_KeyDown(key);
    else if (cls.state == CONN_DISCONNECTED)
        Con_KeyDown(key);
    else
        CL_KeyDownCommands(key, time);
}

void CL_KeyPressEvent(int key, bool down, int32_t time)
{
    // A journal can hold any number, and can be replayed without a client.
    if (!Key_IsValid(key) || cls.state == CONN_UNSET)
        return;
    // Recorded before any branch, so that the held state is right whoever gets the event.
    recordKey(key, down);

    // Tests the state and not the event's key, so Alt and Enter may come in either order. The
    // repeat count of 1 keeps a held Enter from switching again and again.
    if (keys[KEY_ALT].down && keys[KEY_ENTER].repeats == 1) {
        Key_ReleaseAll();
        Cbuf_AddText("windowMode swapFullscreen\n");
    } else if (isConsoleKey(key)) {
        if (down)
            handleConsoleKey();
    } else if (!down) {
        handleRelease(key, time);
    } else if (interruptsPlayback(key)) {
        // With no catcher set and no transfer running, handleEscape goes on to disconnect, and
        // nextdemo is empty by then.
        Cvar_SetForced("nextdemo", "");
        handleEscape();
    } else if (key == KEY_ESCAPE) {
        // Ahead of handlePress, so neither the console nor a binding gets the press of Escape from
        // there.
        handleEscape();
    } else {
        handlePress(key, time);
    }
}

void CL_TypedCharEvent(int character)
{
    // Otherwise the key that opens the console would also type its own character into it.
    if (keys[int{'`'}].down || keys[int{'~'}].down)
        return;

    if (cls.catcherBits & CATCH_CONSOLE)
        Field_CharEvent(consoleField, character);
    else if (cls.catcherBits & CATCH_UI)
        CL_CallUI(UIENTRY_KeyEvent, Math_WrapAdd(character, UI_TYPED_CHAR), 1);
    else if (cls.catcherBits & CATCH_CHAT)
        Field_CharEvent(chatField, character);
    else if (cls.state == CONN_DISCONNECTED)
        Field_CharEvent(consoleField, character);
}

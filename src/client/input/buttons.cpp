/*
 * Tracks which keys hold each button and turns the time it was down into a share of the frame. A
 * press command records its key and start time, a release adds the span to heldMsec, and
 * IN_ButtonFraction uses up that sum together with the running part of a press still held. All of
 * it lives in inputState, whose frameMsecInput must be above zero before a fraction is read.
 */
#include "client/input/buttons.h"

#include "client/cvars.h"
#include "client/input/input.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"

#include <utility>

constexpr int32_t NO_HOLDER = 0;
constexpr int32_t TYPED_HOLDER = -1;

// A binding appends the key's number and the event's time to both commands.
static void IN_ButtonPress(inputButton_t& button)
{
    const int32_t key = *Cmd_Arg(1) ? VK_atoi(Cmd_Arg(1)) : TYPED_HOLDER;
    // A held key repeats its press command. Ignoring the repeats keeps one key from taking both
    // slots.
    if (std::ranges::count(button.holders, key) > 0)
        return;

    int32_t* const slot = std::ranges::find(button.holders, NO_HOLDER);
    // With both slots taken a third key is refused, and its release later finds no slot and does
    // nothing.
    if (slot == std::end(button.holders)) {
        Com_Print("Three keys down for a button!\n");
        return;
    }
    *slot = key;

    // Only the first holder starts the clock: keys pressed at 100 and 150 leave pressTime at 100.
    if (!std::exchange(button.isDown, true)) {
        button.pressTime = VK_atoi(Cmd_Arg(2));
        button.pressedSinceRead = true;
    }
}

static void IN_ButtonRelease(inputButton_t& button)
{
    if (!*Cmd_Arg(1)) { // typed, to free a button that is stuck
        std::ranges::fill(button.holders, NO_HOLDER);
        button.isDown = false;
        return;
    }

    int32_t* const slot = std::ranges::find(button.holders, VK_atoi(Cmd_Arg(1)));
    // Key releases run their commands even when the press went to the console or a menu, so a
    // release without a holder is normal.
    if (slot == std::end(button.holders))
        return;
    *slot = NO_HOLDER;
    if (button.holders[0] != NO_HOLDER || button.holders[1] != NO_HOLDER)
        return;

    button.isDown = false;
    const int32_t releaseTime = VK_atoi(Cmd_Arg(2));
    // Key_ReleaseAll passes time 0, and then half a frame is the estimate. Otherwise a press at
    // 1000 and a release at 1012 add 12.
    const int32_t held = releaseTime ? Math_WrapSub(releaseTime, button.pressTime) : inputState.frameMsecInput / 2;
    button.heldMsec = Math_WrapAdd(button.heldMsec, held);
}

float IN_ButtonFraction(buttonId_t id)
{
    inputButton_t& button = inputState.buttons[id];
    int32_t msec = std::exchange(button.heldMsec, 0);
    if (button.isDown) {
        // Down since 1010 at frame time 1016 with 16 msec frames gives 6 / 16 = 0.375. Moving
        // pressTime to 1016 keeps those 6 from being counted again. Without a press time, the
        // whole of com_frameTime is taken and the clamp limits it to 1.
        msec = button.pressTime ? Math_WrapAdd(msec, Math_WrapSub(com_frameTime, button.pressTime)) : com_frameTime;
        button.pressTime = com_frameTime;
    }
    return std::clamp(static_cast<float>(msec) / static_cast<float>(inputState.frameMsecInput), 0.0f, 1.0f);
}

static void centerView()
{
    // The delta is in 65536ths of a turn, so 16384 is 90 degrees and the aim becomes -90; the two
    // add up to a level view.
    cl.aimAngles[PITCH] = -(static_cast<float>(cl.snap.playerState.delta_angles[PITCH]) * 360 / 65536);
}

static void endMouseLook()
{
    inputState.mouseLook = false;
    if (!clientCvars.freeLook->integer)
        centerView();
}

// A handler takes no arguments, so each button has a pair of its own.
template <int Id>
static void addButtonCommands(const char* name)
{
    Cmd_AddCommand(Com_Fmt("+%s", name), [] { IN_ButtonPress(inputState.buttons[Id]); });
    Cmd_AddCommand(Com_Fmt("-%s", name), [] { IN_ButtonRelease(inputState.buttons[Id]); });
}

// Expands to one pair for each command bit, "+button0" to "+button14" and their "-" twins.
template <int... Bits>
static void addNumberedButtonCommands(std::integer_sequence<int, Bits...>)
{
    (addButtonCommands<Bits>(fixedText_t<16>(Com_Fmt("button%i", Bits)).c_str()), ...);
}

void IN_RegisterButtons()
{
    cl_nodelta = Cvar_Get("cl_nodelta", "0", 0);
    cl_debugMove = Cvar_Get("cl_debugMove", "0", 0);

    static bool registered;
    if (std::exchange(registered, true))
        return;

    Cmd_AddCommand("centerview", centerView);
    addButtonCommands<BUTTON_MOVE_UP>("moveup");
    addButtonCommands<BUTTON_MOVE_DOWN>("movedown");
    addButtonCommands<BUTTON_LEFT>("left");
    addButtonCommands<BUTTON_RIGHT>("right");
    addButtonCommands<BUTTON_FORWARD>("forward");
    addButtonCommands<BUTTON_BACK>("back");
    addButtonCommands<BUTTON_LOOK_UP>("lookup");
    addButtonCommands<BUTTON_LOOK_DOWN>("lookdown");
    addButtonCommands<BUTTON_STRAFE>("strafe");
    addButtonCommands<BUTTON_MOVE_LEFT>("moveleft");
    addButtonCommands<BUTTON_MOVE_RIGHT>("moveright");
    addButtonCommands<BUTTON_SPEED>("speed");
    // Shares button 0 with "+button0", so a key on each fills the two slots of one button.
    addButtonCommands<0>("attack");
    addNumberedButtonCommands(std::make_integer_sequence<int, BUTTON_BIT_COUNT>());
    Cmd_AddCommand("+mlook", [] { inputState.mouseLook = true; });
    Cmd_AddCommand("-mlook", endMouseLook);
}

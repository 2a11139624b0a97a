/*
 * Keeps one record of controls for each client and hands it out as the bot's input. A frame begins
 * with BotActionResetInput, the setters then change the record, and BotActionGetInput copies it
 * out. Text commands take another path: they go to the game at once and leave the record alone.
 * Both paths ask controlsOf first, so a number outside the array reaches neither a record nor the
 * game.
 */
#include "botlib/ai/actions.h"

#include "botlib/memory.h"
#include "botlib/services.h"
#include "core/text.h"

#include <cmath>

static botLasting_t<botArray_t<bot_controls_t>> allControls;

botError_t BotActionsInit()
{
    // The length of this array is the range that controlsOf accepts: with 64 clients, the numbers
    // 0 to 63.
    allControls.value = botArray_t<bot_controls_t>::onHunk(botlibGlobals.maxclients);
    return BOTERR_NONE;
}

void BotActionsShutdown()
{
    allControls.value = {};
}

static bot_controls_t* controlsOf(int client)
{
    return allControls.value.hasIndex(client) ? &allControls.value[client] : nullptr;
}

void BotActionCommand(int client, const char* command)
{
    // The record itself is not used here; looking it up only tests the client number.
    if (command && controlsOf(client))
        botImport.clientCommand(client, command);
}

void BotActionSay(int client, const char* text)
{
    // Tested before the formatting, which comes ahead of the null test in BotActionCommand.
    if (text)
        BotActionCommand(client, Com_Fmt("say %s", text));
}

void BotActionSayTeam(int client, const char* text)
{
    if (text)
        BotActionCommand(client, Com_Fmt("say_team %s", text));
}

void BotActionTell(int client, int targetClient, const char* text)
{
    // The comma belongs to the command: client 3 and the text "hi" give "tell 3, hi".
    BotActionCommand(client, Com_Fmt("tell %d, %s", targetClient, text));
}

void BotActionUseItem(int client, const char* item)
{
    BotActionCommand(client, Com_Fmt("use %s", item));
}

void BotActionDropItem(int client, const char* item)
{
    BotActionCommand(client, Com_Fmt("drop %s", item));
}

void BotActionInventoryUse(int client, const char* item)
{
    BotActionCommand(client, Com_Fmt("invuse %s", item));
}

void BotActionInventoryDrop(int client, const char* item)
{
    BotActionCommand(client, Com_Fmt("invdrop %s", item));
}

void BotActionAddFlags(int client, int flags)
{
    // Flags add up until the next reset, so pressing one twice changes nothing.
    if (bot_controls_t* controls = controlsOf(client))
        controls->actionBits |= flags;
}

// The crouch bit decides at the moment of the call. When it is set, a jump requested earlier in
// the frame is withdrawn too. Only the given bit changes, so the two kinds of jump do not affect
// each other.
static void jumpUnlessCrouched(int client, int jumpBit)
{
    if (bot_controls_t* controls = controlsOf(client)) {
        int32_t& bits = controls->actionBits;
        bits = bits & ACTBIT_CROUCH ? bits & ~jumpBit : bits | jumpBit;
    }
}

void BotActionJump(int client)
{
    jumpUnlessCrouched(client, ACTBIT_JUMP);
}

void BotActionDelayedJump(int client)
{
    jumpUnlessCrouched(client, ACTBIT_DELAYEDJUMP);
}

void BotActionSelectWeapon(int client, int weapon)
{
    if (bot_controls_t* controls = controlsOf(client))
        controls->weapon = weapon;
}

void BotActionMove(int client, const vec3f_t& direction, float speed)
{
    if (bot_controls_t* controls = controlsOf(client)) {
        controls->moveDir = direction;
        // NaN would pass through std::clamp unchanged, since its comparisons with both limits are
        // false. Negative speeds are kept, down to -BOT_FULL_SPEED.
        controls->moveSpeed = std::isnan(speed) ? 0 : std::clamp(speed, -BOT_FULL_SPEED, BOT_FULL_SPEED);
    }
}

void BotActionView(int client, const vec3f_t& angles)
{
    if (bot_controls_t* controls = controlsOf(client))
        controls->viewangles = angles;
}

// The controls are complete as soon as they are pressed.
static void BotActionEndFrame(int) {}

void BotActionGetInput(int client, float thinkSeconds, bot_controls_t* input)
{
    bot_controls_t* controls = controlsOf(client);
    // The time goes into the record first, so the copy below includes it. It is stored even when
    // input is null.
    if (controls)
        controls->thinkSeconds = thinkSeconds;
    if (input)
        *input = controls ? *controls : bot_controls_t{};
}

void BotActionResetInput(int client)
{
    // Fields not named become zero. A jump leaves the crouch bit for the next frame, where
    // jumpUnlessCrouched refuses another; the reset after that finds no jump and clears the bit. A
    // bot that asks to jump in each frame therefore jumps in frames 1, 3 and 5.
    if (bot_controls_t* controls = controlsOf(client)) {
        *controls = {.viewangles = controls->viewangles,
                     .actionBits = controls->actionBits & ACTBIT_JUMP ? ACTBIT_CROUCH : 0,
                     .weapon = controls->weapon};
    }
}

// The extern declaration in the header gives the table external linkage, which a constexpr
// variable lacks by itself. The entries must follow the order of the members in botActionTable.
constexpr botActionTable BOT_ACTION_EXPORTS = {
    .BotActionCommand = BotActionCommand,
    .BotActionSay = BotActionSay,
    .BotActionSayTeam = BotActionSayTeam,
    .BotActionAddFlags = BotActionAddFlags,
    .BotActionSetBit17 = BotActionSetBit17,
    .BotActionSetBit16 = BotActionSetBit16,
    .BotActionAttack = BotActionAttack,
    .BotActionSetBit1 = BotActionSetBit1,
    .BotActionSetBit3 = BotActionSetBit3,
    .BotActionMoveUp = BotActionMoveUp,
    .BotActionMoveDown = BotActionMoveDown,
    .BotActionMoveForward = BotActionMoveForward,
    .BotActionMoveBack = BotActionMoveBack,
    .BotActionMoveLeft = BotActionMoveLeft,
    .BotActionMoveRight = BotActionMoveRight,
    .BotActionCrouch = BotActionCrouch,
    .BotActionSelectWeapon = BotActionSelectWeapon,
    .BotActionJump = BotActionJump,
    .BotActionDelayedJump = BotActionDelayedJump,
    .BotActionMove = BotActionMove,
    .BotActionView = BotActionView,
    .BotActionEndFrame = BotActionEndFrame,
    .BotActionGetInput = BotActionGetInput,
    .BotActionResetInput = BotActionResetInput,
};

/*
 * Builds two tables that join the game module's trap numbers to functions of the bot library. One
 * covers the bots' controls, the other their movement, and both are returned by value for the
 * caller to install. No work is done on the arguments here: each entry forwards to a member of the
 * table that SV_BotLibrary gives access to.
 */
#include "server/bot_move_syscalls.h"

#include "botlib/ai/controls.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "server/bots.h"
#include "server/game_calls.h"

// The name must be a member of the library's actions table, so a misspelt one fails to compile.
#define ACTION_SLOT(name) VM_FORWARD(SV_BotLibrary().actions.name)
// Movement has no table of its own in the library: its functions are members of ai.
#define MOVE_SLOT(name) VM_FORWARD(SV_BotLibrary().ai.name)

// To add a control, pair its trap number with the member that serves it. The macro sees only the
// member's name, so a number joined to the wrong function still compiles; check both halves of a
// new line against each other.
vmSyscalls_t SV_BotActionCalls()
{
    return {
        {GTRAP_BOT_ACTION_COMMAND, ACTION_SLOT(BotActionCommand)},
        {GTRAP_BOT_ACTION_SAY, ACTION_SLOT(BotActionSay)},
        {GTRAP_BOT_ACTION_SAY_TEAM, ACTION_SLOT(BotActionSayTeam)},
        {GTRAP_BOT_ACTION_ADD_FLAGS, ACTION_SLOT(BotActionAddFlags)},
        {GTRAP_BOT_ACTION_SET_BIT17, ACTION_SLOT(BotActionSetBit17)},
        {GTRAP_BOT_ACTION_SET_BIT16, ACTION_SLOT(BotActionSetBit16)},
        {GTRAP_BOT_ACTION_ATTACK, ACTION_SLOT(BotActionAttack)},
        {GTRAP_BOT_ACTION_SET_BIT1, ACTION_SLOT(BotActionSetBit1)},
        {GTRAP_BOT_ACTION_SET_BIT3, ACTION_SLOT(BotActionSetBit3)},
        {GTRAP_BOT_ACTION_MOVE_UP, ACTION_SLOT(BotActionMoveUp)},
        {GTRAP_BOT_ACTION_MOVE_DOWN, ACTION_SLOT(BotActionMoveDown)},
        {GTRAP_BOT_ACTION_MOVE_FORWARD, ACTION_SLOT(BotActionMoveForward)},
        {GTRAP_BOT_ACTION_MOVE_BACK, ACTION_SLOT(BotActionMoveBack)},
        {GTRAP_BOT_ACTION_MOVE_LEFT, ACTION_SLOT(BotActionMoveLeft)},
        {GTRAP_BOT_ACTION_MOVE_RIGHT, ACTION_SLOT(BotActionMoveRight)},
        {GTRAP_BOT_ACTION_CROUCH, ACTION_SLOT(BotActionCrouch)},
        {GTRAP_BOT_ACTION_SELECT_WEAPON, ACTION_SLOT(BotActionSelectWeapon)},
        {GTRAP_BOT_ACTION_JUMP, ACTION_SLOT(BotActionJump)},
        {GTRAP_BOT_ACTION_DELAYED_JUMP, ACTION_SLOT(BotActionDelayedJump)},
        {GTRAP_BOT_ACTION_MOVE, ACTION_SLOT(BotActionMove)},
        {GTRAP_BOT_ACTION_VIEW, ACTION_SLOT(BotActionView)},
        {GTRAP_BOT_ACTION_END_FRAME, ACTION_SLOT(BotActionEndFrame)},
        {GTRAP_BOT_ACTION_GET_INPUT, ACTION_SLOT(BotActionGetInput)},
        {GTRAP_BOT_ACTION_RESET_INPUT, ACTION_SLOT(BotActionResetInput)},
    };
}

// Goes through MOVE_SLOT and not ACTION_SLOT, as these functions live in the library's other
// table. The entries cover the making, resetting and deleting of move states as well as the
// movement itself.
vmSyscalls_t SV_BotMoveCalls()
{
    return {
        {GTRAP_BOT_MOVE_STATE_RESET, MOVE_SLOT(BotMoveStateReset)},
        {GTRAP_BOT_MOVE_TOWARD_GOAL, MOVE_SLOT(BotMoveTowardGoal)},
        {GTRAP_BOT_MOVE_ALONG_DIRECTION, MOVE_SLOT(BotMoveAlongDirection)},
        {GTRAP_BOT_CLEAR_AVOID_REACH, MOVE_SLOT(BotClearAvoidReach)},
        {GTRAP_BOT_CLEAR_LAST_AVOID_REACH, MOVE_SLOT(BotClearLastAvoidReach)},
        {GTRAP_BOT_GROUND_AREA_OF_POINT, MOVE_SLOT(BotGroundAreaOfPoint)},
        {GTRAP_BOT_ROUTE_VIEW_TARGET, MOVE_SLOT(BotRouteViewTarget)},
        {GTRAP_BOT_FORECAST_VISIBLE_SPOT, MOVE_SLOT(BotForecastVisibleSpot)},
        {GTRAP_BOT_NEW_MOVE_STATE, MOVE_SLOT(BotNewMoveState)},
        {GTRAP_BOT_DELETE_MOVE_STATE, MOVE_SLOT(BotDeleteMoveState)},
        {GTRAP_BOT_MOVE_STATE_INIT, MOVE_SLOT(BotMoveStateInit)},
        {GTRAP_BOT_MOVE_AVOID_SPOT, MOVE_SLOT(BotMoveAvoidSpot)},
    };
}

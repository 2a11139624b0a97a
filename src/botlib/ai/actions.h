// The lowest layer of the bots' intelligence: each client's controls, and the commands that a bot sends.
// A number that names no client is ignored, as every number is while the library is not set up.
#pragma once

#include "botlib/ai/controls.h"
#include "botlib/botlib.h"

botError_t BotActionsInit();
void BotActionsShutdown();

// These enter the game module, which may do anything to the library before they return.
void BotActionCommand(int client, const char* command);
void BotActionSay(int client, const char* text);
void BotActionSayTeam(int client, const char* text);

// These are not offered to the game module.
void BotActionTell(int client, int targetClient, const char* text);
void BotActionUseItem(int client, const char* item);
void BotActionDropItem(int client, const char* item);
void BotActionInventoryUse(int client, const char* item);
void BotActionInventoryDrop(int client, const char* item);

void BotActionAddFlags(int client, int flags);

template <int Flag>
void BotActionPress(int client)
{
    BotActionAddFlags(client, Flag);
}

constexpr auto BotActionAttack = BotActionPress<ACTBIT_ATTACK>;
constexpr auto BotActionSetBit1 = BotActionPress<ACTBIT_1>;
constexpr auto BotActionSetBit3 = BotActionPress<ACTBIT_3>;
constexpr auto BotActionSetBit16 = BotActionPress<ACTBIT_16>;
constexpr auto BotActionSetBit17 = BotActionPress<ACTBIT_17>;
constexpr auto BotActionMoveUp = BotActionPress<ACTBIT_MOVEUP>;
constexpr auto BotActionMoveDown = BotActionPress<ACTBIT_MOVEDOWN>;
constexpr auto BotActionMoveForward = BotActionPress<ACTBIT_MOVEFORWARD>;
constexpr auto BotActionMoveBack = BotActionPress<ACTBIT_MOVEBACK>;
constexpr auto BotActionMoveLeft = BotActionPress<ACTBIT_MOVELEFT>;
constexpr auto BotActionMoveRight = BotActionPress<ACTBIT_MOVERIGHT>;
constexpr auto BotActionCrouch = BotActionPress<ACTBIT_CROUCH>;
constexpr auto BotActionWalk = BotActionPress<ACTBIT_WALK>;

// A bot that crouches, or jumped in the last frame, cannot jump.
void BotActionJump(int client);
void BotActionDelayedJump(int client);

void BotActionSelectWeapon(int client, int weapon);
void BotActionMove(int client, const vec3f_t& direction, float speed);
void BotActionView(int client, const vec3f_t& angles);

// Zeros for a client that does not exist.
void BotActionGetInput(int client, float thinkSeconds, bot_controls_t* input);

// Begins a frame. The view and the weapon stay.
void BotActionResetInput(int client);

extern const botActionTable BOT_ACTION_EXPORTS;

// Turns a goal into the controls of one frame. Each bot has a move state, which the game module refreshes before every
// step. A bad handle is reported and changes nothing. Once the routes are cached, nothing here allocates but a new
// state.
#pragma once

#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "botlib/botlib.h"

botError_t BotMoveSetup();
void BotMoveShutdown();

// After every map load: learns which of the map's inline models are lifts, doors and so on.
void BotSetMoverTypes();

// 0 when all are in use.
int BotNewMoveState();
void BotDeleteMoveState(int handle);

// Forgets everything, even whose state it is.
void BotMoveStateReset(int handle);
void BotMoveStateInit(int handle, const bot_movesetup_t* setup);

void BotMoveTowardGoal(bot_moveoutcome_t* outcome, int handle, const bot_goalinfo_t* goal, int travelFlags);

// False, with nothing pressed, when the move would hurt or lead nowhere.
bool BotMoveAlongDirection(int handle, const vec3f_t& direction, float speed, int moveKind);

// A link that keeps being chosen evidently does not work, and is avoided for a while. These forgive it: altogether, or
// just its last try.
void BotClearAvoidReach(int handle);
void BotClearLastAvoidReach(int handle);

// Links that lead into the sphere are not taken.
void BotMoveAvoidSpot(int handle, const vec3f_t* origin, float radius, int type);

// The point that lies so far ahead on the bot's route. A failure may leave the last point passed in the target.
bool BotRouteViewTarget(int handle, const bot_goalinfo_t* goal, int travelFlags, float lookAhead, vec3f_t* target);

// The first point of the route from which the goal can be seen.
bool BotForecastVisibleSpot(const vec3f_t& origin, int area, const bot_goalinfo_t* goal, int travelFlags,
                            vec3f_t* target);

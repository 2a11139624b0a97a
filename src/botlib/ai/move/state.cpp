// The move states, and starting and stopping the movement code.
#include "botlib/ai/move/state.h"

#include "botlib/ai/handle_table.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/movement.h"

static botLasting_t<handleTable_t<bot_movestatus_t>> states;

botError_t BotMoveSetup()
{
    BotSetMoverTypes();
    moveSettings.declare();
    return BOTERR_NONE;
}

void BotMoveShutdown()
{
    states.value.clear();
    // The settings point to library variables; dropping the pointers makes them read as their
    // defaults until the next setup.
    moveSettings = {};
}

bot_movestatus_t* BotMoveStatusOf(int handle)
{
    return states.value.find(handle);
}

int BotNewMoveState()
{
    return states.value.create();
}

void BotDeleteMoveState(int handle)
{
    states.value.destroy(handle);
}

void BotMoveStateReset(int handle)
{
    if (bot_movestatus_t* bot = BotMoveStatusOf(handle))
        *bot = {};
}

void BotMoveStateInit(int handle, const bot_movesetup_t* setup)
{
    bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (!bot || !setup)
        return;
    // Copies the game module's part alone, so what the bot remembers of its links stays as it was.
    static_cast<bot_movesetup_t&>(*bot) = *setup;
    // Flags in the mask follow the module, cleared ones included. The other flags stay, and module
    // bits outside the mask are ignored.
    bot->moveFlags = (bot->moveFlags & ~MOVEFL_FROM_MODULE) | (bot->extraMoveFlags & MOVEFL_FROM_MODULE);
}

void BotClearAvoidReach(int handle)
{
    if (bot_movestatus_t* bot = BotMoveStatusOf(handle))
        bot->avoided = {};
}

void BotClearLastAvoidReach(int handle)
{
    bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (!bot || !(bot->avoided.avoidReachUntil > 0))
        return;
    // Ends the time and takes back one count, not below 0. With no time set nothing happens, so a
    // second call in a row takes back nothing more.
    bot->avoided.avoidReachUntil = 0;
    bot->avoided.avoidReachCount = std::max(bot->avoided.avoidReachCount - 1, 0);
}

void BotMoveAvoidSpot(int handle, const vec3f_t* origin, float radius, int type)
{
    bot_movestatus_t* bot = BotMoveStatusOf(handle);
    if (!bot)
        return;
    // Clearing needs no origin. A spot without one, or beyond MAX_AVOID_SPOTS, is dropped without
    // a message.
    if (type == AVOIDSPOT_CLEAR)
        bot->avoidSpotCount = 0;
    else if (origin && bot->avoidSpotCount < MAX_AVOID_SPOTS)
        bot->avoidSpots[bot->avoidSpotCount++] = {*origin, radius, type};
}

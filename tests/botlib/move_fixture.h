// One bot with a move state, in a started library.
#pragma once

#include "botlib/ai/actions.h"
#include "botlib/ai/move/state.h"
#include "botlib/ai/movement.h"

constexpr int MOVING_CLIENT = 5;

class movingBot_t {
public:
    // On the ground and at rest. What it pressed before is forgotten.
    void standAt(const vec3f_t& origin, int moveFlags = MOVEFL_ONGROUND) const
    {
        const bot_movesetup_t setup = {.origin = origin,
                                       .entitynum = MOVING_CLIENT,
                                       .client = MOVING_CLIENT,
                                       .thinkSeconds = 0.1f,
                                       .presencetype = PRES_NORMAL,
                                       .extraMoveFlags = moveFlags};
        BotMoveStateInit(handle, &setup);
        takeControls();
    }

    bot_moveoutcome_t stepToward(const bot_goalinfo_t& goal, int travelFlags = ~0) const
    {
        bot_moveoutcome_t outcome;
        BotMoveTowardGoal(&outcome, handle, &goal, travelFlags);
        return outcome;
    }

    // The second reset removes the mark of a jump.
    static bot_controls_t takeControls()
    {
        bot_controls_t controls;
        BotActionGetInput(MOVING_CLIENT, 0, &controls);
        BotActionResetInput(MOVING_CLIENT);
        BotActionResetInput(MOVING_CLIENT);
        return controls;
    }

    const int handle = BotNewMoveState();
    bot_movestatus_t& state = *BotMoveStatusOf(handle);
};

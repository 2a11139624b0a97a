// What the movement code remembers of one bot. Times are the library's, in seconds.
#pragma once

#include "botlib/ai/move/avoidance.h"
#include "botlib/ai/move_records.h"

// Commands for the off-hand grapple. They wait for the end of the move step, because a command enters the game module,
// which could delete the state that the step is working on.
struct grappleCommands_t {
    bool release, fire; // in this order
};

// It begins with the bot as the game module last described it.
struct bot_movestatus_t : bot_movesetup_t {
    static constexpr const char* KIND = "move state";

    int moveFlags;
    int area;

    // Of the last step.
    int prevArea, prevGoalArea;
    vec3f_t prevOrigin;

    int curReach;  // the link that the bot follows, or 0
    int reachArea; // where it was chosen
    float reachDeadline;
    int jumpReach; // the same link, once the bot has taken off

    float grappleSeenTime; // when the hook last made progress
    float grapplePrevDist;
    grappleCommands_t grappleCommands;

    avoidedLink_t avoided;
    bot_avoidzone_t avoidSpots[MAX_AVOID_SPOTS];
    size_t avoidSpotCount;

    bool has(int anyOfFlags) const { return moveFlags & anyOfFlags; }
};

// Null, with a message, for a bad handle.
bot_movestatus_t* BotMoveStatusOf(int handle);

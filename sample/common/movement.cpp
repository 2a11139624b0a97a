// Walking, jumping and sliding along walls. The figures are those that the bot library plans with by default.
#include "sample/common/rules.h"

constexpr float RUN_SPEED = 320, JUMP_SPEED = 270, GRAVITY = 800;
constexpr float GROUND_GRIP = 10, AIR_GRIP = 1; // the share of the way to the wished velocity, in a second
constexpr float STEP_HEIGHT = 18;
constexpr float GROUND_REACH = 0.25f;
constexpr float STEEPEST_GROUND = 0.7f; // its normal's z
constexpr int MAX_STEP_MSEC = 25, MAX_COMMAND_MSEC = 500;

namespace {

struct body_t {
    vec3f_t origin, velocity;
    int slot;
    int32_t mask;

    moduleTrace_t trace(const vec3f_t& move) const { return tracePlayer(slot, origin, origin + move, mask); }
};

} // namespace

static bool isGround(const moduleTrace_t& trace)
{
    return trace.fraction < 1 && trace.normal.z >= STEEPEST_GROUND;
}

// Returns whether anything was in the way.
static bool slide(body_t& body, float seconds)
{
    constexpr int MAX_BUMPS = 4;
    constexpr float REBOUND = 1.001f; // so that rounding does not lead back into the surface
    for (int bump = 0; bump < MAX_BUMPS; bump++) {
        const moduleTrace_t trace = body.trace(body.velocity * seconds);
        body.origin = trace.endPos;
        if (trace.fraction == 1)
            return bump > 0;
        seconds *= 1 - trace.fraction;
        body.velocity -= trace.normal * (dot(body.velocity, trace.normal) * REBOUND);
    }
    return true;
}

static void slideOrClimb(body_t& body, float seconds)
{
    body_t raised = body;
    const vec3f_t start = body.origin;
    if (!slide(body, seconds) || raised.velocity.z > 0)
        return;

    raised.origin = raised.trace({0, 0, STEP_HEIGHT}).endPos;
    slide(raised, seconds);
    const moduleTrace_t landing = raised.trace({0, 0, -STEP_HEIGHT});
    if (isGround(landing) && length(flat(landing.endPos - start)) > length(flat(body.origin - start))) {
        body.origin = landing.endPos;
        body.velocity = flat(raised.velocity);
    }
}

static vec3f_t wishedVelocity(float yaw, const inputCmd_t& command)
{
    const axes_t axes = axesOf(0, yaw);
    const vec3f_t wish = (axes.forward * command.moveForward - axes.left * command.moveRight) * (1.0f / INT8_MAX);
    return (dot(wish, wish) > 1 ? unit(wish) : wish) * RUN_SPEED;
}

static void advance(netPlayerState_t& player, const inputCmd_t& command, float seconds)
{
    // Two players who have come to stand in one place may walk apart.
    body_t body = {player.origin, player.velocity, player.clientNum, MASK_WALLS | CONTENTS_BODY};
    if (body.trace({}).startSolid)
        body.mask = MASK_WALLS;

    // Within reach of the ground a player stands on it, so that wherever a fall ended it rests at one height.
    const moduleTrace_t below = body.trace({0, 0, -GROUND_REACH});
    bool onGround = body.velocity.z < JUMP_SPEED / 2 && isGround(below);
    if (onGround)
        body.origin = below.endPos;
    const vec3f_t change = wishedVelocity(player.viewangles.y, command) - flat(body.velocity);
    body.velocity += change * (seconds * (onGround ? GROUND_GRIP : AIR_GRIP));
    body.velocity.z = onGround ? 0 : body.velocity.z - GRAVITY * seconds;
    if (dot(body.velocity, body.velocity) < 1)
        body.velocity = {};

    int32_t& jumpHeld = player.PS_STATS[STAT_JUMP_HELD];
    if (command.moveUp <= 0) {
        jumpHeld = false;
    } else if (onGround && !jumpHeld) {
        jumpHeld = true;
        onGround = false;
        body.velocity.z = JUMP_SPEED;
        player.PS_STATS[STAT_JUMPS] = (player.PS_STATS[STAT_JUMPS] + 1) & UINT8_MAX;
    }

    slideOrClimb(body, seconds);
    player.origin = body.origin;
    player.velocity = body.velocity;
    player.groundEntityNum = onGround ? ENTITYNUM_WORLD : ENTITYNUM_NONE;
}

static void look(netPlayerState_t& player, const inputCmd_t& command)
{
    const auto angle = [&](int axis) {
        return toDegrees(static_cast<int16_t>(command.angleShorts[axis]) + player.delta_angles[axis]);
    };
    const float pitch = clamp(angle(0), -85.0f, 85.0f);
    if (pitch != angle(0))
        player.delta_angles[0] = (toShorts(pitch) - static_cast<int16_t>(command.angleShorts[0])) & UINT16_MAX;
    player.viewangles = {pitch, angle(1), 0};
}

void movePlayer(netPlayerState_t& player, const inputCmd_t& command)
{
    if (command.cmdTime <= player.commandTime)
        return;
    look(player, command);
    for (int left = clamp(command.cmdTime - player.commandTime, 0, MAX_COMMAND_MSEC); left > 0; left -= MAX_STEP_MSEC)
        advance(player, command, static_cast<float>(clamp(left, 0, MAX_STEP_MSEC)) / 1000);
    player.commandTime = command.cmdTime;
}

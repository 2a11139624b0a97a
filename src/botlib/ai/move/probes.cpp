/*
 * Sends boxes through the map to find entities below or ahead, gaps in the floor and barriers to
 * jump on, and computes without any trace how to steer a fall and where two lines cross. Nothing
 * is kept between calls. Obstacles are written into the caller's outcome, while a barrier jump
 * acts at once, with commands for the client and a flag on the bot.
 */
#include "botlib/ai/move/probes.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/map.h"
#include "botlib/aas/sampling.h"
#include "botlib/ai/actions.h"
#include "botlib/ai/move/settings.h"

constexpr float TOUCH_DISTANCE = 3;

static std::optional<int> entityHit(const bsp_traceresult_t& trace)
{
    if (trace.startSolid || trace.entity == ENTITYNUM_WORLD || trace.entity == ENTITYNUM_NONE)
        return std::nullopt;
    return trace.entity;
}

std::optional<int> BotEntityBelow(const vec3f_t& origin, int presenceType, int passEntity)
{
    return entityHit(AAS_BspTrace(origin, AAS_PresenceTypeBoundingBox(presenceType),
                                  AAS_Raised(origin, -TOUCH_DISTANCE), passEntity, AAS_MASK_PLAYER_SOLID));
}

static std::optional<int> entityAhead(const bot_movestatus_t& bot, const vec3f_t& direction)
{
    constexpr float MAX_LEVEL_SLOPE = 0.7f;
    constexpr float HEADROOM = 10;

    // What can be stepped on, or barely brushes the head, is no obstacle.
    bounds_t box = AAS_PresenceTypeBoundingBox(bot.presencetype);
    // A steeper direction keeps the full box, because then what lies over the head or under the
    // feet is in the way.
    if (std::abs(direction.z) < MAX_LEVEL_SLOPE) {
        box.mins.z += moveSettings.stepHeight.value();
        box.maxs.z -= HEADROOM;
    }
    return entityHit(AAS_BspTrace(bot.origin, box, bot.origin + direction * TOUCH_DISTANCE, bot.entitynum,
                                  AAS_MASK_PLAYER_SOLID | CONTENTS_BODY));
}

void BotCheckObstacle(const bot_movestatus_t& bot, const vec3f_t& direction, obstacleCheck_t check,
                      bot_moveoutcome_t& outcome)
{
    std::optional<int> obstacle = entityAhead(bot, direction);
    // What is below matters when nothing is ahead and the area has no reachability, so an entity
    // ahead is the one reported.
    if (!obstacle && check == CHECK_AHEAD_AND_BELOW && AAS_AreaReachability(bot.area) == 0) {
        obstacle = BotEntityBelow(bot.origin, bot.presencetype, bot.entitynum);
        if (obstacle)
            outcome.flags |= MOVERES_ONOBSTACLE;
    }
    if (obstacle) {
        outcome.blocked = true;
        outcome.blockentity = *obstacle;
    }
}

float BotGapAhead(const vec3f_t& origin, const vec3f_t& levelDirection, int passEntity)
{
    constexpr float FIRST_FLOOR_DEPTH = 60;
    constexpr float STRIDE = 8, RANGE = 100;
    constexpr float PROBE_RISE = 24;   // above the last floor
    constexpr float PROBE_LENGTH = 48; // and a barrier's height
    constexpr float STEP_MARGIN = 8;
    constexpr float WATER_DEPTH = 20;

    const auto drop = [&](const vec3f_t& from, float length) {
        return AAS_TraceBoundingBox(from, AAS_Raised(from, -length), PRES_CROUCH, passEntity);
    };
    const aas_traceresult_t underfoot = drop(origin, FIRST_FLOOR_DEPTH);
    if (underfoot.fraction >= 1)
        return 1;

    float floor = underfoot.endPos.z + 1;
    for (float distance = STRIDE; distance <= RANGE; distance += STRIDE) {
        const vec3f_t above = AAS_Raised(AAS_Level(origin + levelDirection * distance), floor + PROBE_RISE);
        // With a barrier of 32 the probe is 80 units long and ends 56 below the last floor.
        const aas_traceresult_t probe = drop(above, moveSettings.maxBarrier.value() + PROBE_LENGTH);
        if (probe.startSolid)
            continue;
        // With a step of 18, a floor more than 26 units lower is a gap.
        if (probe.endPos.z < floor - moveSettings.stepHeight.value() - STEP_MARGIN)
            return AAS_ContentsAtPoint(AAS_Raised(probe.endPos, -WATER_DEPTH)) & CONTENTS_WATER ? 0 : distance;
        // A drop is measured from the floor before it, so a stair that falls 16 units a stride is
        // no gap, however deep it leads.
        floor = probe.endPos.z;
    }
    return 0;
}

// Moves the bot's box up, along the stride and down again.
static bool isBarrierWithin(const bot_movestatus_t& bot, const vec3f_t& stride)
{
    const auto trace = [&](const vec3f_t& from, const vec3f_t& to) {
        return AAS_TraceBoundingBox(from, to, PRES_NORMAL, bot.entitynum);
    };
    const auto staysAboveAStep = [&](const aas_traceresult_t& move) {
        return !move.startSolid && move.endPos.z - bot.origin.z >= moveSettings.stepHeight.value();
    };

    const vec3f_t top = AAS_Raised(bot.origin, moveSettings.maxBarrier.value());
    const aas_traceresult_t up = trace(bot.origin, top);
    if (!staysAboveAStep(up))
        return false;
    const aas_traceresult_t along = trace(up.endPos, top + stride);
    if (along.startSolid)
        return false;
    const aas_traceresult_t down = trace(along.endPos, {along.endPos.x, along.endPos.y, bot.origin.z});
    // A ledge 24 units high stops the box on the way down and passes with a step of 18; one of 12
    // fails, as it can simply be stepped on.
    return down.fraction < 1 && staysAboveAStep(down);
}

bool BotTryBarrierJump(bot_movestatus_t& bot, const vec3f_t& direction, float speed)
{
    const vec3f_t level = Vec3_Normalized(AAS_Level(direction));
    // Looks half as far as the bot gets in one think time: 0.1 seconds at speed 50 make 2.5 units.
    // On false, no command is given and the bot is unchanged.
    if (!isBarrierWithin(bot, level * (bot.thinkSeconds * speed * 0.5f)))
        return false;
    BotActionJump(bot.client);
    BotActionMove(bot.client, level, speed);
    bot.moveFlags |= MOVEFL_BARRIERJUMP;
    return true;
}

std::optional<steering_t> BotAirSteer(const vec3f_t& origin, const vec3f_t& velocity, const vec3f_t& landing)
{
    constexpr float STEP_SECONDS = 0.1f, STEP_SECONDS_SQUARED = 0.01f;
    constexpr int MAX_STEPS = 50;
    constexpr float FULL_PUSH_MISS = 32, SPEED_PER_UNIT = 13;

    vec3f_t point = origin;
    vec3f_t step = velocity * STEP_SECONDS;
    for (int count = 0; count < MAX_STEPS; count++) {
        // Speed gained and way covered both scale with the step time, hence its square: a gravity
        // of 800 takes 8 units off each step.
        step.z -= moveSettings.gravity.value() * STEP_SECONDS_SQUARED;
        if (step.z < 0 && point.z + step.z < landing.z) {
            // Cuts the last step at the landing height: from 10 units above it, a step of -40 is
            // taken to a quarter. The miss is thus level; one of 10 units gives a speed of 130,
            // and 416 is the most.
            const heading_t miss = BotHeading(landing - (point + step * ((landing.z - point.z) / step.z)));
            return steering_t{miss.direction, std::min(miss.distance, FULL_PUSH_MISS) * SPEED_PER_UNIT};
        }
        point += step;
    }
    return std::nullopt;
}

std::optional<vec3f_t> LineIntersect2D(const vec3f_t& a, const vec3f_t& b, const vec3f_t& c, const vec3f_t& d)
{
    const auto cross = [](const vec3f_t& u, const vec3f_t& v) { return u.x * v.y - u.y * v.x; };
    const float turn = cross(b - a, d - c);
    if (turn == 0)
        return std::nullopt;
    // The point can lie beyond the ends of both pairs. For (0, 0) to (10, 0) against (4, -5) to
    // (4, 5) the share is 40 / 100, which gives (4, 0).
    const vec3f_t point = a + (b - a) * (cross(c - a, d - c) / turn);
    return vec3f_t{std::round(point.x), std::round(point.y), 0};
}

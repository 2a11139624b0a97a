/*
 * Decides when a bot should leave a link alone. One half counts repeated choices of a single link
 * in an entry that the caller owns, so BotAvoidReachAdd has to be called for each choice before
 * BotReachIsAvoided can tell anything. The other half is pure geometry: it measures how near the
 * way to a link, and the link itself, come to each spot.
 */
#include "botlib/ai/move/avoidance.h"

#include "botlib/aas/sampling.h"
#include "botlib/aas/world.h"
#include "core/numeric.h"

constexpr int MAX_LINK_TRIES = 4;

void BotAvoidReachAdd(avoidedLink_t& entry, int link, float seconds)
{
    const float now = AAS_FrameTime();
    // Each choice of the same link renews its time. With 6 seconds, choices at 0, 4 and 9 count 1,
    // 2, 3, but one at 20 starts again at 1. A different link is ignored until the time has run
    // out.
    if (entry.avoidReach == link)
        entry = {link, now + seconds, now < entry.avoidReachUntil ? Math_WrapAdd(entry.avoidReachCount, 1) : 1};
    else if (now > entry.avoidReachUntil)
        entry = {link, now + seconds, 1};
}

bool BotReachIsAvoided(const avoidedLink_t& entry, int link)
{
    // Four choices are allowed; from the fifth the link is avoided until its time is over.
    return entry.avoidReach == link && AAS_FrameTime() <= entry.avoidReachUntil &&
           entry.avoidReachCount > MAX_LINK_TRIES;
}

static float PointSegmentDistSq(const vec3f_t& point, const vec3f_t& start, const vec3f_t& end)
{
    // The foot may lie beyond the segment, and then the nearer end counts. For a segment from 0 to
    // 10 along x and the point (13, 4, 0), the foot is at x = 13, so the end is used and the
    // result is 9 + 16 = 25.
    const vec3f_t foot = AAS_ProjectPointOnLine(point, start, end);
    for (int axis = 0; axis < 3; axis++) {
        if (foot[axis] < std::min(start[axis], end[axis]) || foot[axis] > std::max(start[axis], end[axis])) {
            const bool isBeforeStart = std::abs(foot[axis] - start[axis]) < std::abs(foot[axis] - end[axis]);
            return Vec3_LengthSquared(point - (isBeforeStart ? start : end));
        }
    }
    return Vec3_LengthSquared(point - foot);
}

// Flights and rides do not follow the line between the ends of their link.
static bool runsStraight(const aas_reachlink_t& link)
{
    constexpr int OTHERS[] = {TT_JUMP,    TT_WALKOFFLEDGE, TT_TELEPORT, TT_ELEVATOR, TT_ROCKETJUMP,
                              TT_BFGJUMP, TT_GRAPPLEHOOK,  TT_JUMPPAD,  TT_FUNCBOB};
    return std::ranges::count(OTHERS, link.type()) == 0;
}

static bool hitsSpot(const vec3f_t& origin, const aas_reachlink_t& link, const bot_avoidzone_t& spot)
{
    const auto isInsideAndNearerThan = [&](float distanceSquared, const vec3f_t& point) {
        // Being inside the radius is not enough: the way must also come nearer to the spot than
        // the point where it starts.
        return distanceSquared < spot.radius * spot.radius && distanceSquared < Vec3_LengthSquared(spot.origin - point);
    };
    const float onApproach = PointSegmentDistSq(spot.origin, origin, link.start);
    const float onLink = runsStraight(link) ? PointSegmentDistSq(spot.origin, link.start, link.end) : onApproach;
    return isInsideAndNearerThan(onApproach, origin) || isInsideAndNearerThan(onLink, link.start);
}

bool BotReachHitsAvoidSpot(const vec3f_t& origin, const aas_reachlink_t& link, std::span<const bot_avoidzone_t> spots)
{
    return std::ranges::any_of(spots, [&](const bot_avoidzone_t& spot) { return hitsSpot(origin, link, spot); });
}

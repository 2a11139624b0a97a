// What keeps a bot off a link that routing would take: having tried it too often, or a spot that the game module fears.
#pragma once

#include "botlib/aas/format.h"

// A bot keeps count of one link at a time.
struct avoidedLink_t {
    int avoidReach;
    float avoidReachUntil;
    int avoidReachCount; // choices in a row, each before the time of the last had run out
};

// Counts a choice of the link, unless another is still being counted.
void BotAvoidReachAdd(avoidedLink_t& entry, int link, float seconds);
bool BotReachIsAvoided(const avoidedLink_t& entry, int link);

constexpr size_t MAX_AVOID_SPOTS = 32;

struct bot_avoidzone_t {
    vec3f_t origin;
    float radius;
    int type; // the module's; all are avoided alike
};

// Whether the way from the origin over the link leads deeper into a spot. Leaving one is always allowed.
bool BotReachHitsAvoidSpot(const vec3f_t& origin, const aas_reachlink_t& link, std::span<const bot_avoidzone_t> spots);

// The game's side of a moving bot: a player with plain physics, and the machinery of the obstacle course. It collides
// with the map's brushes and knows nothing of the navigation world or of the library's forecast.
#pragma once

#include "botlib/ai/controls.h"
#include "botlib/ai/move_records.h"
#include "botlib/botlib.h"
#include "core/limits.h"
#include "core/vector.h"

#include <optional>

constexpr int RUNNER_CLIENT = 3;
constexpr float RUNNER_THINK_SECONDS = 0.05f;

class runner_t {
public:
    // On the course, the lift begins at its top and the bobber on its way from the start.
    runner_t(const vec3f_t& start, bool isOnCourse);

    // Once in each of the library's frames.
    void reportEntities(const botExportTable& bots) const;
    bot_movesetup_t describe() const;
    void obey(const bot_controls_t& pressed, const bot_moveoutcome_t& outcome);

    bool isInLava() const;

    vec3f_t origin;

private:
    bsp_traceresult_t sweep(const vec3f_t& from, const vec3f_t& to) const;
    bounds_t box() const;
    bool isOnGround() const { return ground != ENTITYNUM_NONE; }
    vec3f_t facing() const;
    vec3f_t wish() const;

    void useWeapon(int weapon);
    void tick();
    void runMovers();
    void touchTriggers();
    void push(const vec3f_t& wished, float rate);
    void steer();
    void swim();
    void slide();
    void slideOrStep();

    bool hasMachinery;
    vec3f_t velocity{}, view{};
    bot_controls_t controls{};
    int ground = ENTITYNUM_NONE;
    bool crouches = false, owesJump = false, leavesWater = false, hasTeleported = false, isOffhandOn = false;
    std::optional<vec3f_t> hook;
    float hookFlight = 0; // seconds until it holds
    float clock = 0;
};

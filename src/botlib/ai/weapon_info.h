// A weapon and its projectile, as the weapon file describes them and the game module receives them.
#pragma once

#include "core/vec3.h"

#include <stddef.h>
#include <stdint.h>

struct projectileinfo_t {
    char name[80], model[80];
    int32_t flags;
    float gravity;
    int32_t damage;
    float radius;
    int32_t visdamage, damagetype, healthinc;
    float push, detonation, bounce, bouncefric, bouncestop;
};
static_assert(sizeof(projectileinfo_t) == 208);

struct weaponinfo_t {
    int32_t valid, number;
    char name[80], model[80];
    int32_t level, weaponindex, flags;
    char projectile[80];
    int32_t numprojectiles;
    float hspread, vspread, speed, acceleration;
    vec3f_t recoil, offset, angleoffset;
    float extrazvelocity;
    int32_t ammoamount, ammoindex;
    float activate, reload, spinup, spindown;
    projectileinfo_t proj;
};
static_assert(sizeof(weaponinfo_t) == 552 && offsetof(weaponinfo_t, proj) == 344);

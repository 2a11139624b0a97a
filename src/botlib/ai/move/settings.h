// The library variables that movement depends on. Each is read at every use, so that a change takes effect at once.
#pragma once

#include "botlib/variables.h"
#include "core/numeric.h"

// Reads as its default while the library is not set up.
struct moveSetting_t {
    const char* name;
    const char* defaultText;
    const botVar_t* variable = nullptr;

    const char* text() const { return variable ? variable->text.c_str() : defaultText; }
    float value() const { return variable ? variable->value : BotVar_ParseNumber(defaultText); }
    int integer() const { return Math_FloatToInt(value()); }
};

struct moveSettings_t {
    moveSetting_t stepHeight = {"sv_step", "18"};
    moveSetting_t maxBarrier = {"sv_maxbarrier", "32"};
    moveSetting_t gravity = {"sv_gravity", "800"};
    moveSetting_t rocketWeapon = {"weapindex_rocketlauncher", "5"};
    moveSetting_t bfgWeapon = {"weapindex_bfg10k", "9"};
    moveSetting_t grappleWeapon = {"weapindex_grapple", "10"};
    moveSetting_t missileType = {"entitytypemissile", "3"};
    moveSetting_t offhandGrapple = {"offhandgrapple", "0"}; // worked by these two commands, not by the fire button
    moveSetting_t grappleOn = {"cmd_grappleon", "grappleon"};
    moveSetting_t grappleOff = {"cmd_grappleoff", "grappleoff"};

    void declare()
    {
        for (moveSetting_t* setting : {&stepHeight, &maxBarrier, &gravity, &rocketWeapon, &bfgWeapon, &grappleWeapon,
                                       &missileType, &offhandGrapple, &grappleOn, &grappleOff})
            setting->variable = &BotVar_Declare(setting->name, setting->defaultText);
    }
};

inline constinit moveSettings_t moveSettings;

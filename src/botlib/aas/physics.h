// How the game's players move and what each kind of travel costs, with the small formulas that follow from it.
#pragma once

#include "botlib/aas/format.h"

// Each is named like the library variable that it is read from. The rs_ costs are hundredths of a second.
struct aas_physicssettings_t {
    vec3f_t gravityDirection;
    float phys_friction, phys_stopspeed, phys_gravity, phys_waterfriction, phys_watergravity;
    float phys_maxvelocity, phys_maxwalkvelocity, phys_maxcrouchvelocity, phys_maxswimvelocity;
    float phys_walkaccelerate, phys_airaccelerate, phys_swimaccelerate;
    float phys_maxstep, phys_maxsteepness, phys_maxwaterjump, phys_maxbarrier, phys_jumpvel;
    float phys_falldelta5, phys_falldelta10;
    float rs_waterjump, rs_teleport, rs_barrierjump, rs_startcrouch, rs_startgrapple, rs_startwalkoffledge;
    float rs_startjump, rs_rocketjump, rs_bfgjump, rs_jumppad, rs_aircontrolledjumppad, rs_funcbob, rs_startelevator;
    float rs_falldamage5, rs_falldamage10;
    float rs_maxfallheight, rs_maxjumpfallheight; // units
};
inline aas_physicssettings_t aasphysics;

// At every map load.
void AAS_ReadPhysicsSettings();

float AAS_RocketJumpUpSpeed(const vec3f_t& origin);

// False, with the highest speed there is, when that is not enough.
bool AAS_JumpHorizontalSpeed(float upSpeed, const vec3f_t& start, const vec3f_t& end, float& speed);

vec3f_t AAS_JumpRunUpStart(const aas_reachlink_t& link);

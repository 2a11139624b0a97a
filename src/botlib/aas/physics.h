// How the game's players move and what each kind of travel costs, with the small formulas that follow from it.
#pragma once

#include "botlib/aas/sampling.h"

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

// Within 10 units of a floor that is not too steep.
bool AAS_StandsOnGround(const vec3f_t& origin, int presenceType, int passEntity);
bool AAS_OriginInLiquid(const vec3f_t& origin);
bool AAS_TouchingLadder(const vec3f_t& origin);

// Lowers the box by up to 100 units. False, with the origin unchanged, when it starts in solid.
bool AAS_SettleToFloor(vec3f_t& origin, const bounds_t& box);

// Of a jump with the weapon fired straight down.
float AAS_WeaponJumpUpSpeed(const vec3f_t& origin, float splashDamage);
float AAS_RocketJumpUpSpeed(const vec3f_t& origin);
float AAS_BfgJumpUpSpeed(const vec3f_t& origin);

// False, with the highest speed there is, when that is not enough.
bool AAS_JumpHorizontalSpeed(float upSpeed, const vec3f_t& start, const vec3f_t& end, float& speed);

// A few steps back from the start of a jump, or the start itself when going there would hurt.
vec3f_t AAS_JumpRunUpStart(const aas_reachlink_t& link);

// From which height on a fall hurts, and the value that phys_falldelta5 and phys_falldelta10 are compared with.
int AAS_SafeFallHeight();
float AAS_FallImpact(float height);

// Seconds to fall the height from rest; not a number for a negative height.
float AAS_FallTime(float height);

float AAS_JumpApexHeight(float upSpeed);
float AAS_JumpReachDistance(float upSpeed); // at full speed, down to the deepest landing allowed
uint16_t AAS_BarrierJumpTime();

// Whether a wall or a drop lies a little beyond the end of a move.
bool AAS_GapOrWallAhead(const vec3f_t& start, const vec3f_t& end);

// As a map states a direction: a yaw of -1 alone is up and -2 is down.
vec3f_t AAS_MoveDirFromAngles(const vec3f_t& angles);

void AAS_AccelerateVelocity(vec3f_t& velocity, float frameTime, const vec3f_t& wishDirection, float wishSpeed,
                            float acceleration);
void AAS_GroundFriction(vec3f_t& velocity, float friction, float stopSpeed, float frameTime);

// Whether a player who moves from start to end runs into the box. The trace says where, or that the end was reached.
bool AAS_ClipMoveAgainstBox(aas_traceresult_t& trace, const vec3f_t& start, const vec3f_t& end, int presenceType,
                            const bounds_t& box);

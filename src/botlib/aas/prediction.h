// Where a player would end up: its box is moved frame by frame until one of the chosen events stops it.
#pragma once

#include "botlib/aas/sampling.h"

constexpr int MSTOP_HITGROUND = 0x1;
constexpr int MSTOP_LEAVEGROUND = 0x2;
constexpr int MSTOP_ENTERWATER = 0x4;
constexpr int MSTOP_ENTERSLIME = 0x8;
constexpr int MSTOP_ENTERLAVA = 0x10;
constexpr int MSTOP_FALLDAMAGE = 0x20;
constexpr int MSTOP_GAP = 0x40;
constexpr int MSTOP_TOUCHJUMPPAD = 0x80;
constexpr int MSTOP_TOUCHTELEPORTER = 0x100;
constexpr int MSTOP_ENTERAREA = 0x200;
constexpr int MSTOP_HITGROUNDAREA = 0x400;
constexpr int MSTOP_HITBOX = 0x800;
constexpr int MSTOP_TOUCHCLUSTERPORTAL = 0x1000;

// What hurts, and the same with water, which ends a flight as well.
constexpr int MSTOP_HARM = MSTOP_ENTERSLIME | MSTOP_ENTERLAVA | MSTOP_FALLDAMAGE;
constexpr int MSTOP_HAZARDS = MSTOP_HARM | MSTOP_ENTERWATER;

struct aas_moverequest_t {
    int entity = AAS_NO_ENTITIES; // that the traces pass through
    vec3f_t origin;
    int presenceType = PRES_NORMAL;
    bool onGround;
    vec3f_t velocity;
    vec3f_t command; // wished direction and speed; z above 1 jumps, below -300 crouches
    int commandFrames, maxFrames;
    float frameTime = 0.1f;
    int stopEvents;
    int stopArea;     // for MSTOP_ENTERAREA and MSTOP_HITGROUNDAREA
    bounds_t stopBox; // for MSTOP_HITBOX
    bool draw;
};

// Modules see this record.
struct aas_moveforecast_t {
    vec3f_t endPos;
    int32_t endArea;
    vec3f_t velocity;
    aas_traceresult_t trace;
    int32_t presenceType;
    int32_t stopEvent;
    int32_t endContents; // at the feet, after a stop in liquid
    float time;
    int32_t frames;
};
static_assert(sizeof(aas_moveforecast_t) == 84);

// False, with a cleared record, without a world or when the box is wedged and keeps sliding within one frame.
bool PredictMovement(aas_moveforecast_t& forecast, const aas_moverequest_t& request);

// Without a box to stop at.
inline bool AAS_ClientMovementForecast(aas_moveforecast_t& forecast, aas_moverequest_t request)
{
    request.stopBox = {};
    return PredictMovement(forecast, request);
}

// Stops for nothing but the box.
inline bool AAS_ClientMovementHitBox(aas_moveforecast_t& forecast, aas_moverequest_t request, const bounds_t& box)
{
    request.stopEvents = MSTOP_HITBOX;
    request.stopArea = 0;
    request.stopBox = box;
    return PredictMovement(forecast, request);
}

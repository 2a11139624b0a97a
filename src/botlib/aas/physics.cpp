/*
 * Answers questions about player movement from the shared settings in aasphysics, which
 * AAS_ReadPhysicsSettings has to fill first. Some functions probe the world with traces and area
 * lookups, for ground, ladders, gaps and weapon blasts. Others derive speeds, times and heights
 * from gravity, with AAS_FallTime and fallHeight as inverse formulas beneath them. The last ones
 * change a velocity in place by acceleration or friction, or clip a move against a box.
 */
#include "botlib/aas/physics.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/directions.h"
#include "botlib/aas/map.h"
#include "botlib/aas/prediction.h"
#include "botlib/variables.h"
#include "core/numeric.h"

constexpr float WEAPON_JUMP_SPLASH = 120;

void AAS_ReadPhysicsSettings()
{
    constexpr auto read = BotVar_DeclaredValue;
    // The values are copied, so a variable changed later has no effect until the next call.
    aasphysics = {
        .gravityDirection = -AAS_UP,
        .phys_friction = read("phys_friction", "6"),
        .phys_stopspeed = read("phys_stopspeed", "100"),
        .phys_gravity = read("phys_gravity", "800"),
        .phys_waterfriction = read("phys_waterfriction", "1"),
        .phys_watergravity = read("phys_watergravity", "400"),
        .phys_maxvelocity = read("phys_maxvelocity", "320"),
        .phys_maxwalkvelocity = read("phys_maxwalkvelocity", "320"),
        .phys_maxcrouchvelocity = read("phys_maxcrouchvelocity", "100"),
        .phys_maxswimvelocity = read("phys_maxswimvelocity", "150"),
        .phys_walkaccelerate = read("phys_walkaccelerate", "10"),
        .phys_airaccelerate = read("phys_airaccelerate", "1"),
        .phys_swimaccelerate = read("phys_swimaccelerate", "4"),
        .phys_maxstep = read("phys_maxstep", "19"),
        .phys_maxsteepness = read("phys_maxsteepness", "0.7"),
        .phys_maxwaterjump = read("phys_maxwaterjump", "18"),
        .phys_maxbarrier = read("phys_maxbarrier", "33"),
        .phys_jumpvel = read("phys_jumpvel", "270"),
        .phys_falldelta5 = read("phys_falldelta5", "40"),
        .phys_falldelta10 = read("phys_falldelta10", "60"),
        .rs_waterjump = read("rs_waterjump", "400"),
        .rs_teleport = read("rs_teleport", "50"),
        .rs_barrierjump = read("rs_barrierjump", "100"),
        .rs_startcrouch = read("rs_startcrouch", "300"),
        .rs_startgrapple = read("rs_startgrapple", "500"),
        .rs_startwalkoffledge = read("rs_startwalkoffledge", "70"),
        .rs_startjump = read("rs_startjump", "300"),
        .rs_rocketjump = read("rs_rocketjump", "500"),
        .rs_bfgjump = read("rs_bfgjump", "500"),
        .rs_jumppad = read("rs_jumppad", "250"),
        .rs_aircontrolledjumppad = read("rs_aircontrolledjumppad", "300"),
        .rs_funcbob = read("rs_funcbob", "300"),
        .rs_startelevator = read("rs_startelevator", "50"),
        .rs_falldamage5 = read("rs_falldamage5", "300"),
        .rs_falldamage10 = read("rs_falldamage10", "500"),
        .rs_maxfallheight = read("rs_maxfallheight", "0"),
        .rs_maxjumpfallheight = read("rs_maxjumpfallheight", "450"),
    };
}

bool AAS_StandsOnGround(const vec3f_t& origin, int presenceType, int passEntity)
{
    constexpr float REACH = 10;
    if (!aasworld.loaded)
        return false;
    const aas_traceresult_t trace = AAS_TraceBoundingBox(origin, AAS_Raised(origin, -REACH), presenceType, passEntity);
    // A fraction of 1 means that nothing was hit, so there would be no floor plane to judge below.
    if (trace.startSolid || trace.fraction >= 1 || origin.z - trace.endPos.z > REACH)
        return false;
    // The vertical part of the normal is the cosine of the slope: 0.7 admits floors up to about 45
    // degrees.
    return aasworld.planes[trace.planeNum].normal.z >= aasphysics.phys_maxsteepness;
}

bool AAS_OriginInLiquid(const vec3f_t& origin)
{
    return AAS_ContentsAtPoint(AAS_Raised(origin, -2)) & AAS_MASK_LIQUID;
}

// A player pressed against a wall may be just inside it.
static int areaAtOrBeside(const vec3f_t& origin)
{
    static constexpr vec3f_t NUDGES[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    // The exact point comes first, then points shifted by one unit along x, y or both; the first
    // that lies in an area decides.
    for (const vec3f_t& nudge : NUDGES) {
        if (const int area = AAS_PointAreaNum(origin + nudge))
            return area;
    }
    return 0;
}

bool AAS_TouchingLadder(const vec3f_t& origin)
{
    constexpr float GRIP_DISTANCE = 3;
    const int area = areaAtOrBeside(origin);
    if (area == 0 || !AAS_AreaIsLadder(area) || AAS_AreaCrouchOnly(area))
        return false;
    return std::ranges::any_of(AAS_AreaFaces(area), [&](int number) {
        const aas_face_t& face = AAS_Face(number);
        // The sign of a face number chooses between two neighbouring planes: a negative number
        // turns plane 6 into 7 and 7 into 6. The player must be near the plane and also within the
        // face's outline.
        return (face.faceFlags & FACEFL_LADDER) &&
               std::abs(aasworld.planes[face.plane ^ (number < 0)].distanceTo(origin)) < GRIP_DISTANCE &&
               AAS_PointInsideFaceNum(number, origin, 0.1f);
    });
}

bool AAS_SettleToFloor(vec3f_t& origin, const bounds_t& box)
{
    // With no floor within 100 units, the box ends 100 units lower and the result is still true.
    const bsp_traceresult_t trace = AAS_BspTrace(origin, box, AAS_Raised(origin, -100), 0, CONTENTS_SOLID);
    if (!trace.startSolid)
        origin = trace.endPoint;
    return !trace.startSolid;
}

float AAS_WeaponJumpUpSpeed(const vec3f_t& origin, float splashDamage)
{
    constexpr float EYE_HEIGHT = 8;
    constexpr float MUZZLE_OFFSET = 8; // forward, to the right and down
    constexpr float SHOT_RANGE = 500;
    constexpr float BODY_CENTER_HEIGHT = 4;
    constexpr float OWN_DAMAGE_SHARE = 0.5f;
    constexpr float KNOCKBACK = 1600;
    constexpr float PLAYER_MASS = 200;

    const directions_t view = Vec3_FromAngles({90, 0, 0});
    const vec3f_t muzzle = AAS_Raised(
        AAS_Raised(origin, EYE_HEIGHT) + view.forward * MUZZLE_OFFSET + view.right * MUZZLE_OFFSET, -MUZZLE_OFFSET);
    const vec3f_t blast = AAS_BspTrace(muzzle, {}, muzzle + view.forward * SHOT_RANGE, 1, CONTENTS_SOLID).endPoint;
    const float damage =
        std::max(splashDamage - 0.5f * Vec3_Distance(blast, AAS_Raised(origin, BODY_CENTER_HEIGHT)), 0.0f);
    // On a flat floor 24 units below the origin, the blast lies 8 units aside and 29.1 from the
    // body's center. Splash damage of 120 falls to 105.4, which gives a push of 422. About 400 of
    // that points up, and a jump speed of 270 makes it 670.
    const float push = KNOCKBACK * (damage * OWN_DAMAGE_SHARE) / PLAYER_MASS;
    return Vec3_Normalized(origin - blast).z * push + aasphysics.phys_jumpvel;
}

float AAS_RocketJumpUpSpeed(const vec3f_t& origin)
{
    return AAS_WeaponJumpUpSpeed(origin, WEAPON_JUMP_SPLASH);
}

float AAS_BfgJumpUpSpeed(const vec3f_t& origin)
{
    return AAS_WeaponJumpUpSpeed(origin, WEAPON_JUMP_SPLASH);
}

float AAS_FallTime(float height)
{
    // Solves height = gravity * time * time / 2 for the time. At gravity 800, a fall of 100 units
    // takes 0.5 s.
    return std::sqrt(height / (0.5f * aasphysics.phys_gravity));
}

static float fallHeight(float time)
{
    return 0.5f * aasphysics.phys_gravity * time * time;
}

bool AAS_JumpHorizontalSpeed(float upSpeed, const vec3f_t& start, const vec3f_t& end, float& speed)
{
    const float fall = start.z + AAS_JumpApexHeight(upSpeed) - end.z;
    // The flight is the rise to the apex plus the fall from there to the end. An end above the
    // apex gives no time, hence an infinite speed and a false result. At 270 up and gravity 800, a
    // level jump lasts 0.675 s, so 200 units need a speed of 296, and 250 units need 370, which
    // exceeds a limit of 320.
    const float time = fall >= 0 ? upSpeed / aasphysics.phys_gravity + AAS_FallTime(fall) : 0;
    const float needed = time != 0 ? AAS_LevelDistance(start, end) / time : INFINITY;
    const bool isPossible = needed <= aasphysics.phys_maxvelocity;
    speed = isPossible ? needed : aasphysics.phys_maxvelocity;
    return isPossible;
}

vec3f_t AAS_JumpRunUpStart(const aas_reachlink_t& link)
{
    // The command pushes away from the landing point, and just in the first of the two frames.
    const aas_moverequest_t stepBack = {.origin = AAS_Raised(link.start, 1),
                                        .onGround = true,
                                        .command = AAS_LevelDirection(link.end, link.start) * 400,
                                        .commandFrames = 1,
                                        .maxFrames = 2,
                                        .stopEvents = MSTOP_HAZARDS | MSTOP_GAP};
    aas_moveforecast_t forecast;
    const bool isSafe = AAS_ClientMovementForecast(forecast, stepBack) && !(forecast.stopEvent & MSTOP_HARM);
    // A failed forecast is treated like a harmful one: the answer is the link's start, raised by
    // one unit.
    return isSafe ? forecast.endPos : stepBack.origin;
}

int AAS_SafeFallHeight()
{
    constexpr float HARMLESS_SPEED_SQUARED = 300000;
    // This is speed squared over twice the gravity, 187.5 units at gravity 800 before the
    // conversion. AAS_FallImpact rates such a fall at 30.
    return Math_FloatToInt(fallHeight(std::sqrt(HARMLESS_SPEED_SQUARED) / aasphysics.phys_gravity));
}

float AAS_FallImpact(float height)
{
    // The absolute value keeps a negative height from giving the root of a negative number. At
    // gravity 800, a fall of 250 units rates 40 and one of 375 rates 60.
    const float speed = AAS_FallTime(std::abs(height)) * aasphysics.phys_gravity;
    return speed * speed * 0.0001f;
}

float AAS_JumpApexHeight(float upSpeed)
{
    // Rising to the apex takes as long as falling back from it, so the fall formula serves: 270 up
    // at gravity 800 gives 45.6 units.
    return fallHeight(upSpeed / aasphysics.phys_gravity);
}

float AAS_JumpReachDistance(float upSpeed)
{
    // The fall is counted from the apex. With 270 up and the default settings, 1.06 s down and
    // 0.34 s up at speed 320 make about 447 units.
    return (AAS_FallTime(aasphysics.rs_maxjumpfallheight) + upSpeed / aasphysics.phys_gravity) *
           aasphysics.phys_maxvelocity;
}

uint16_t AAS_BarrierJumpTime()
{
    // The time to the apex in tenths of a second: 270 / 80 is 3.375 before the conversion.
    return static_cast<uint16_t>(Math_FloatToInt(aasphysics.phys_jumpvel / (aasphysics.phys_gravity * 0.1f)));
}

bool AAS_GapOrWallAhead(const vec3f_t& start, const vec3f_t& end)
{
    const vec3f_t direction = AAS_LevelDirection(start, end);
    const vec3f_t wallProbe = end + direction * 48;
    // A wall needs both probes outside the areas, so one that is free 16 units higher does not
    // count.
    if (!AAS_PointAreaNum(wallProbe) && !AAS_PointAreaNum(AAS_Raised(wallProbe, 16)))
        return true;
    const int beyond = AAS_PointAreaNum(end + direction * 64);
    // A point outside the areas is not taken for a drop here.
    return beyond != 0 && !AAS_AreaSupportsPlayer(beyond);
}

vec3f_t AAS_MoveDirFromAngles(const vec3f_t& angles)
{
    if (angles == vec3f_t{0, -1, 0})
        return AAS_UP;
    return angles == vec3f_t{0, -2, 0} ? -AAS_UP : Vec3_FromAngles(angles).forward;
}

void AAS_AccelerateVelocity(vec3f_t& velocity, float frameTime, const vec3f_t& wishDirection, float wishSpeed,
                            float acceleration)
{
    const float lacking = wishSpeed - Vec3_Dot(velocity, wishDirection);
    // The gain never passes the wished speed. At 200 of a wished 320, an acceleration of 10 over
    // 0.1 s would add 320, but only the lacking 120 is added.
    if (lacking > 0)
        velocity += wishDirection * std::min(acceleration * frameTime * wishSpeed, lacking);
}

void AAS_GroundFriction(vec3f_t& velocity, float friction, float stopSpeed, float frameTime)
{
    const float speed = Vec3_Length(AAS_Level(velocity));
    if (speed == 0)
        return;
    // Below stopSpeed the loss is that of stopSpeed, so slow movement ends instead of fading
    // forever. With friction 6, stopSpeed 100 and 0.1 s, a speed of 200 keeps 80 and a speed of 50
    // drops to 0. The vertical speed is left alone.
    const float kept = std::max(speed - frameTime * std::max(speed, stopSpeed) * friction, 0.0f) / speed;
    velocity.x *= kept;
    velocity.y *= kept;
}

bool AAS_ClipMoveAgainstBox(aas_traceresult_t& trace, const vec3f_t& start, const vec3f_t& end, int presenceType,
                            const bounds_t& box)
{
    // The box is widened by the player's own, so that the rest can treat the player as a point.
    const auto [low, high] = Bounds_OriginsOverlapping(box, AAS_PresenceTypeBoundingBox(presenceType));
    trace.endPos = end;
    trace.fraction = 1;
    for (int axis = 0; axis < 3; axis++) {
        if (std::max(start[axis], end[axis]) < low[axis] || std::min(start[axis], end[axis]) > high[axis])
            return false;
    }

    const vec3f_t move = end - start;
    for (int axis = 0; axis < 3; axis++) {
        // Only the side that faces the movement can be entered. Moving from 0 to 100 towards a low
        // side at 40 gives a fraction of 0.4; the hit counts if the point there is strictly inside
        // the other two ranges.
        const float side = move[axis] > 0 ? low[axis] : high[axis];
        // Infinite or no number when nothing moves along this axis; the comparisons then fail.
        const float fraction = (start[axis] - side) / ((start[axis] - side) - (end[axis] - side));
        const vec3f_t point = start + move * fraction;
        const auto isInside = [&](int other) { return point[other] > low[other] && point[other] < high[other]; };
        if (isInside((axis + 1) % 3) && isInside((axis + 2) % 3)) {
            trace = {.fraction = fraction, .endPos = point};
            return true;
        }
    }
    return false;
}

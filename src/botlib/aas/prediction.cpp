// The stored links of every navigation file were found with this model, so its oddities are fixed: the two frictions
// act the other way round from their names, and gravity pulls as if every frame were 0.1 s long.
#include "botlib/aas/prediction.h"

#include "botlib/aas/area_properties.h"
#include "botlib/aas/debug_lines.h"
#include "botlib/aas/directions.h"
#include "botlib/aas/map.h"
#include "botlib/aas/physics.h"

constexpr float STANDARD_FRAME_TIME = 0.1f;
constexpr int MAX_SLIDES = 20;
constexpr int PATH_COLOR = 1;
constexpr int STEP_COLOR = 3;

namespace {

// The steps of a frame that return a bool say whether the forecast is over.
class mover_t {
public:
    mover_t(const aas_moverequest_t& moveRequest, aas_moveforecast_t& result) : request(moveRequest), forecast(result)
    {
    }

    bool run();

private:
    const aas_moverequest_t& request;
    aas_moveforecast_t& forecast;
    // Members are initialised in the order of their declaration, so this must stay after request
    // and before frameMove, which uses it.
    const float frameTime = request.frameTime <= 0 ? STANDARD_FRAME_TIME : request.frameTime;

    vec3f_t origin = AAS_Raised(request.origin, 0.25f);
    vec3f_t frameMove = request.velocity * frameTime; // the velocity, in units a frame
    int presenceType = request.presenceType;
    bool onGround = request.onGround;
    bool isSwimming = false;
    // Set when a frame runs out of slides; run then returns false.
    bool isWedged = false;
    int frame = 0;
    // Stays -1 until a jump; stepUp refuses steps shortly after one.
    int jumpFrame = -1;
    aas_traceresult_t trace{};

    vec3f_t velocity() const { return frameMove * (1 / frameTime); }
    // True if at least one of the events is watched, so false for 0.
    bool watches(int events) const { return request.stopEvents & events; }
    float gravityPull() const;
    bool stop(int event, const vec3f_t& point, int area);
    bool stop(int event, const vec3f_t& point) { return stop(event, point, AAS_PointAreaNum(point)); }

    void applyForces();
    void applyCommand();
    void choosePosture(bool wantsToCrouch);

    bool move();
    void drawTrace() const;
    int eventOfEntering(int area) const;
    bool stopsOnTheWay();
    bool stopsInGroundArea(const vec3f_t& normal);
    bool stepUp(const vec3f_t& normal, const vec3f_t& end, vec3f_t& rest);
    bool slide(const vec3f_t& normal, vec3f_t& rest);

    bool stopsInLiquid();
    bool stopsForGround(const vec3f_t& frameStart);
    bool isOverGap() const;
};

} // namespace

float mover_t::gravityPull() const
{
    // At gravity 800 and frames of 0.05 s this is 4 units a frame, a change of 80 units a second,
    // the same change as in a frame of 0.1 s.
    return (isSwimming ? aasphysics.phys_watergravity : aasphysics.phys_gravity) * STANDARD_FRAME_TIME * frameTime;
}

bool mover_t::stop(int event, const vec3f_t& point, int area)
{
    // This replaces the whole forecast, so slide and stopsInLiquid set their extra fields after
    // the call. The time counts completed frames: a stop during the first one reports 0.
    forecast = {.endPos = point,
                .endArea = area,
                .velocity = velocity(),
                .trace = trace,
                .presenceType = presenceType,
                .stopEvent = event,
                .time = static_cast<float>(frame) * frameTime,
                .frames = frame};
    return true;
}

void mover_t::applyForces()
{
    isSwimming = AAS_OriginInLiquid(origin);
    frameMove.z -= gravityPull();
    // The ground state is that of the request or of the previous frame's end, since this frame has
    // not moved yet.
    if (onGround || isSwimming) {
        vec3f_t slowed = velocity();
        const float friction = isSwimming ? aasphysics.phys_friction : aasphysics.phys_waterfriction;
        AAS_GroundFriction(slowed, friction, aasphysics.phys_stopspeed, frameTime);
        frameMove = slowed * frameTime;
    }
    if (frame < request.commandFrames)
        applyCommand();
    else
        choosePosture(false);
}

void mover_t::applyCommand()
{
    constexpr float JUMP_BOOST = 5; // units a frame
    // The vertical part of the command doubles as a signal: below -300 asks for a crouch, above 1
    // for a jump. Both need ground.
    const bool crouches = onGround && request.command.z < -300;
    const bool jumps = onGround && !isSwimming && request.command.z > 1;
    choosePosture(crouches);
    if (jumps) {
        // This overwrites the vertical move, so the pull already applied is taken off again. With
        // a jump speed of 270, gravity 800 and 0.1 s, the result is 27 - 8 + 5 = 24 units a frame.
        frameMove.z = aasphysics.phys_jumpvel * frameTime - gravityPull() + JUMP_BOOST;
        jumpFrame = frame;
    }

    float topSpeed = crouches ? aasphysics.phys_maxcrouchvelocity : aasphysics.phys_maxwalkvelocity;
    float acceleration = onGround && !jumps ? aasphysics.phys_walkaccelerate : aasphysics.phys_airaccelerate;
    // Out of liquid the vertical part is a signal and no direction, so it is removed; a swimmer
    // steers with it.
    vec3f_t wish = AAS_Level(request.command);
    if (isSwimming) {
        topSpeed = aasphysics.phys_maxswimvelocity;
        acceleration = aasphysics.phys_swimaccelerate;
        wish = request.command;
    }
    // Vec3_Normalize shortens wish to a direction in place and returns its former length, so a
    // command of 400 is capped at a walking limit of 320.
    const float wishSpeed = std::min(Vec3_Normalize(wish), topSpeed);
    vec3f_t hastened = velocity();
    AAS_AccelerateVelocity(hastened, frameTime, wish, wishSpeed, acceleration);
    frameMove = hastened * frameTime;
}

void mover_t::choosePosture(bool wantsToCrouch)
{
    if (wantsToCrouch)
        presenceType = PRES_CROUCH;
    else if (presenceType == PRES_CROUCH && (AAS_PointPresenceType(origin) & PRES_NORMAL))
        presenceType = PRES_NORMAL;
}

bool mover_t::move()
{
    vec3f_t rest = frameMove;
    // Each pass traces what is left of the move. A hit either lifts the player onto a step or
    // turns the rest along the surface, and the next pass goes on from there.
    for (int slides = 1;; slides++) {
        const vec3f_t end = origin + rest;
        trace = AAS_TraceBoundingBox(origin, end, presenceType, request.entity);
        if (request.draw)
            drawTrace();
        // Must come before the origin moves, because it examines the stretch between the origin
        // and the end of the trace.
        if (stopsOnTheWay())
            return true;
        origin = trace.endPos;

        const bool isBlocked = trace.fraction < 1;
        if (isBlocked) {
            const vec3f_t& normal = aasworld.planes[trace.planeNum].normal;
            // The order matters: slide is tried only if stepUp refused, and stepUp changes origin
            // and rest when it succeeds.
            if (stopsInGroundArea(normal) || (!stepUp(normal, end, rest) && slide(normal, rest)))
                return true;
        }
        // The 21st pass ends the frame as wedged, even if its trace was free. The forecast stays
        // empty then, as stop has not been called.
        isWedged = slides > MAX_SLIDES;
        if (isWedged || !isBlocked)
            return isWedged;
    }
}

void mover_t::drawTrace() const
{
    if (trace.startSolid)
        BotLibPrint(BOTPRINT_MESSAGE, "PredictMovement: start solid\n");
    AAS_ShowDebugLine(origin, trace.endPos, PATH_COLOR);
}

int mover_t::eventOfEntering(int area) const
{
    if (watches(MSTOP_ENTERAREA) && area == request.stopArea)
        return MSTOP_ENTERAREA;
    // A flight may begin on its pad.
    if (watches(MSTOP_TOUCHJUMPPAD) && frame > 0 && AAS_AreaHasJumpPad(area))
        return MSTOP_TOUCHJUMPPAD;
    if (watches(MSTOP_TOUCHTELEPORTER) && AAS_AreaHasTeleporter(area))
        return MSTOP_TOUCHTELEPORTER;
    return watches(MSTOP_TOUCHCLUSTERPORTAL) && AAS_AreaIsClusterPortal(area) ? MSTOP_TOUCHCLUSTERPORTAL : 0;
}

bool mover_t::stopsOnTheWay()
{
    if (watches(MSTOP_ENTERAREA | MSTOP_TOUCHJUMPPAD | MSTOP_TOUCHTELEPORTER | MSTOP_TOUCHCLUSTERPORTAL)) {
        constexpr int MAX_AREAS = 20;
        int32_t areas[MAX_AREAS];
        vec3f_t entryPoints[MAX_AREAS];
        // Areas are examined before the box, so an area event wins when both occur in one trace.
        const int count = AAS_TraceAreas(origin, trace.endPos, areas, entryPoints);
        for (int i = 0; i < count; i++) {
            if (const int event = eventOfEntering(areas[i]))
                return stop(event, entryPoints[i], areas[i]);
        }
    }
    aas_traceresult_t clipped{};
    if (!watches(MSTOP_HITBOX) || !AAS_ClipMoveAgainstBox(clipped, origin, trace.endPos, presenceType, request.stopBox))
        return false;
    // Set before the call, because stop copies the trace into the forecast.
    trace = clipped;
    return stop(MSTOP_HITBOX, trace.endPos);
}

bool mover_t::stopsInGroundArea(const vec3f_t& normal)
{
    const vec3f_t aboveGround = AAS_Raised(origin, 0.5f);
    return watches(MSTOP_HITGROUNDAREA) && normal.z > aasphysics.phys_maxsteepness &&
           AAS_PointAreaNum(aboveGround) == request.stopArea &&
           stop(MSTOP_HITGROUNDAREA, aboveGround, request.stopArea);
}

// True when the wall that was hit is low enough, and the box now stands at the height of its top.
bool mover_t::stepUp(const vec3f_t& normal, const vec3f_t& end, vec3f_t& rest)
{
    // A jump in frame 5 rules out steps in frames 5, 6 and 7.
    const bool hasJustJumped = jumpFrame >= 0 && frame - jumpFrame <= 2;
    if (normal.z != 0 || hasJustJumped)
        return false;
    // A quarter unit into the wall, so that the trace down from the highest allowed step lands on
    // its top.
    const vec3f_t inWall = origin - normal * 0.25f;
    const aas_traceresult_t top =
        AAS_TraceBoundingBox(AAS_Raised(inWall, aasphysics.phys_maxstep), inWall, presenceType, request.entity);
    if (top.startSolid || !(aasworld.planes[top.planeNum].normal.z > aasphysics.phys_maxsteepness))
        return false;

    // Only the height comes from the step; the player stays in front of the wall, and the next
    // pass carries him over it.
    const vec3f_t lifted = {origin.x, origin.y, top.endPos.z};
    if (request.draw && lifted.z - origin.z > 0.125f)
        AAS_ShowDebugLine(origin, lifted, STEP_COLOR);
    origin = lifted;
    rest = AAS_Level(end - top.endPos);
    frameMove.z = 0;
    return true;
}

bool mover_t::slide(const vec3f_t& normal, vec3f_t& rest)
{
    constexpr float HARMLESS_IMPACT = 40;
    const float formerRise = frameMove.z;
    // Removes the part that runs into the surface: (10, 0, -8) on a level floor becomes (10, 0,
    // 0).
    rest -= normal * Vec3_Dot(rest, normal);
    frameMove -= normal * Vec3_Dot(frameMove, normal);
    onGround |= normal.z > aasphysics.phys_maxsteepness;
    if (!watches(MSTOP_FALLDAMAGE) || isSwimming)
        return false;

    const bool fallIsBroken = formerRise < 0 && frameMove.z > formerRise;
    // On ground the change of vertical speed counts, in the air the whole former fall if it was
    // slowed. The factor 10 makes units a second of units in a 0.1 s frame. Landing flat at -70
    // rates 49 and stops; at -60 it rates 36 and goes on.
    const float jolt = (onGround ? frameMove.z - formerRise : fallIsBroken ? formerRise : 0) * 10;
    if (!(jolt * jolt * 0.0001f > HARMLESS_IMPACT))
        return false;
    stop(MSTOP_FALLDAMAGE, origin);
    // For this event the velocity is reported in units a frame, in place of the units a second
    // that stop stored.
    forecast.velocity = frameMove;
    return true;
}

bool mover_t::stopsInLiquid()
{
    constexpr float FAST_RISE = 10; // units a frame
    constexpr float FEET_DEPTH = 22;
    static constexpr struct {
        int event, contents, areaContents;
    } LIQUIDS[] = {{MSTOP_ENTERLAVA, CONTENTS_LAVA, ACONT_LAVA},
                   {MSTOP_ENTERSLIME, CONTENTS_SLIME, ACONT_SLIME},
                   {MSTOP_ENTERWATER, CONTENTS_WATER, ACONT_WATER}};
    if (frameMove.z > FAST_RISE)
        return false;

    const int contents = AAS_ContentsAtPoint(AAS_Raised(origin, -FEET_DEPTH));
    const int area = AAS_PointAreaNum(origin);
    int events = 0;
    for (const auto& liquid : LIQUIDS) {
        // Either source is enough: the point 22 units below the origin, or the area that holds the
        // origin.
        if ((contents & liquid.contents) || AAS_AreaHasContents(area, liquid.areaContents))
            events |= liquid.event;
    }
    if (!watches(events))
        return false;
    trace = {};
    // Several liquids can apply at once, and the watched ones are reported together.
    stop(events & request.stopEvents, origin, area);
    forecast.endContents = contents;
    return true;
}

bool mover_t::stopsForGround(const vec3f_t& frameStart)
{
    // Decided afresh after the movement, replacing what slide noted; the next frame's friction and
    // commands depend on it.
    onGround = AAS_StandsOnGround(origin, presenceType, request.entity);
    if (const int event = onGround ? MSTOP_HITGROUND : MSTOP_LEAVEGROUND; watches(event))
        return stop(event, origin);
    // Reports where the frame began, the position before the player got over the gap.
    return !onGround && watches(MSTOP_GAP) && isOverGap() && stop(MSTOP_GAP, frameStart);
}

bool mover_t::isOverGap() const
{
    const vec3f_t bottom = AAS_Raised(origin, -(48 + aasphysics.phys_maxbarrier));
    const aas_traceresult_t drop = AAS_TraceBoundingBox(origin, bottom, PRES_CROUCH, AAS_NO_ENTITIES);
    // With a step height of 19, the ground must lie more than 20 units down to count as a gap.
    // Water at the bottom of the probe, 81 units down with a barrier height of 33, rules it out.
    return !drop.startSolid && drop.endPos.z < origin.z - aasphysics.phys_maxstep - 1 &&
           !(AAS_ContentsAtPoint(bottom) & CONTENTS_WATER);
}

bool mover_t::run()
{
    for (; frame < request.maxFrames; frame++) {
        applyForces();
        const vec3f_t frameStart = origin;
        // A stop fills the forecast and counts as success; being wedged is the one failure.
        if (move() || stopsInLiquid() || stopsForGround(frameStart))
            return !isWedged;
    }
    // Running out of frames is also a success, with event 0 and no trace.
    trace = {};
    return stop(0, origin);
}

bool PredictMovement(aas_moveforecast_t& forecast, const aas_moverequest_t& request)
{
    forecast = {};
    return aasworld.loaded && mover_t(request, forecast).run();
}

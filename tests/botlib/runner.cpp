/*
 * Simulates one player for the bot library, in frames of 0.05 s. In each frame the entities are
 * reported, the player is described, and the controls that the library presses go to obey(), which
 * settles view, posture, jump and weapon before it runs the ticks. A tick moves the machinery,
 * looks for ground, chooses a velocity and moves the player's box by sweeps. The movers' positions
 * live in botHost.solids, where the ticks change them and reportEntities() reads them.
 */
#include "tests/botlib/runner.h"

#include "botlib/aas/directions.h"
#include "botlib/aas/entities.h"
#include "tests/botlib/course.h"
#include "tests/botlib/host.h"

constexpr int TICKS_PER_THINK = 5;
constexpr float TICK = RUNNER_THINK_SECONDS / TICKS_PER_THINK;
// A jump rises 270 * 270 / (2 * 800), about 45.6 units.
constexpr float GRAVITY = 800, RUN_SPEED = 320, JUMP_SPEED = 270, STEP = 18;
constexpr vec3f_t EYE = {0, 0, 26};

enum { LIFT = 100, BOBBER, HOOK };
enum { ROCKET_WEAPON = 5, BIG_WEAPON = 9, GRAPPLE_WEAPON = 10 };

runner_t::runner_t(const vec3f_t& start, bool isOnCourse) : origin(start), hasMachinery(isOnCourse)
{
    if (hasMachinery)
        botHost.solids = {{LIFT, {.model = LIFT_MODEL}}, {BOBBER, {.model = BOBBER_MODEL}}};
}

void runner_t::reportEntities(const botExportTable& bots) const
{
    for (const auto& [number, solid] : botHost.solids) {
        const bot_entityupdate_t mover = {
            .type = AAS_ENTITY_MOVER, .origin = solid.origin, .solid = AAS_SOLID_BRUSH, .modelindex = solid.model};
        bots.BotUpdateEntity(number, &mover);
    }
    // The hook is reported at its landing spot from the shot on, even while hookFlight still runs.
    if (hook) {
        const bot_entityupdate_t missile = {.type = 3, .origin = *hook, .weapon = GRAPPLE_WEAPON};
        bots.BotUpdateEntity(HOOK, &missile);
    }
}

bot_movesetup_t runner_t::describe() const
{
    const int flags = (isOnGround() ? MOVEFL_ONGROUND : 0) | (leavesWater ? MOVEFL_WATERJUMP : 0) |
                      (hasTeleported ? MOVEFL_TELEPORTED : 0) | (hook && hookFlight <= 0 ? MOVEFL_GRAPPLEPULL : 0);
    return {
        origin, velocity, EYE, RUNNER_CLIENT, RUNNER_CLIENT, RUNNER_THINK_SECONDS, crouches ? PRES_CROUCH : PRES_NORMAL,
        view,   flags};
}

void runner_t::obey(const bot_controls_t& pressed, const bot_moveoutcome_t& outcome)
{
    controls = pressed;
    // A delayed jump becomes a jump one frame later: exchange() returns what the last frame owed
    // and stores this frame's bit.
    if (std::exchange(owesJump, pressed.actionBits & ACTBIT_DELAYEDJUMP))
        controls.actionBits |= ACTBIT_JUMP;
    if (outcome.flags & (MOVERES_VIEWSET | MOVERES_SWIMVIEW))
        view = outcome.ideal_viewangles;
    // Tested last, so that the angles in the controls win over the ideal ones.
    if (outcome.flags & MOVERES_VIEWDONE)
        view = pressed.viewangles;

    crouches = false; // to try whether there is room to stand
    // A sweep without length tells whether the tall box fits. Under a low ceiling the player stays
    // down even when crouch is released.
    crouches = (pressed.actionBits & ACTBIT_CROUCH) || sweep(origin, origin).startSolid;
    if (isOnGround() && (controls.actionBits & ACTBIT_JUMP))
        velocity.z = JUMP_SPEED;
    // Still uses the ground of the last tick, so a blast adds to a jump of the same frame: 270 +
    // 420 = 690.
    useWeapon(pressed.actionBits & ACTBIT_ATTACK ? outcome.weapon : 0);

    // Must precede the ticks, which may set it again for the next describe().
    hasTeleported = false;
    for (int i = 0; i < TICKS_PER_THINK; i++)
        tick();
}

bool runner_t::isInLava() const
{
    return CM_ContentsAtPoint(origin, WORLD_HANDLE) & CONTENTS_LAVA;
}

bounds_t runner_t::box() const
{
    return {{-15, -15, -24}, {15, 15, crouches ? 8.0f : 32.0f}};
}

bsp_traceresult_t runner_t::sweep(const vec3f_t& from, const vec3f_t& to) const
{
    bsp_traceresult_t trace;
    botHostTrace(trace, from, box().mins, box().maxs, to, RUNNER_CLIENT, CONTENTS_SOLID);
    return trace;
}

vec3f_t runner_t::facing() const
{
    return Vec3_FromAngles(view).forward;
}

// As a share of full speed.
vec3f_t runner_t::wish() const
{
    if (controls.actionBits & ACTBIT_MOVEFORWARD)
        return Vec3_Normalized(AAS_Raised(facing(), controls.actionBits & ACTBIT_MOVEUP ? 1 : 0));
    return Vec3_Normalized(controls.moveDir) * (controls.moveSpeed / BOT_FULL_SPEED);
}

void runner_t::useWeapon(int weapon)
{
    if ((weapon == ROCKET_WEAPON || weapon == BIG_WEAPON) && isOnGround() && facing().z < -0.99f)
        velocity.z += 420;

    // Emptying the queue makes each command count once. The last one decides, and without a
    // command the state stays.
    for (const auto& [client, command] : std::exchange(botHost.commands, {}))
        isOffhandOn = command == "grappleon";
    if (weapon != GRAPPLE_WEAPON && !isOffhandOn) {
        hook.reset();
    } else if (!hook) {
        bsp_traceresult_t shot;
        botHostTrace(shot, origin + EYE, {}, {}, origin + EYE + facing() * 2000, RUNNER_CLIENT, CONTENTS_SOLID);
        // A shot at the sky leaves no hook, so the next frame with the grapple still on shoots
        // again.
        if (!(shot.surface.value & SURFACE_SKY))
            hook = shot.endPoint;
        // At 800 units per second, a hook 400 units away holds after 0.5 s.
        hookFlight = Vec3_Distance(origin, shot.endPoint) / 800;
    }
}

void runner_t::tick()
{
    clock += TICK;
    hookFlight -= TICK;
    if (hasMachinery) {
        runMovers();
        touchTriggers();
    }
    const bsp_traceresult_t below = sweep(origin, AAS_Raised(origin, -0.25f));
    // A rising player has no ground, or the probe would cancel a jump in its first tick.
    ground = velocity.z <= 0 ? below.entity : ENTITYNUM_NONE;
    leavesWater &= velocity.z > 0;
    steer();
    slideOrStep();
}

// The lift rises while it is stood on, and sinks otherwise.
void runner_t::runMovers()
{
    const auto move = [&](int entity, const vec3f_t& to) {
        // The mover goes first. Its rider then starts from the new height, clear of the risen
        // brush, and is swept sideways until a wall stops it.
        const vec3f_t from = std::exchange(botHost.solids[entity].origin, to);
        if (ground == entity)
            origin = sweep(origin + AAS_UP * (to - from).z, origin + to - from).endPoint;
    };
    // Per tick the lift rises 1.5 units or sinks 1. Height 0 is its top.
    const float height = botHost.solids[LIFT].origin.z + (ground == LIFT ? 150 : -100) * TICK;
    move(LIFT, {0, 0, std::clamp<float>(height, -COURSE_LIFT_HEIGHT, 0)});
    move(BOBBER, {COURSE_BOBBER_SWING * std::sin(clock * MATH_PI / 3), 0, 0});
}

// Only the player's axis sets them off, so that the bot has to walk on into them.
void runner_t::touchTriggers()
{
    const auto touches = [&](int model) {
        return Bounds_Overlap(CM_GetModelBounds(CM_InlineModel(model)), {AAS_Raised(origin, box().mins.z), origin});
    };
    if (touches(TELEPORTER_MODEL)) {
        origin = bayPoint(TELEPORTER_BAY, 352, 40);
        velocity = {};
        hasTeleported = true;
    }
    if (touches(PAD_MODEL)) {
        // The rise is 289, so the time is sqrt(578 / 800) = 0.85 s, and the speed is 160 / 0.85 =
        // 188 along and 680 up.
        const vec3f_t toApex = bayPoint(PAD_BAY, 320, 293) - bayPoint(PAD_BAY, 160, 4);
        const float seconds = std::sqrt(2 * toApex.z / GRAVITY);
        velocity = {toApex.x / seconds, 0, GRAVITY * seconds};
    }
}

// Closes this share of the gap to the wished velocity in a second.
void runner_t::push(const vec3f_t& wished, float rate)
{
    // At rate 10 a tick closes a tenth of the gap: from rest toward 320, the speed is 32, then
    // 60.8.
    velocity += (wished - velocity) * (rate * TICK);
}

void runner_t::steer()
{
    const vec3f_t ahead = Vec3_Normalized(AAS_Level(facing()));
    // Flattened but with its full length, so that looking up or down costs no speed on the ground.
    const vec3f_t level = Vec3_Normalized(AAS_Level(wish())) * Vec3_Length(wish());
    if (hook && hookFlight <= 0) {
        velocity = Vec3_Normalized(*hook - EYE - origin) * 400;
    } else if ((controls.actionBits & ACTBIT_MOVEFORWARD) &&
               (sweep(origin, origin + ahead).surface.value & SURFACE_LADDER)) {
        velocity = facing() * 200;
    } else if (!leavesWater && (CM_ContentsAtPoint(origin, WORLD_HANDLE) & CONTENTS_WATER)) {
        swim();
    } else if (isOnGround()) {
        push(level * (crouches ? 100 : RUN_SPEED), 10);
    } else {
        // The air gives little grip, and no more speed than a run.
        const vec3f_t gained = AAS_Level(velocity) + level * (RUN_SPEED * TICK);
        // A fast flight can be turned or braked but not sped up; a gain beyond the limit is
        // dropped whole.
        if (Vec3_Length(gained) <= std::max(RUN_SPEED, Vec3_Length(AAS_Level(velocity))))
            velocity = AAS_Raised(gained, velocity.z);
        velocity.z -= GRAVITY * TICK;
    }
}

// A swimmer that makes for a low rim is thrown onto it.
void runner_t::swim()
{
    push(wish() * 150, 4);
    const vec3f_t reach = Vec3_Normalized(AAS_Level(wish())) * 8;
    const vec3f_t above = AAS_Raised(origin, 24);
    if (sweep(origin, origin + reach).fraction < 1 && sweep(above, above + reach).fraction == 1) {
        // The throw is 80 along and 300 up, 56 units high. leavesWater then keeps swim() from
        // damping it until the rise ends.
        velocity = AAS_Raised(reach * 10, 300);
        leavesWater = true;
    }
}

void runner_t::slide()
{
    float left = TICK;
    for (int bumps = 0; bumps < 3 && left > 0; bumps++) {
        const bsp_traceresult_t trace = sweep(origin, origin + velocity * left);
        origin = trace.endPoint;
        // A hit at a quarter of the way leaves three quarters of the time for the slide along the
        // plane.
        left *= 1 - trace.fraction;
        if (trace.fraction < 1)
            velocity -= trace.plane.normal * Vec3_Dot(velocity, trace.plane.normal);
    }
}

void runner_t::slideOrStep()
{
    const vec3f_t stride = AAS_Level(velocity) * TICK;
    if (isOnGround() && sweep(origin, origin + stride).fraction < 1) {
        const vec3f_t up = sweep(origin, AAS_Raised(origin, STEP)).endPoint;
        if (sweep(up, up + stride).fraction == 1) {
            // Set down from the raised spot, the box rests on the step. Without a clear stride up
            // there, slide() takes over.
            origin = sweep(up + stride, origin + stride).endPoint;
            return;
        }
    }
    slide();
}

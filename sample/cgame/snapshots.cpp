// What the server has said, and what follows from it for this moment.
#include "sample/cgame/view.h"

constexpr int SNAPSHOT_NOT_ACTIVE = 2, SNAPSHOT_SPAWN_TOGGLE = 4;
constexpr int KEPT_SNAPSHOTS = 32, KEPT_USER_COMMANDS = 64;
constexpr int WORLD_MODEL = 0;

// The last numbers asked for. Both are raised before the call, so one that fails is passed over
// and not asked for again.
static int lastSnapshot, lastCommand;

void startSnapshots(int messageNumber, int commandNumber)
{
    lastSnapshot = messageNumber;
    lastCommand = commandNumber;
}

// The engine acts on some commands itself, but only when they are fetched.
static void runServerCommands(int last)
{
    while (lastCommand < last) {
        if (!sysCall(CGSYS_ServerCommand, ++lastCommand))
            continue;
        const text_t command = askText(CGSYS_ArgValue, 0);
        if (!equal(command, "print") && !equal(command, "chat"))
            continue;
        const text_t line = askText(CGSYS_ArgValue, 1);
        // The test for an empty line comes first, since its last character would be at index -1.
        // Every message ends in exactly the newline it had, or in an added one.
        sysCall(CGSYS_Print, *line && line[line.length() - 1] == '\n' ? line : text_t(line, '\n'));
    }
}

void followSnapshots()
{
    static cgSnapshot_t next;
    int32_t latest, latestTime;
    sysCall(CGSYS_LatestSnapshot, &latest, &latestTime);
    // Older snapshots are no longer kept, so asking for them would be wasted. With 50 taken and
    // 100 the latest, this moves to 68 and the next one fetched is 69.
    if (lastSnapshot < latest - KEPT_SNAPSHOTS)
        lastSnapshot = latest - KEPT_SNAPSHOTS;

    // Goes on until the later snapshot lies beyond view.time, which must therefore be set first.
    // At time 1020 with a later snapshot of 1000, one of 1050 is taken and the loop stops.
    while (lastSnapshot < latest && (!view.hasSnapshot || view.later.serverTime <= view.time)) {
        if (!sysCall(CGSYS_Snapshot, ++lastSnapshot, &next))
            continue;
        // Comes before the test for an inactive snapshot, so that its server commands are handled
        // even though its state is dropped.
        runServerCommands(next.lastServerCommand);
        if (next.flags & SNAPSHOT_NOT_ACTIVE)
            continue;
        // The bit flips when the player spawns anew or is moved at once. Both snapshots are then
        // set to the new one, so nothing glides across the map and soundEvents finds no change.
        const bool continues = view.hasSnapshot && !((next.flags ^ view.later.flags) & SNAPSHOT_SPAWN_TOGGLE);
        view.earlier = continues ? view.later : next;
        view.later = next;
        view.hasSnapshot = true;
        soundEvents(view.earlier, view.later);
    }
}

// How far the time has come from the earlier snapshot to the later.
static float progress()
{
    // With snapshots at 1000 and 1050, time 1020 gives 0.4. An overdue snapshot holds the share at
    // 1, so nothing moves past its last known place. Equal times also give 1, which avoids
    // dividing by zero.
    const int span = view.later.serverTime - view.earlier.serverTime;
    return span > 0 ? static_cast<float>(clamp(view.time - view.earlier.serverTime, 0, span)) / static_cast<float>(span)
                    : 1;
}

static vec3f_t anglesNow(const vec3f_t& earlier, const vec3f_t& later)
{
    // Each angle turns the shorter way: from 350 to 10 it goes 20 degrees forward, and is at 360
    // halfway. Roll is dropped.
    return {blendAngles(earlier.x, later.x, progress()), blendAngles(earlier.y, later.y, progress()), 0};
}

netEntityState_t entityNow(const netEntityState_t& later)
{
    netEntityState_t now = later;
    // An entity new to the later snapshot has nothing to blend from and stands at its later place.
    if (const netEntityState_t* earlier = findEntity(view.earlier, later.entityNumber)) {
        now.pos.trBase = blend(earlier->pos.trBase, later.pos.trBase, progress());
        now.apos.trBase = anglesNow(earlier->apos.trBase, later.apos.trBase);
    }
    return now;
}

// movePlayer's way to the world: first the map, then a box for each other player at its place in
// the later snapshot, not the blended one that is drawn.
moduleTrace_t tracePlayer(int, const vec3f_t& start, const vec3f_t& end, int32_t mask)
{
    constexpr vec3f_t UNTURNED = {};
    moduleTrace_t nearest, trace;
    sysCall(CGSYS_ClipBoxTrace, &nearest, &start, &end, &PLAYER_MINS, &PLAYER_MAXS, WORLD_MODEL, mask);
    for (int i = 0; i < view.later.entityCount; i++) {
        const netEntityState_t& other = view.later.entities[i];
        if (other.eType != KIND_PLAYER)
            continue;
        const int box = sysCall(CGSYS_ClipTempBox, &PLAYER_MINS, &PLAYER_MAXS);
        sysCall(CGSYS_ClipBoxTraceMoved, &trace, &start, &end, &PLAYER_MINS, &PLAYER_MAXS, box, mask, &other.pos.trBase,
                &UNTURNED);
        // A start inside another player counts whatever its fraction, because advance looks at
        // startSolid to let the two walk apart.
        if (trace.startSolid || trace.fraction < nearest.fraction)
            nearest = trace;
    }
    return nearest;
}

// Runs the commands that the server has not answered yet. A demo has none.
void predictPlayer(bool isDemo)
{
    // Prediction begins afresh from the server's state every frame, so its errors do not add up.
    view.player = view.later.playerState;
    if (isDemo) {
        view.player.origin = blend(view.earlier.playerState.origin, view.player.origin, progress());
        view.player.viewangles = anglesNow(view.earlier.playerState.viewangles, view.player.viewangles);
        return;
    }
    const int latest = sysCall(CGSYS_LatestCmdNumber);
    // Only the last 64 commands are kept: with 200 the latest it starts at 137, with 10 at 1. With
    // none yet, it starts at 1 and the loop does not run. movePlayer itself passes over commands
    // that the server's state already includes, by their time.
    for (int number = clamp(latest - KEPT_USER_COMMANDS + 1, 1, latest); number <= latest; number++) {
        if (inputCmd_t command; sysCall(CGSYS_UserCmd, number, &command))
            movePlayer(view.player, command);
    }
}

// Bots. The library chooses their goals, finds the way and words their answers; this turns that into user commands.
#include "botlib/aas/travel_flags.h"
#include "botlib/ai/chat_records.h"
#include "botlib/ai/controls.h"
#include "botlib/ai/goal_info.h"
#include "botlib/ai/move_records.h"
#include "sample/vlgame/game.h"

// Gives each bot a client slot and three library handles, which attachBot makes when the player
// connects and detachBot frees. Once in every 50 ms step runBots advances the library, reports the
// entities and lets each attached bot think. Thinking answers chat, steers toward a goal through
// the library, and has commandFor pack the resulting controls into a user command for the server.
// Bots are added and run only if startBots found the library holding a map, which hasLibrary
// records.
constexpr int THINK_MSEC = 50;
constexpr float THINK_SECONDS = THINK_MSEC / 1000.0f;
constexpr int GOAL_PATIENCE_MSEC = 12000;
constexpr int STANDING = 2; // a presence type
constexpr int NO_SYNONYMS = 0;

namespace {

struct bot_t {
    // A goals handle of zero marks a slot without a bot; detachBot and runBots rely on that.
    int goals, movement, chat; // the library's handles
    // The level time at which the present goal is dropped. Zero makes the next findGoal choose
    // again.
    int giveUpTime;
};

} // namespace

static bot_t bots[MAX_CLIENTS];
static bool hasLibrary;
static int lastThinkTime;

// When the navigation file has no links between its areas, the library finds a few in each of its frames.
static bool awaitLinks()
{
    // Bounds the wait, so a map that never becomes ready cannot hang the server here.
    constexpr int MAX_FRAMES = 10000;
    for (int frame = 0; frame < MAX_FRAMES && !sysCall(GTRAP_AAS_WORLD_READY); frame++)
        sysCall(GTRAP_BOTLIB_FRAME, static_cast<float>(level.time) / 1000);
    return sysCall(GTRAP_AAS_WORLD_READY);
}

static void loadLibrary()
{
    // These are set ahead of the setup and map calls, so that the library has them when it reads
    // them.
    sysCall(GTRAP_BOTLIB_VAR_SET, "maxclients", text_t(MAX_CLIENTS));
    sysCall(GTRAP_BOTLIB_VAR_SET, "sv_mapChecksum", askText(GTRAP_CVAR_GET_STRING, "sv_mapChecksum"));
    if (sysCall(GTRAP_BOTLIB_SETUP) != 0)
        return;
    // Zero means success for these calls. The mark "hasMap" is kept among the library's own
    // variables because they outlive this module in a restart, while its statics do not.
    if (sysCall(GTRAP_BOTLIB_MAP, askText(GTRAP_CVAR_GET_STRING, "mapname")) == 0 && awaitLinks())
        sysCall(GTRAP_BOTLIB_VAR_SET, "hasMap", "1");
    else
        sysCall(GTRAP_BOTLIB_SHUTDOWN);
}

void startBots(bool isRestart)
{
    // After a restart in place the library is still loaded, so only its mark is read again.
    if (!isRestart && sysCall(GTRAP_CVAR_GET_INT, "bot_enable"))
        loadLibrary();
    hasLibrary = equal(askText(GTRAP_BOTLIB_VAR_GET, "hasMap"), "1");
}

void stopBots(bool isRestart)
{
    // Handles are freed while the library is still up. This is needed on a restart too, since the
    // library stays and would otherwise keep the states of bots whose handles are lost.
    for (int slot = 0; slot < MAX_CLIENTS; slot++)
        detachBot(slot);
    if (hasLibrary && !isRestart)
        sysCall(GTRAP_BOTLIB_SHUTDOWN);
}

void addBot(const char* name)
{
    static constexpr const char* NAMES[] = {"Alder", "Birch", "Cedar", "Elm", "Hazel", "Larch", "Maple", "Rowan"};
    const int slot = hasLibrary ? sysCall(GTRAP_BOT_CLIENT_ALLOC) : -1;
    if (slot < 0) {
        sysCall(GTRAP_PRINT_TEXT, hasLibrary ? "There is no free slot for a bot.\n" : "Bots cannot play here.\n");
        return;
    }
    // The name must be in the userinfo before connectPlayer, which reads it from there. Without a
    // given name the slot picks one: slot 10 gives 10 % 8 = 2, "Cedar".
    sysCall(GTRAP_USERINFO_SET, slot, text_t("\\name\\", *name ? name : NAMES[slot % (sizeof NAMES / sizeof *NAMES)]));
    // Connecting also attaches the bot. Both steps are called directly, as no remote client will
    // ask for them.
    connectPlayer(slot, true, true);
    spawnPlayer(slot);
}

void attachBot(int slot)
{
    if (!hasLibrary)
        return;
    bot_t& bot = bots[slot];
    // giveUpTime is left at zero, so the first think chooses a goal.
    bot = {sysCall(GTRAP_BOT_NEW_GOAL_STATE, slot), sysCall(GTRAP_BOT_NEW_MOVE_STATE),
           sysCall(GTRAP_BOT_NEW_CHAT_STATE)};
    sysCall(GTRAP_BOT_GOAL_WEIGHTS_LOAD, bot.goals, "weights.c");
    sysCall(GTRAP_BOT_CHAT_SET_NAME, bot.chat, level.players[slot].name, slot);
}

void detachBot(int slot)
{
    bot_t& bot = bots[slot];
    // Makes the call harmless for slots that never had a bot or were already detached, as stopBots
    // goes through all of them.
    if (!bot.goals)
        return;
    sysCall(GTRAP_BOT_DELETE_GOAL_STATE, bot.goals);
    sysCall(GTRAP_BOT_DELETE_MOVE_STATE, bot.movement);
    sysCall(GTRAP_BOT_DELETE_CHAT_STATE, bot.chat);
    bot = {};
}

static void reportEntities()
{
    for (int number = 0; number < level.entityCount; number++) {
        const entity_t& entity = level.entities[number];
        const moduleBotEntity_t report = {.type = entity.state.eType,
                                          .origin = entity.link.currentOrigin,
                                          .mins = entity.link.mins,
                                          .maxs = entity.link.maxs,
                                          .solid = entity.link.contents ? report.BOX : report.TRIGGER,
                                          .modelindex = entity.state.modelindex};
        // An unlinked entity, such as a gem that was taken, is reported as null, so that the
        // library no longer counts it as present.
        sysCall(GTRAP_BOTLIB_ENTITY, number, entity.link.linked ? &report : nullptr);
    }
    sysCall(GTRAP_BOT_REFRESH_ENTITY_ITEMS);
}

static bool isSaidByBot(const char* line)
{
    // Chat lines start with the speaker's name and a colon, as runPlayerCommand builds them, so
    // the start of the line tells who spoke.
    for (const player_t& player : level.players) {
        if (player.isBot && after(line, text_t(player.name, ':')))
            return true;
    }
    return false;
}

// Bots do not answer each other, or they would never stop.
static void answerChat(int slot)
{
    // Takes the bot's waiting commands until none is left; those that are not chat are dropped.
    for (text_t command; command = askText(GTRAP_BOT_SERVER_COMMAND, slot), *command;) {
        const char* line = after(command, "chat \"");
        if (!line || isSaidByBot(line))
            continue;
        // line points into command, so cutting command's end shortens line too: chat "Ann: hi"
        // leaves Ann: hi. The space after "chat" stops the loop at the latest.
        for (int end = command.length() - 1; command[end] == '"' || command[end] == '\n'; end--)
            command.chars[end] = '\0';
        if (sysCall(GTRAP_BOT_PICK_REPLY_CHAT, bots[slot].chat, line, NO_SYNONYMS, NO_SYNONYMS,
                    level.players[slot].name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            sysCall(GTRAP_BOT_SEND_PENDING_CHAT, bots[slot].chat, 0, CHAT_TO_ALL);
    }
}

// The present goal, or a new one when that is reached or given up.
static bool findGoal(bot_t& bot, const netPlayerState_t& player, bot_goalinfo_t& goal)
{
    // The goal is kept only while it is on the stack, its time has not run out and the player has
    // not touched it.
    if (sysCall(GTRAP_BOT_GOAL_STACK_TOP, bot.goals, &goal) && level.time < bot.giveUpTime &&
        !sysCall(GTRAP_BOT_GOAL_TOUCHED, &player.origin, &goal))
        return true;

    // Emptying the stack first makes the newly picked goal its top. Forgetting the avoided routes
    // lets the bot try them again for the new goal.
    sysCall(GTRAP_BOT_GOAL_STACK_CLEAR, bot.goals);
    sysCall(GTRAP_BOT_CLEAR_AVOID_REACH, bot.movement);
    bot.giveUpTime = level.time + GOAL_PATIENCE_MSEC;
    // If nothing can be picked, the avoided goals are forgotten so that a later think may choose
    // them. The stack is empty then, and this call returns false.
    if (!sysCall(GTRAP_BOT_PICK_LONG_TERM_ITEM_GOAL, bot.goals, &player.origin, player.PS_STATS, TRAVFL_DEFAULT))
        sysCall(GTRAP_BOT_CLEAR_AVOID_GOALS, bot.goals);
    return sysCall(GTRAP_BOT_GOAL_STACK_TOP, bot.goals, &goal);
}

static void pursueGoal(int slot)
{
    bot_t& bot = bots[slot];
    const netPlayerState_t& player = level.players[slot].state;
    const bot_movesetup_t setup = {.origin = player.origin,
                                   .velocity = player.velocity,
                                   .viewoffset = EYE_OFFSET,
                                   .entitynum = slot,
                                   .client = slot,
                                   .thinkSeconds = THINK_SECONDS,
                                   .presencetype = STANDING,
                                   .viewangles = player.viewangles,
                                   .extraMoveFlags = player.groundEntityNum == ENTITYNUM_NONE ? 0 : MOVEFL_ONGROUND};
    // The library moves the bot from this record, so it must be refreshed before each move call.
    sysCall(GTRAP_BOT_MOVE_STATE_INIT, bot.movement, &setup);

    bot_goalinfo_t goal;
    if (!findGoal(bot, player, goal))
        return;
    bot_moveoutcome_t outcome = {};
    sysCall(GTRAP_BOT_MOVE_TOWARD_GOAL, &outcome, bot.movement, &goal, TRAVFL_DEFAULT);
    if (outcome.failure)
        bot.giveUpTime = 0;
    // Steps aside at a right angle to the blocked direction: (1, 0) becomes (0, -1). This comes
    // after the move call so that it overrides that direction.
    if (outcome.blocked) {
        const vec3f_t right = {outcome.movedir.y, -outcome.movedir.x, 0};
        sysCall(GTRAP_BOT_ACTION_MOVE, slot, &right, BOT_FULL_SPEED);
    }
}

static inputCmd_t commandFor(const netPlayerState_t& player, const bot_controls_t& controls, int time)
{
    // Each think makes 0.3 of the remaining turn, so a bot 90 degrees off turns 27 and has 63
    // left. The view swings round instead of snapping.
    constexpr float TURN_SHARE = 0.3f;
    // Full speed becomes 127, the largest value a command's signed byte can hold.
    const vec3f_t wish = unit(flat(controls.moveDir)) * (controls.moveSpeed / BOT_FULL_SPEED * INT8_MAX);
    float yaw = player.viewangles.y;
    if (wish != vec3f_t{})
        yaw = blendAngles(yaw, arcTangent(wish.y, wish.x), TURN_SHARE);

    // The wish is split along the new yaw, so the bot walks in the wanted direction even while its
    // view is still turning.
    const axes_t axes = axesOf(0, yaw);
    // The player's delta angles are added to a command's angles to get the view, so they are
    // subtracted here. The sideways part is negated because the axes point left and the command
    // counts right.
    return {.cmdTime = time,
            .angleShorts = {-player.delta_angles[0], toShorts(yaw) - player.delta_angles[1], 0},
            .moveForward = static_cast<int8_t>(dot(wish, axes.forward)),
            .moveRight = static_cast<int8_t>(-dot(wish, axes.left)),
            .moveUp = static_cast<int8_t>(controls.actionBits & (ACTBIT_JUMP | ACTBIT_DELAYEDJUMP) ? INT8_MAX : 0)};
}

static void think(int slot, int time)
{
    // Clears the input left from the last think, which would otherwise carry over, such as a jump.
    sysCall(GTRAP_BOT_ACTION_RESET_INPUT, slot);
    answerChat(slot);
    pursueGoal(slot);

    bot_controls_t controls;
    sysCall(GTRAP_BOT_ACTION_GET_INPUT, slot, THINK_SECONDS, &controls);
    const inputCmd_t command = commandFor(level.players[slot].state, controls, time);
    sysCall(GTRAP_BOT_USERCMD, slot, &command);
}

void runBots(int time)
{
    // Rounds down to a whole step: 1234 and 1249 both become 1200, so the second call returns
    // below and bots think once for each step.
    time -= time % THINK_MSEC;
    if (!hasLibrary || time == lastThinkTime)
        return;
    lastThinkTime = time;
    // The library's frame starts first, then the entities are reported, so that every bot chooses
    // from this step's positions.
    sysCall(GTRAP_BOTLIB_FRAME, static_cast<float>(time) / 1000);
    reportEntities();
    for (int slot = 0; slot < MAX_CLIENTS; slot++) {
        if (bots[slot].goals)
            think(slot, time);
    }
}

// Players coming and going, moving and talking.
#include "sample/vlgame/game.h"

// A client's clock may run ahead of the server's by no more than this.
constexpr int MAX_LEAD_MSEC = 200;

moduleTrace_t tracePlayer(int slot, const vec3f_t& start, const vec3f_t& end, int32_t mask)
{
    moduleTrace_t trace;
    sysCall(GTRAP_BOX_TRACE, &trace, &start, &PLAYER_MINS, &PLAYER_MAXS, &end, slot, mask);
    return trace;
}

// Sends the line as the one argument of a command. A dedicated server has no client of its own to print it.
static void announce(const char* command, text_t line)
{
    for (char& c : line.chars) {
        if (c == '"' || c == '\n')
            c = ' ';
    }
    if (sysCall(GTRAP_CVAR_GET_INT, "dedicated"))
        sysCall(GTRAP_PRINT_TEXT, text_t(line, '\n'));
    sysCall(GTRAP_CLIENT_COMMAND_TEXT, EVERYONE, text_t(command, " \"", line, '"'));
}

void readPlayerName(int slot)
{
    constexpr int MAX_NAME_LENGTH = 31;
    char info[MAX_STRING_CHARS];
    sysCall(GTRAP_USERINFO_GET, slot, info, sizeof info);
    level.players[slot].name = infoValue(info, "name", MAX_NAME_LENGTH);
}

void connectPlayer(int slot, bool isFirstTime, bool isBot)
{
    level.players[slot] = {.isConnected = true, .isBot = isBot, .isBack = level.isRestart && !isFirstTime};
    level.entities[slot].link.serverFlags = isBot ? SVF_BOTCLIENT : 0;
    readPlayerName(slot);
    if (isBot)
        attachBot(slot);
}

static void showPlayer(int slot)
{
    const netPlayerState_t& state = level.players[slot].state;
    entity_t& entity = level.entities[slot];
    entity.state.apos.trBase = state.viewangles;
    entity.state.pos.trDelta = state.velocity;
    entity.state.generic1 = state.PS_STATS[STAT_JUMPS];
    placeEntity(entity, state.origin);
}

void spawnPlayer(int slot)
{
    const spawnPoint_t point = spawnPointFor(slot);
    inputCmd_t command;
    sysCall(GTRAP_USERCMD_GET, slot, &command);

    player_t& player = level.players[slot];
    player.state = {
        .commandTime = level.time, .origin = point.origin, .clientNum = slot, .viewangles = {0, point.yaw, 0}};
    for (int axis = 0; axis < 2; axis++) {
        const int offset = toShorts(player.state.viewangles[axis]) - static_cast<int16_t>(command.angleShorts[axis]);
        player.state.delta_angles[axis] = offset & UINT16_MAX;
    }

    entity_t& entity = level.entities[slot];
    entity.state.eType = KIND_PLAYER;
    entity.link.mins = PLAYER_MINS;
    entity.link.maxs = PLAYER_MAXS;
    entity.link.contents = CONTENTS_BODY;
    showPlayer(slot);
    // A restart brings everyone back in one frame: told to all of a full server, that would be more commands than a
    // client can have waiting.
    if (!player.isBack)
        announce("print", text_t(player.name, " entered the game"));
}

void disconnectPlayer(int slot)
{
    player_t& player = level.players[slot];
    if (player.isBot)
        detachBot(slot);
    player.isConnected = player.isBot = false;
    level.entities[slot].state.eType = KIND_NONE;
    sysCall(GTRAP_ENTITY_UNLINK, &level.entities[slot]);
}

void runPlayerInput(int slot)
{
    inputCmd_t command;
    sysCall(GTRAP_USERCMD_GET, slot, &command);
    command.cmdTime = clamp(command.cmdTime, 0, level.time + MAX_LEAD_MSEC);
    movePlayer(level.players[slot].state, command);
    showPlayer(slot);
    collectGems(slot);
}

void runPlayerCommand(int slot)
{
    constexpr int MAX_LINE_LENGTH = 200;
    const text_t command = askText(GTRAP_ARG_STRING, 0);
    if (!equal(command, "say")) {
        sysCall(GTRAP_CLIENT_COMMAND_TEXT, slot, "print \"The sample game has no such command\"");
        return;
    }
    text_t line(level.players[slot].name, ':');
    for (int word = 1; word < sysCall(GTRAP_ARG_COUNT); word++)
        line.add(text_t(' ', askText(GTRAP_ARG_STRING, word)));
    line.chars[MAX_LINE_LENGTH] = '\0';
    announce("chat", line);
}

// Whole units hide a fall's last fraction of a unit, so each line also says whether the player has come to rest.
void printPositions()
{
    const auto rounded = [](float value) { return static_cast<int>(value + (value < 0 ? -0.5f : 0.5f)); };
    for (int slot = 0; slot < MAX_CLIENTS; slot++) {
        if (level.entities[slot].state.eType != KIND_PLAYER)
            continue;
        const player_t& player = level.players[slot];
        const auto [x, y, z] = player.state.origin;
        const bool isStanding = player.state.groundEntityNum == ENTITYNUM_WORLD && player.state.velocity == vec3f_t{};
        sysCall(GTRAP_PRINT_TEXT,
                text_t("player ", slot, " \"", player.name, "\" at ", rounded(x), ' ', rounded(y), ' ', rounded(z),
                       " items ", player.state.PS_STATS[STAT_ITEMS], isStanding ? " standing\n" : " moving\n"));
    }
}

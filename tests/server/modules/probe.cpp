// A game module for the server's tests: it prints its entry calls, passes chat on, counts moves, and makes any system
// call on command. The cvar probe_filler gives it that many config strings of 100 characters, and as many entities.
// With probe_bots it sets the bot library up, and never shuts it down; at 2 the library also loads the map. With
// probe_chatter a bot joins the first player and answers chat. It refuses a userinfo that holds "refuse". With
// probe_shown it keeps the time of the first filler entity at the level time, and prints at each frame, for each player
// in the world, digests of what its snapshot will show. The client command "probe_long N" sets a config string of N
// characters: the numbers from 1000 up, one after another.
#include "tests/server/modules/probe.h"

#include "botlib/ai/chat_records.h"
#include "sample/common/module.h"

// Everything the server asks of the module goes through moduleMain, which settles Init first,
// prints the call if it is traced, and then hands it to one function. The handlers keep their
// results in this record, whose entity and client arrays init registers with the server, so that
// the server, the module and a test all work on the same memory. A player's slot indexes both
// arrays: connect clears it, begin puts it into the world, and think moves it. The bot that chats
// is kept apart, in chatter, and is driven by the bot frames.
static probeMemory_t memory;

namespace {

class line_t {
public:
    line_t() { text[0] = '\0'; }

    // Text beyond MAX_STRING_CHARS - 1 characters is dropped without notice. The terminator is
    // written on each call, so the text can be read at any time.
    line_t& operator<<(const char* more)
    {
        while (*more && length < MAX_STRING_CHARS - 1)
            text[length++] = *more++;
        text[length] = '\0';
        return *this;
    }

    // The leading digits go first, by recursion: 1234 appends 123, then 4. A negative argument is
    // converted to unsigned, so a moveForward of -9 prints as 4294967287.
    line_t& operator<<(uint32_t number)
    {
        if (number >= 10)
            *this << number / 10;
        const char digit[] = {static_cast<char>('0' + number % 10), '\0'};
        return *this << digit;
    }

    char text[MAX_STRING_CHARS];

private:
    int length = 0;
};

} // namespace

// Tries each start in turn. The inner loop can't run past the end of the text, as its terminator
// differs from any character left in the part. An empty text holds nothing, not even an empty
// part.
static bool contains(const char* text, const char* part)
{
    for (; *text; text++) {
        int same = 0;
        while (part[same] && text[same] == part[same])
            same++;
        if (!part[same])
            return true;
    }
    return false;
}

// Joins the arguments of the current command with single spaces, so the spacing and quoting that
// were typed are lost.
static line_t commandLine()
{
    line_t line;
    for (int index = 0; index < sysCall(GTRAP_ARG_COUNT); index++) {
        char word[MAX_STRING_CHARS];
        sysCall(GTRAP_ARG_STRING, index, word, sizeof word);
        line << (index ? " " : "") << word;
    }
    return line;
}

static inputCmd_t lastMove(int slot)
{
    inputCmd_t move;
    sysCall(GTRAP_USERCMD_GET, slot, &move);
    return move;
}

static void trace(int entry, const int (&arguments)[MODULE_ARGUMENTS])
{
    // Indexed by the entry number, so the order must be that of the GAMEENTRY values.
    static const char* const NAMES[] = {"Init",    "Shutdown", "Connect",  "Begin",   "Userinfo", "Disconnect",
                                        "Command", "Think",    "RunFrame", "Console", "BotFrame"};
    // Bit n stands for entry n: a probe_trace of 5 has bits 0 and 2 and prints Init and Connect.
    if (!(memory.tracedEntries >> entry & 1))
        return;
    line_t line;
    line << "game: " << NAMES[entry] << " " << arguments[0];
    if (entry == GAMEENTRY_Init)
        line << " " << arguments[2];
    else if (entry == GAMEENTRY_ClientConnect)
        line << " " << arguments[1] << " " << arguments[2];
    else if (entry == GAMEENTRY_ClientCommand)
        line << " " << commandLine().text;
    else if (entry == GAMEENTRY_ClientThink)
        line << " " << lastMove(arguments[0]).cmdTime << " " << lastMove(arguments[0]).moveForward;
    sysCall(GTRAP_PRINT_TEXT, (line << "\n").text);
}

static void place(int number, const vec3f_t& origin)
{
    sharedGameEntity_t& entity = memory.entities[number];
    // The state is what clients are sent, and the link part is what the server places the entity
    // by, so both get the origin before the link call.
    entity.state.pos.trBase = entity.link.currentOrigin = origin;
    // The memory starts as zeros, and an owner of 0 would name the entity in slot 0.
    entity.link.ownerNum = ENTITYNUM_NONE;
    sysCall(GTRAP_ENTITY_LINK, &entity);
}

// The library gets the checksum of the map before it is told to load it. One buffer serves both
// values in turn.
static void loadNavigation()
{
    char text[MAX_VKPATH];
    sysCall(GTRAP_CVAR_GET_STRING, "sv_mapChecksum", text, sizeof text);
    sysCall(GTRAP_BOTLIB_VAR_SET, "sv_mapChecksum", text);
    sysCall(GTRAP_CVAR_GET_STRING, "mapname", text, sizeof text);
    sysCall(GTRAP_BOTLIB_MAP, text);
}

static void init()
{
    memory.tracedEntries = sysCall(GTRAP_CVAR_GET_INT, "probe_trace");
    memory.showsFrames = sysCall(GTRAP_CVAR_GET_INT, "probe_shown");
    // The server learns where the arrays are, and how far apart their elements lie, before the
    // fillers below are linked.
    sysCall(GTRAP_SET_ENTITY_ARRAYS, memory.entities, MAX_ENTITIES, sizeof(sharedGameEntity_t), memory.clients,
            sizeof(probeClient_t));

    if (sysCall(GTRAP_CVAR_GET_INT, "probe_bots"))
        sysCall(GTRAP_BOTLIB_SETUP);
    if (sysCall(GTRAP_CVAR_GET_INT, "probe_bots") == 2)
        loadNavigation();

    for (int index = 0; index < sysCall(GTRAP_CVAR_GET_INT, "probe_filler"); index++) {
        line_t text;
        // 25 numbers of four digits make the 100 characters. String 3 runs from 1003 to 1027, so
        // neighbouring strings differ.
        for (int part = 0; part < 25; part++)
            text << 1000 + index + part;
        sysCall(GTRAP_CONFIGSTRING_SET, PROBE_FIRST_FILLER_STRING + index, text.text);
        // The fillers come after the player slots and stand one unit apart along y.
        place(MAX_CLIENTS + index, {-400, static_cast<float>(index), 16});
    }
}

// Returns the reason for a refusal, or null to let the client in. A refusal leaves the slot as it
// was.
static const char* connect(int slot, bool firstTime, bool isBot)
{
    char userinfo[MAX_STRING_CHARS];
    sysCall(GTRAP_USERINFO_GET, slot, userinfo, sizeof userinfo);
    if (contains(userinfo, "refuse"))
        return "not wanted";
    // A connect that is not the first keeps the slot's counts, digest and player state.
    if (firstTime)
        memory.clients[slot] = {};
    memory.entities[slot].link.serverFlags = isBot ? SVF_BOTCLIENT : 0;
    return nullptr;
}

// A chat of 0 means that there is no chatter yet; begin and the bot frame both test it.
static struct {
    int slot, chat;
} chatter;

static void addChatter()
{
    chatter.slot = sysCall(GTRAP_BOT_CLIENT_ALLOC);
    connect(chatter.slot, true, true);
    chatter.chat = sysCall(GTRAP_BOT_NEW_CHAT_STATE);
    sysCall(GTRAP_BOT_CHAT_SET_NAME, chatter.chat, "Ada", chatter.slot);
}

// The templates of context 1 must cut the spoken text out of a chat command, as variable 1.
static void answerChat()
{
    char text[MAX_CHAT_CHARS];
    // All waiting server commands are moved into the chat state first, so that the loop below sees
    // them as heard messages.
    while (sysCall(GTRAP_BOT_SERVER_COMMAND, chatter.slot, text, sizeof text))
        sysCall(GTRAP_BOT_CHAT_QUEUE_MESSAGE, chatter.chat, 0, text);

    bot_heardmessage_t heard;
    while (sysCall(GTRAP_BOT_CHAT_OLDEST_MESSAGE, chatter.chat, &heard)) {
        // Dropped before it is matched: a message that fits no template would otherwise stay the
        // oldest, and the loop would never end.
        sysCall(GTRAP_BOT_CHAT_DROP_MESSAGE, chatter.chat, heard.handle);
        bot_matchresult_t match;
        if (!sysCall(GTRAP_BOT_MATCH_TEMPLATES, heard.message, &match, 1))
            continue;
        sysCall(GTRAP_BOT_MATCH_VARIABLE, &match, 1, text, sizeof text);
        if (sysCall(GTRAP_BOT_PICK_REPLY_CHAT, chatter.chat, text, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0))
            sysCall(GTRAP_BOT_SEND_PENDING_CHAT, chatter.chat, 0, CHAT_TO_ALL);
    }
}

static void begin(int slot)
{
    // Once addChatter has stored a chat state, later players add no second bot.
    if (!chatter.chat && sysCall(GTRAP_CVAR_GET_INT, "probe_chatter"))
        addChatter();
    netPlayerState_t& player = memory.clients[slot].player;
    player.clientNum = slot;
    place(slot, player.origin = PROBE_SPAWN_POINT);
}

static void think(int slot)
{
    probeClient_t& client = memory.clients[slot];
    const inputCmd_t move = lastMove(slot);
    client.moveCount++;
    // The digest depends on order, so a move that is lost, repeated or swapped shows when a test
    // digests the moves it sent.
    client.moveDigest = probeDigest(client.moveDigest, move);
    client.player.commandTime = move.cmdTime;
    client.player.origin.x += move.moveForward;
    place(slot, client.player.origin);
}

// A snapshot holds every entity in view but the player's own, and all are in view in the probe's map.
static void showFrame(int levelTime)
{
    // Set before the digests are taken, so that they cover it.
    memory.entities[MAX_CLIENTS].state.time = levelTime;
    for (int slot = 0; slot < MAX_CLIENTS; slot++) {
        if (!memory.entities[slot].link.linked)
            continue;
        uint32_t entities = 0;
        for (int number = 0; number < MAX_ENTITIES; number++) {
            if (number == slot || !memory.entities[number].link.linked)
                continue;
            // A copy, so that filling in the number doesn't touch the shared record.
            netEntityState_t state = memory.entities[number].state;
            state.entityNumber = number; // as the server fills it in
            entities = probeDigest(entities, state);
        }
        line_t line;
        line << "game: Shown " << levelTime << " " << slot << " " << entities << " "
             << probeDigest(0, memory.clients[slot].player) << "\n";
        sysCall(GTRAP_PRINT_TEXT, line.text);
    }
}

static void setLongString()
{
    char word[16];
    sysCall(GTRAP_ARG_STRING, 1, word, sizeof word);
    int length = 0;
    // Stops at the first character that isn't a digit, and once the value reaches
    // BIG_STRING_CHARS, so the number can't overflow. Without digits the length is 0 and the
    // string empty.
    for (const char* digit = word; *digit >= '0' && *digit <= '9' && length < BIG_STRING_CHARS; digit++)
        length = length * 10 + *digit - '0';

    static char text[BIG_STRING_CHARS];
    length = length < BIG_STRING_CHARS - 1 ? length : BIG_STRING_CHARS - 1;
    int used = 0;
    for (int number = 1000; used < length; number++) {
        // The last number may be cut short: a length of 6 gives "100010", which is 1000 and the
        // first half of 1001.
        for (int place = 1000; place && used < length; place /= 10)
            text[used++] = static_cast<char>('0' + number / place % 10);
    }
    text[used] = '\0';
    sysCall(GTRAP_CONFIGSTRING_SET, PROBE_LONG_STRING, text);
}

static void runClientCommand(int slot)
{
    memory.clients[slot].commandCount++;
    const line_t line = commandLine();
    // The text goes on without the four characters of "say ": "say hi" from slot 2 reaches
    // everyone as "chat 2 hi".
    if (contains(line.text, "say "))
        sysCall(GTRAP_CLIENT_COMMAND_TEXT, -1, (line_t() << "chat " << slot << " " << line.text + 4).text);
    else if (contains(line.text, "probe_long "))
        setLongString();
}

static bool runConsoleCommand()
{
    if (!contains(commandLine().text, "probe_call"))
        return false;
    word_t w[PROBE_CALL_WORDS];
    // A marked word becomes an address by adding the start of the record: with a pointerWords of
    // 4, only word 2 is one. Word 0 is the number of the call, and words 1 to 13 are its
    // arguments.
    for (int index = 0; index < PROBE_CALL_WORDS; index++)
        w[index] = memory.callWords[index] + (memory.pointerWords >> index & 1 ? toWord(&memory) : 0);
    memory.callResult = sysCall(static_cast<int>(w[0]), w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10],
                                w[11], w[12], w[13]);
    return true;
}

word_t moduleMain(int command, const int (&arguments)[MODULE_ARGUMENTS])
{
    const int slot = arguments[0];
    // Init runs before the trace, because it reads the cvar that decides whether Init itself is
    // printed.
    if (command == GAMEENTRY_Init)
        init();
    trace(command, arguments);

    switch (command) {
    // The server gets the address of the refusal text, or 0 for a client that is let in.
    case GAMEENTRY_ClientConnect: return toWord(connect(slot, arguments[1], arguments[2]));
    case GAMEENTRY_ClientBegin: begin(slot); break;
    case GAMEENTRY_ClientDisconnect: sysCall(GTRAP_ENTITY_UNLINK, &memory.entities[slot]); break;
    case GAMEENTRY_ClientCommand: runClientCommand(slot); break;
    case GAMEENTRY_ClientThink: think(slot); break;
    case GAMEENTRY_RunFrame:
        if (memory.showsFrames)
            showFrame(arguments[0]);
        break;
    case GAMEENTRY_ConsoleCommand: return runConsoleCommand();
    case GAMEENTRY_BotFrame:
        if (chatter.chat)
            answerChat();
        break;
    }
    return 0;
}

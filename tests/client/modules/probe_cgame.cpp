// A client game that takes every server command and every snapshot, and draws nothing. It loads no map by itself.
#include "client/modules/cgame_calls.h"
#include "tests/client/modules/probe_module.h"

const char MODULE_NAME[] = "cgame";
const int PRINT_CALL = CGSYS_Print;

static int lastSnapshot, lastCommand;
static cgSnapshot_t snapshot;

// Reads plain digits: "12" gives 1 * 10 + 2, and an empty text 0.
static int cvarInteger(const char* name)
{
    char text[16];
    sysCall(CGSYS_CvarString, name, text, sizeof text);
    int value = 0;
    for (const char* digit = text; *digit; digit++)
        value = value * 10 + *digit - '0';
    return value;
}

static void printCommand()
{
    char line[BIG_STRING_CHARS + MAX_STRING_CHARS];
    sysCall(CGSYS_ArgValue, 0, line, MAX_STRING_CHARS);
    char* end = line;
    while (*end)
        end++;
    // The name ends within MAX_STRING_CHARS - 1 characters, so after the space BIG_STRING_CHARS
    // still remain for the arguments.
    if (sysCall(CGSYS_ArgCount) > 1) {
        *end++ = ' ';
        sysCall(CGSYS_ArgsJoined, end, BIG_STRING_CHARS);
    }
    printLine(line, nullptr, 0);
}

static void takeSnapshot(int number)
{
    // A snapshot that can't be had leaves lastCommand alone, so the next one takes its commands
    // too.
    if (!sysCall(CGSYS_Snapshot, number, &snapshot))
        return;
    // A demo may make the numbers leap by billions.
    constexpr unsigned MAX_LEAP = 1024;
    // Unsigned, because the distance between two ints may not fit an int. From 5 to 5000 the leap
    // is 4995, so lastCommand becomes 3976 and the 1024 commands from 3977 to 5000 are asked for.
    const unsigned leap = static_cast<unsigned>(snapshot.lastServerCommand) - static_cast<unsigned>(lastCommand);
    if (lastCommand < snapshot.lastServerCommand && leap > MAX_LEAP)
        lastCommand = snapshot.lastServerCommand - static_cast<int>(MAX_LEAP);
    while (lastCommand < snapshot.lastServerCommand) {
        // The command is asked for whether or not it is traced, as the trace decides just the
        // printing.
        if (sysCall(CGSYS_ServerCommand, ++lastCommand) && (memory.traced & TRACE_SERVER_COMMANDS))
            printCommand();
    }
    if (memory.traced & TRACE_SNAPSHOTS) {
        const int numbers[] = {number, snapshot.entityCount, static_cast<int>(snapshotDigest(snapshot))};
        printLine("Snapshot", numbers, 3);
    }
}

// Only what the rings can still hold is asked for, however far a server makes the numbers leap.
static void catchUp()
{
    constexpr int SNAPSHOT_RING_SIZE = 32;
    int latest, time;
    sysCall(CGSYS_LatestSnapshot, &latest, &time);
    // With 10 taken and 100 the latest, this goes on from 68 and takes 69 to 100. The first test
    // also keeps the subtraction from overflowing on a very low number.
    if (latest > SNAPSHOT_RING_SIZE && lastSnapshot < latest - SNAPSHOT_RING_SIZE)
        lastSnapshot = latest - SNAPSHOT_RING_SIZE;
    while (lastSnapshot < latest)
        takeSnapshot(++lastSnapshot);
}

int runEntry(int entry, const int (&arguments)[MODULE_ARGUMENTS])
{
    static constexpr struct {
        const char* name;
        int argumentCount;
    } ENTRIES[] = {{"Init", 3},     {"Shutdown", 0}, {"Command", 0}, {"Draw", 3},  {"Crosshair", 0},
                   {"Attacker", 0}, {"Key", 2},      {"Mouse", 2},   {"Events", 1}};

    // Comes before the trace test below, so that Init itself can be printed.
    if (entry == CGENTRY_Init) {
        memory.traced = cvarInteger("cg_trace");
        lastSnapshot = arguments[0] > 0 ? arguments[0] : 0;
        lastCommand = arguments[1];
        sysCall(CGSYS_UserCmdValue, 0, 1.0f);
    }
    if (memory.traced >> entry & 1)
        printLine(ENTRIES[entry].name, arguments, ENTRIES[entry].argumentCount);
    if (entry == CGENTRY_DrawActiveFrame)
        catchUp();
    return memory.answers[entry];
}

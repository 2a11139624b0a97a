/*
 * Copies commands, snapshots and server texts out of the client's rings for the client game, which
 * asks for them by number. Each function checks the number against the newest one before it hands
 * anything out. Server commands take a longer path: CL_GetServerCommand joins the pieces of a long
 * config string, lets the engine act on the result and leaves its arguments parsed for the module.
 */
#include "client/modules/cgame_feed.h"

#include "client/connection/gamestate.h"
#include "client/console/console.h"
#include "client/state.h"
#include "core/common.h"
#include "core/print.h"

#include <algorithm>

// With a ring of 64 and 100 as the newest, 37 is still there and 36 is gone. The number is the
// module's and may be anything, so the subtraction is done in 64 bits, where it cannot overflow.
static bool isOverwritten(int32_t number, int32_t newest, int ringSize)
{
    return int64_t{newest} - number >= ringSize;
}

bool CL_GetUserCmd(int32_t number, inputCmd_t& command)
{
    if (number > cl.cmdCount)
        Com_RaiseError(ERRLVL_DROP, "CL_GetUserCmd: %i >= %i", number, cl.cmdCount);
    if (isOverwritten(number, cl.cmdCount, INPUT_RING_SIZE))
        return false;
    command = cl.cmdRing[number];
    return true;
}

bool CL_GetSnapshot(int32_t number, cgSnapshot_t& record)
{
    if (number > cl.snap.messageNum)
        Com_RaiseError(ERRLVL_DROP, "CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum");
    const clSnap_t& snap = cl.snapRing[number];
    // The snapshots share one entity ring, so the entities of a snapshot can be overwritten while
    // its own slot is still intact. All three tests come before the record is touched, so on false
    // it keeps its old content.
    if (isOverwritten(number, cl.snap.messageNum, SNAPSHOT_RING_SIZE) || !snap.valid ||
        Math_WrapSub(cl.entityRingHead, snap.firstEntity) >= ENTITY_RING_SIZE)
        return false;

    // Entities beyond the record's room are dropped from the end and only reported to developers.
    const int32_t count = std::min(snap.entityCount, MAX_SNAPSHOT_ENTITIES);
    if (count < snap.entityCount)
        Com_DevPrint("CL_GetSnapshot: truncated %i entities to %i\n", snap.entityCount, count);

    record.flags = snap.flags;
    record.ping = snap.roundTrip;
    record.serverTime = snap.serverTime;
    std::ranges::copy(snap.areaBits, record.areaBits);
    record.playerState = snap.playerState;
    record.lastServerCommand = snap.lastServerCommand;
    record.entityCount = count;
    for (int index = 0; index < count; index++)
        record.entities[index] = cl.entityRing[Math_WrapAdd(snap.firstEntity, index)];
    return true;
}

static void appendToBigConfig(std::string_view piece)
{
    // The >= keeps one byte for the terminating null.
    if (std::strlen(conn.bigConfigText) + piece.size() >= sizeof conn.bigConfigText)
        Com_RaiseError(ERRLVL_DROP, "bcs exceeded BIG_INFO_STRING");
    VK_strcat(conn.bigConfigText, piece);
}

// A config string too long for one command comes as "bcs0", any number of "bcs1" and "bcs2", each with the index and
// a piece. Returns the text of a whole command and leaves it parsed, or null while there is more to come.
static const char* joinPieces(const char* text)
{
    Cmd_ParseArgs(text);
    const std::string_view word = Cmd_Arg(0);
    if (word == "bcs0") {
        // The quote opened here stays open until "bcs2" closes it. For index 5, the pieces ab, cd
        // and ef become: cs 5 "abcdef". A new "bcs0" writes from the start, so pieces left from an
        // unfinished string vanish.
        VK_snprintf(conn.bigConfigText, "cs %s \"%s", Cmd_Arg(1), Cmd_Arg(2));
        return nullptr;
    }
    if (word == "bcs1") {
        appendToBigConfig(Cmd_Arg(2));
        return nullptr;
    }
    if (word != "bcs2")
        return text;

    appendToBigConfig(Cmd_Arg(2));
    appendToBigConfig("\"");
    // Parsed again so that the arguments are those of the whole command and not of its last piece.
    Cmd_ParseArgs(conn.bigConfigText);
    return conn.bigConfigText;
}

// Returns whether the module gets the command too.
static bool runEngineShare(const char* text)
{
    const std::string_view word = Cmd_Arg(0);
    if (word == "disconnect") {
        if (Cmd_ArgCount() >= 2)
            Com_RaiseError(ERRLVL_SERVERDROP, "Server Disconnected - %s", Cmd_Arg(1));
        Com_RaiseError(ERRLVL_SERVERDROP, "Server disconnected\n");
    } else if (word == "cs") {
        CL_UpdateConfigstring();
        // The module reads the arguments next, so they are parsed anew in case the update replaced
        // them.
        Cmd_ParseArgs(text);
    } else if (word == "map_restart") {
        Con_ClearNotify();
        // The commands made before the restart are blanked, but cmdCount runs on, so the numbering
        // has no break.
        cl.cmdRing = {};
    } else if (word == "clientLevelShot") {
        if (!sv_running->integer) // a stranger must not write pictures here
            return false;
        Con_Close();
        // The waits put off the picture until frames without the console have been drawn.
        Cbuf_AddText("wait ; wait ; wait ; wait ; screenshot levelshot\n");
    }
    return true;
}

bool CL_GetServerCommand(int32_t number)
{
    // This test must come before the store below: a command that is gone does not become the
    // current one.
    if (isOverwritten(number, conn.serverCmdNum, COMMAND_RING_SIZE)) {
        if (conn.demoPlaying) // it came before the recording began
            return false;
        Com_RaiseError(ERRLVL_DROP, "CL_GetServerCommand: a reliable command was cycled out");
    }
    if (number > conn.serverCmdNum)
        Com_RaiseError(ERRLVL_DROP, "CL_GetServerCommand: requested a command not received");

    // Noted before the command is carried out, so a piece or one that ends in an error counts as
    // handed out too. CL_InitCGame passes this number to a newly loaded module.
    conn.serverCmdHandedOut = number;
    Com_DevPrint("serverCommand: %i : %s\n", number, conn.serverCmdTexts[number]);
    const char* const text = joinPieces(conn.serverCmdTexts[number]);
    return text && runEngineShare(text);
}

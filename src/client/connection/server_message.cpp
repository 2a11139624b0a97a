/*
 * Takes a server message apart from front to back: first the number of the client command that the
 * server acknowledges, then opcodes until svc_end. An opcode hands the same buffer to its parser,
 * and the next opcode is read from where that parser stopped, so a parser must consume exactly its
 * own body. Server commands are stored here in conn; gamestates, snapshots and downloads go to
 * their own parsers.
 */
#include "client/connection/server_message.h"

#include "client/connection/gamestate.h"
#include "client/connection/pack_download.h"
#include "client/connection/snapshots.h"
#include "client/state.h"
#include "core/print.h"
#include "network/delta.h"

void CL_TraceMessage(const msg_t& msg, const char* text)
{
    if (cl_shownet->integer >= 2)
        Com_Print("%3i:%s\n", msg.readOffset - 1, text);
}

static void traceOpcode(const msg_t& msg, int opcode)
{
    // Indexed by the opcode, so the order here has to follow the numbers of the svc_ values.
    static constexpr const char* NAMES[] = {"svc_bad",          "svc_nop",      "svc_gamestate",
                                            "svc_configstring", "svc_baseline", "svc_serverCommand",
                                            "svc_download",     "svc_snapshot", "END OF MESSAGE"};
    if (opcode >= 0 && opcode < std::ssize(NAMES))
        CL_TraceMessage(msg, NAMES[opcode]);
    else if (cl_shownet->integer >= 2)
        Com_Print("%3i:BAD CMD %i\n", msg.readOffset - 1, opcode);
}

// A number that names no waiting command acknowledges them all, and so does a demo, which will never get them.
static void parseAcknowledgement(msg_t& msg)
{
    const int32_t number = MSG_ReadInt32(msg);
    const int32_t waiting = Math_WrapSub(conn.cmdQueued, number);
    // With 10 queued, number 7 leaves 3 waiting and is taken as it is; number 12 gives -2, so
    // cmdAcked becomes 10.
    const bool possible = !conn.demoPlaying && waiting >= 0 && waiting <= COMMAND_RING_SIZE;
    conn.cmdAcked = possible ? number : conn.cmdQueued;
}

// The server repeats a command until it is acknowledged.
static void parseServerCommand(msg_t& msg)
{
    const int32_t number = MSG_ReadInt32(msg);
    const char* const text = MSG_ReadText(msg);
    // A repeat is dropped here, but its text has been read already, since the next opcode lies
    // behind it.
    if (number > conn.serverCmdNum) {
        conn.serverCmdNum = number;
        conn.serverCmdTexts.store(number, text);
    }
}

void CL_ParseServerMessage(msg_t& msg)
{
    if (cl_shownet->integer == 1)
        Com_Print("%i ", msg.usedBytes);
    else if (cl_shownet->integer >= 2)
        Com_Print("------------------\n");

    MSG_SetBitMode(msg);
    parseAcknowledgement(msg);
    // Tested again for every opcode, because a parser may have closed the connection; the rest of
    // the message is then left unread.
    while (cls.state >= CONN_CONNECTED) {
        // Also catches a parser that ran over the end, before the next opcode is read.
        if (MSG_ReadPastEnd(msg))
            Com_RaiseError(ERRLVL_DROP, "CL_ParseServerMessage: read past end of server message");
        const int opcode = MSG_ReadU8(msg);
        traceOpcode(msg, opcode);

        switch (opcode) {
        case svc_end: return;
        case svc_nop: break;
        case svc_serverCommand: parseServerCommand(msg); break;
        case svc_gamestate: CL_ParseGamestate(msg); break;
        case svc_snapshot: CL_ParseSnapshot(msg); break;
        case svc_download: CL_ParseDownload(msg); break;
        default: Com_RaiseError(ERRLVL_DROP, "CL_ParseServerMessage: Illegible server message\n");
        }
    }
}
